#pragma once

#include <array>
#include <string>
#include <vector>

#include "desktop/servers/platform/Accounts.h"
#include "desktop/servers/platform/FrameServer.h"

namespace desktop {

// Shows every new connection a picture of four digits and judges the code that comes back.
class VerifyServer : public FrameServer {
public:
    static constexpr std::int32_t kDefaultCode = 2468;
    // An accepting verdict carries this flag and a block filled with this byte.
    static constexpr std::uint8_t kVerdictFlag = 1;
    static constexpr char kVerdictFill = 'V';

    struct Answer {
        std::string account;
        std::int32_t code = 0;
    };

    explicit VerifyServer(Accounts& accounts);
    ~VerifyServer() override;

    void SetCode(std::int32_t code);
    // The latest, oldest first.
    [[nodiscard]] std::vector<Answer> Answers() const;
    // The 1536 bytes that show this code.
    [[nodiscard]] static std::string Picture(std::int32_t code);

private:
    void OnGreeting(Peer& peer) override;
    void OnCommand(Peer& peer, std::uint8_t type, std::string_view content) override;

    Accounts& m_accounts;
    std::int32_t m_code = kDefaultCode;
    RecentRecords<Answer> m_answers{ServerLimits::Read().records};
};

}  // namespace desktop
