// The picture of a code that a player must type after repeated denials. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Brel2/Legacy/Transmitter.h"
#include "platform/engine/graphics/Image.h"

namespace Tavrin {

// 64 x 24 pixels, a byte each, in four upright strips of which the leftmost comes last.
using VerifyPicture = std::array<std::uint8_t, 1536>;

[[nodiscard]] morva::Image ToImage(const VerifyPicture& picture);

// What the verify server gives for a right code, to be shown to the login server.
struct VerifyVerdict {
    std::uint8_t flag = 0;
    std::uint32_t checkKey = 0;
    std::array<std::uint8_t, 67> block{};
};

struct VerifyConnectEntry {
    std::string address;
    int port = 0;
    bool failed = false;
};

// One connection to a verify server.
class VerifyTransceiver final : public BrelLegacy::Transmitter {
public:
    enum class State {
        New = -1,
        Connecting = 0,
        Ready = 1,
        NotStarted = 2,
        Disconnected = 4,
        PictureReceived = 5,
        Accepted = 6,
        Rejected = 7,
    };

    // False when the connection cannot even be started.
    bool DoProceedConnect(const std::string& address, int port);
    void RequestToVerifyPic(const std::string& account, int code);

    [[nodiscard]] State GetState() const { return m_state; }
    [[nodiscard]] const VerifyPicture& GetPicture() const { return m_picture; }
    [[nodiscard]] const VerifyVerdict& GetVerdict() const { return m_verdict; }

private:
    bool OnCommand(std::uint8_t type, const void* data, std::uint16_t length) override;
    void OnReady() override { m_state = State::Ready; }
    void OnDisconnect() override;
    void LoginInformation() override {}
    void OnTimeout() override {}
    void OnConnect() override {}
    void OnAccessDenied(BrelLegacy::PERMISSION_TYPE) override {}

    State m_state = State::New;
    VerifyPicture m_picture{};
    VerifyVerdict m_verdict;
};

class VerifyCodeModelCallbacks {
public:
    virtual ~VerifyCodeModelCallbacks() = default;

    // Both servers have failed.
    virtual void ConnectFailedWithHSServer() = 0;
};

// Fetches a picture from one of two servers, sends the typed code and reports the verdict. A server that refuses, or
// closes while it owes a picture or a verdict, gives way to the other.
class VerifyCodeModel {
public:
    enum class State {
        New = -1,
        Starting = 0,
        PickingServer = 1,
        AwaitingPicture = 2,
        ServersFailed = 3,
        PictureReceived = 4,
        Accepted = 5,
        Rejected = 6,
    };

    // Servers beyond the second are ignored.
    VerifyCodeModel(VerifyCodeModelCallbacks* callbacks, const std::vector<VerifyConnectEntry>& servers);

    // Starts over with both servers. Nothing happens before the first call.
    void Reset();
    // One step per frame.
    void MainProcess();
    // False when the connection is gone: the model then fetches a new picture.
    bool RequestToVerifyPic(const std::string& account, int code);

    [[nodiscard]] State GetState() const { return m_state; }
    [[nodiscard]] bool IsAwaitingVerdict() const { return m_isAwaitingVerdict; }
    [[nodiscard]] const VerifyPicture& GetPicture() const { return m_transceiver->GetPicture(); }
    [[nodiscard]] const VerifyVerdict& GetVerdict() const { return m_transceiver->GetVerdict(); }

private:
    void PickServer();
    void AwaitPicture();
    void AwaitVerdict();
    void GiveUpServer();

    VerifyCodeModelCallbacks* m_callbacks;
    std::array<VerifyConnectEntry, 2> m_servers;
    std::size_t m_current = 0;
    State m_state = State::New;
    bool m_isAwaitingVerdict = false;
    std::unique_ptr<VerifyTransceiver> m_transceiver = std::make_unique<VerifyTransceiver>();
};

}  // namespace Tavrin
