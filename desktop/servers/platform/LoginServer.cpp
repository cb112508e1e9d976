#include "desktop/servers/platform/LoginServer.h"

#include "platform/engine/Log.h"

namespace desktop {

namespace Protocol = Brel2::Protocol;

LoginServer::LoginServer(Accounts& accounts, std::uint16_t basePort, Certificate certificate)
    : FrameServer(certificate.ServerContext()),
      m_accounts(accounts),
      m_certificate(std::move(certificate)),
      m_basePort(basePort) {
    Start();
}

LoginServer::~LoginServer() {
    Stop();
}

void LoginServer::Script(const Mishap& mishap) {
    const Lock lock(*this);
    m_mishaps.push_back(mishap);
}

void LoginServer::RequireVerification(bool required) {
    const Lock lock(*this);
    m_verificationRequired = required;
}

void LoginServer::SetBasePort(std::uint16_t port) {
    const Lock lock(*this);
    m_basePort = port;
}

std::vector<LoginServer::Attempt> LoginServer::Attempts() const {
    const Lock lock(*this);
    return m_attempts.All();
}

void LoginServer::OnCommand(Peer& peer, std::uint8_t type, std::string_view content) {
    if (type == Protocol::Login::kType) {
        OnLogin(peer, Protocol::Decode<Protocol::Login>(content));
    } else if (type == Protocol::TransferRequest::kType && m_sessions.contains(peer.id)) {
        OnTransferRequest(peer, m_sessions[peer.id], Protocol::Decode<Protocol::TransferRequest>(content).request);
    } else {
        peer.Deny(BrelLegacy::PERMISSION_TYPE_NOT_READY);
    }
}

void LoginServer::OnLogin(Peer& peer, const Protocol::Login& login) {
    const std::uint64_t attempt = m_attempts.Add({login});
    Mishap mishap;
    if (!m_mishaps.empty()) {
        mishap = m_mishaps.front();
        m_mishaps.pop_front();
    }
    try {
        Admit(peer, login, attempt, mishap);
    } catch (const CodeKeyError& failure) {
        // Before Ready, so that the client hears a denial that it can try again after, not a hang-up.
        morva::log("cannot let connection %llu log in, so it is denied: %s", static_cast<unsigned long long>(peer.id),
                   failure.what());
        peer.Deny(kDeniedWithoutCodeKey);
    }
}

void LoginServer::Admit(Peer& peer, const Protocol::Login& login, std::uint64_t attempt, const Mishap& mishap) {
    // A code names its account only when the platform issued it, for that kind.
    const std::string_view code = std::string_view(login.account).substr(0, Protocol::kLoginCodeBytes);
    const std::string name = login.byLoginCode ? m_accounts.NameOfLoginCode(login.accountKind, code) : login.account;
    if (const std::uint32_t denial = mishap.denial != 0 ? mishap.denial : DenialOf(name, login)) {
        peer.Deny(denial);
        return;
    }
    // Before Ready, so that a code that cannot be made now refuses the login whole.
    const auto permit = Protocol::Encode(Protocol::Permit{name, Accounts::LoginCode(name, login.accountKind)});
    peer.SendReady();
    peer.closing = mishap.hangUpWhenReady;
    if (!mishap.hangUpWhenReady && !mishap.stallWhenReady) {
        m_sessions[peer.id] = {name, attempt, mishap.transfer};
        peer.SignIn(name);
        peer.Send(permit.type, permit.content);
    }
}

std::uint32_t LoginServer::DenialOf(const std::string& name, const Protocol::Login& login) const {
    if (m_verificationRequired && !m_accounts.IsValidKey(Accounts::KeyKind::Verified, name, login.verifyKey)) {
        return Brel2::kVerifyCodeRequired;
    }
    const std::optional<Account> account = m_accounts.Find(name);
    if (!account) {
        return BrelLegacy::PERMISSION_TYPE_UNKNOWN_USER;
    }
    // Clients send only the start of a long password.
    const std::string password = account->password.substr(0, Protocol::kMaxPasswordLength);
    if (!login.byLoginCode && (password.empty() || login.password != password)) {
        return BrelLegacy::PERMISSION_TYPE_INVALID_ACCOUNT;
    }
    return 0;
}

void LoginServer::OnTransferRequest(Peer& peer, const Session& session,
                                    const BrelLegacy::LOGIN_TRANSFER_REQUEST& request) {
    if (Attempt* const attempt = m_attempts.Find(session.attempt)) {
        attempt->transfer = request;
    }
    Protocol::Transfer transfer{.result = session.transfer};
    if (transfer.result == Brel2::TransferResult::Allowed) {
        transfer.address = Kelmar::IpAddress::Loopback().GetValue();
        transfer.port = m_basePort;
        transfer.checkKey = m_accounts.IssueKey(Accounts::KeyKind::Transfer, session.account);
    }
    const Protocol::Packet packet = Protocol::Encode(transfer);
    peer.Send(packet.type, packet.content);
}

}  // namespace desktop
