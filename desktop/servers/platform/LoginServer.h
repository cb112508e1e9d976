#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "Brel2/Protocol/Messages.h"
#include "desktop/servers/platform/Accounts.h"
#include "desktop/servers/platform/Certificate.h"
#include "desktop/servers/platform/FrameServer.h"

namespace desktop {

// Checks passwords and login codes over TLS and sends the user on to the base server. An unknown account, or a login
// code that the platform did not issue for the login's kind, is denied with PERMISSION_TYPE_UNKNOWN_USER, a wrong
// password with PERMISSION_TYPE_INVALID_ACCOUNT. A login whose code cannot be checked or made just now, for the
// installation's key cannot be had, is denied with kDeniedWithoutCodeKey and a line.
class LoginServer : public FrameServer {
public:
    static constexpr std::uint32_t kDeniedWithoutCodeKey = BrelLegacy::PERMISSION_TYPE_CONNECTION_FAILED;

    // How one login goes astray.
    struct Mishap {
        std::uint32_t denial = 0;  // above 0: denied for this reason, whoever it is
        bool hangUpWhenReady = false;
        bool stallWhenReady = false;
        Brel2::TransferResult transfer = Brel2::TransferResult::Allowed;
    };

    struct Attempt {
        Brel2::Protocol::Login login;
        std::optional<BrelLegacy::LOGIN_TRANSFER_REQUEST> transfer;
    };

    LoginServer(Accounts& accounts, std::uint16_t basePort) : LoginServer(accounts, basePort, Certificate()) {}
    ~LoginServer() override;

    // Each is used up by one login, in this order.
    void Script(const Mishap& mishap);
    // While set, a login without the verify server's key is denied with Brel2::kVerifyCodeRequired.
    void RequireVerification(bool required);
    void SetBasePort(std::uint16_t port);

    // The latest, oldest first.
    [[nodiscard]] std::vector<Attempt> Attempts() const;
    // A PEM file for clients to trust, there for as long as the server is.
    [[nodiscard]] const std::string& CertificateFile() const { return m_certificate.File(); }

private:
    struct Session {
        std::string account;
        std::uint64_t attempt = 0;  // its number among the records
        Brel2::TransferResult transfer = Brel2::TransferResult::Allowed;
    };

    LoginServer(Accounts& accounts, std::uint16_t basePort, Certificate certificate);

    void OnCommand(Peer& peer, std::uint8_t type, std::string_view content) override;
    void OnClosed(Peer& peer) override { m_sessions.erase(peer.id); }
    void OnLogin(Peer& peer, const Brel2::Protocol::Login& login);
    // Denies the login or permits it. Throws CodeKeyError before Ready.
    void Admit(Peer& peer, const Brel2::Protocol::Login& login, std::uint64_t attempt, const Mishap& mishap);
    void OnTransferRequest(Peer& peer, const Session& session, const BrelLegacy::LOGIN_TRANSFER_REQUEST& request);
    [[nodiscard]] std::uint32_t DenialOf(const std::string& name, const Brel2::Protocol::Login& login) const;

    Accounts& m_accounts;
    const Certificate m_certificate;
    std::uint16_t m_basePort;
    bool m_verificationRequired = false;
    std::deque<Mishap> m_mishaps;
    RecentRecords<Attempt> m_attempts{ServerLimits::Read().records};
    std::map<std::uint64_t, Session> m_sessions;  // by peer, once permitted
};

}  // namespace desktop
