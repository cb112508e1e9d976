#include "Tavrin/net/VerifyCodeModel.h"

#include <algorithm>

#include "platform/engine/Random.h"

namespace Tavrin {
namespace {

constexpr int kPictureWidth = 64;
constexpr int kPictureHeight = 24;
constexpr int kStripWidth = 16;
constexpr std::uint8_t kInk = 255;
constexpr morva::Color4B kBlack{0, 0, 0, 255};
constexpr morva::Color4B kWhite{255, 255, 255, 255};

constexpr short kProtocolVersion = 1;
constexpr int kSocketBuffers = 30;
constexpr int kConnectTimeoutMs = 3000;

constexpr std::uint8_t kCodeCommand = 11;
constexpr std::uint8_t kPictureCommand = 11;
constexpr std::uint8_t kAcceptedCommand = 12;
constexpr std::uint8_t kRejectedCommand = 13;

constexpr std::size_t kVerdictSize = 76;

struct VerifyPicRequest {
    static constexpr std::size_t kSize = 24;

    std::array<char, 20> account{};  // ends in a NUL
    std::int32_t code = 0;

    void WriteToStream(Kelmar::MemoryWriter& writer) const {
        writer.Write(account.data(), account.size());
        writer.WriteUint32(static_cast<std::uint32_t>(code));
    }
};

VerifyVerdict ReadVerdict(Kelmar::MemoryReader& reader) {
    VerifyVerdict verdict;
    verdict.flag = static_cast<std::uint8_t>(reader.ReadUint32());  // one byte, and three of padding
    verdict.checkKey = reader.ReadUint32();
    reader.Read(verdict.block.data(), verdict.block.size());
    return verdict;
}

}  // namespace

morva::Image ToImage(const VerifyPicture& picture) {
    morva::Image image(kPictureWidth, kPictureHeight);
    for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = 0; x < kPictureWidth; ++x) {
            const int strip = (kPictureWidth - 1 - x) / kStripWidth;
            const int index = (strip * kPictureHeight + y) * kStripWidth + x % kStripWidth;
            image.at(x, y) = picture[index] == kInk ? kBlack : kWhite;
        }
    }
    return image;
}

bool VerifyTransceiver::DoProceedConnect(const std::string& address, int port) {
    SetRemoteAddress(address, static_cast<std::uint16_t>(port));
    const bool isStarted =
        Connect(true, kProtocolVersion, true, kSocketBuffers, kConnectTimeoutMs) == Status::Connecting;
    m_state = isStarted ? State::Connecting : State::NotStarted;
    return isStarted;
}

void VerifyTransceiver::RequestToVerifyPic(const std::string& account, int code) {
    VerifyPicRequest request{.code = code};
    account.copy(request.account.data(), request.account.size() - 1);

    std::array<std::uint8_t, VerifyPicRequest::kSize> bytes{};
    Kelmar::MemoryWriter writer(bytes);
    request.WriteToStream(writer);
    SendData(kCodeCommand, bytes.data(), bytes.size());
}

bool VerifyTransceiver::OnCommand(std::uint8_t type, const void* data, std::uint16_t length) {
    Kelmar::MemoryReader reader(std::span(static_cast<const std::uint8_t*>(data), length));
    if (type == kPictureCommand && length >= m_picture.size()) {
        reader.Read(m_picture.data(), m_picture.size());
        m_state = State::PictureReceived;
    } else if (type == kAcceptedCommand && length >= kVerdictSize) {
        m_verdict = ReadVerdict(reader);
        m_state = State::Accepted;
        Disconnect();
    } else if (type == kRejectedCommand) {
        m_state = State::Rejected;
    }
    return true;
}

void VerifyTransceiver::OnDisconnect() {
    // A verdict outlasts the connection, which ends in the same step.
    if (m_state != State::Accepted && m_state != State::Rejected) {
        m_state = State::Disconnected;
    }
}

VerifyCodeModel::VerifyCodeModel(VerifyCodeModelCallbacks* callbacks, const std::vector<VerifyConnectEntry>& servers)
    : m_callbacks(callbacks) {
    std::copy_n(servers.begin(), std::min(servers.size(), m_servers.size()), m_servers.begin());
}

void VerifyCodeModel::Reset() {
    for (VerifyConnectEntry& server : m_servers) {
        server.failed = false;
    }
    m_transceiver = std::make_unique<VerifyTransceiver>();
    m_isAwaitingVerdict = false;
    m_state = State::Starting;
}

void VerifyCodeModel::MainProcess() {
    m_transceiver->MainProcess();
    switch (m_state) {
        case State::Starting:
            m_state = State::PickingServer;
            break;
        case State::PickingServer:
            PickServer();
            break;
        case State::AwaitingPicture:
            AwaitPicture();
            break;
        case State::ServersFailed:
            Reset();
            break;
        case State::PictureReceived:
            AwaitVerdict();
            break;
        case State::Rejected:
            m_state = State::Starting;
            break;
        case State::New:
        case State::Accepted:
            break;
    }
}

bool VerifyCodeModel::RequestToVerifyPic(const std::string& account, int code) {
    if (!m_transceiver->IsReady()) {
        Reset();
        return false;
    }
    m_transceiver->RequestToVerifyPic(account, code);
    m_isAwaitingVerdict = true;
    return true;
}

void VerifyCodeModel::PickServer() {
    m_current = morva::randomEngine()() % m_servers.size();
    if (m_servers[m_current].failed) {
        m_current = 1 - m_current;
    }
    const VerifyConnectEntry& server = m_servers[m_current];
    if (server.failed) {
        m_callbacks->ConnectFailedWithHSServer();
        m_state = State::ServersFailed;
        return;
    }
    m_isAwaitingVerdict = false;
    m_transceiver = std::make_unique<VerifyTransceiver>();
    if (m_transceiver->DoProceedConnect(server.address, server.port)) {
        m_state = State::AwaitingPicture;
    } else {
        GiveUpServer();
    }
}

void VerifyCodeModel::AwaitPicture() {
    const VerifyTransceiver::State connection = m_transceiver->GetState();
    if (connection == VerifyTransceiver::State::PictureReceived) {
        m_state = State::PictureReceived;
    } else if (connection >= VerifyTransceiver::State::Disconnected) {
        GiveUpServer();
    }
}

void VerifyCodeModel::AwaitVerdict() {
    const VerifyTransceiver::State connection = m_transceiver->GetState();
    if (connection == VerifyTransceiver::State::Accepted) {
        m_state = State::Accepted;
    } else if (connection == VerifyTransceiver::State::Rejected) {
        m_state = State::Rejected;
    } else if (connection == VerifyTransceiver::State::Disconnected && m_isAwaitingVerdict) {
        GiveUpServer();
    }
}

void VerifyCodeModel::GiveUpServer() {
    m_servers[m_current].failed = true;
    m_state = State::PickingServer;
}

}  // namespace Tavrin
