#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "Classes/Network/NetworkSystem_Base.h"

namespace GAME_VARIANT {

// Messages about the four seats: which is ours, who sits where, and changes of bet, gun and credit.
class NetworkSystem_Player final : public NetworkSystem_Base {
public:
    explicit NetworkSystem_Player(std::string systemName);

    void init() override;
    void checkDataBuffer() override;

    // -1 until the server has named it. Any thread.
    [[nodiscard]] int mainSeat() const { return m_mainSeat; }

    void sendInitPlayer(const std::string& name, const std::string& gameId);
    // Asks for all seats. The first reply counts the network lock down.
    void sendUpdatePlayer();
    void sendUpdateBet(int seat, int gun, int bet, bool autoFire) const;

private:
    struct PLAYERLOGINDATA {
        int seat;
        int vipLevel;
        std::string name;
        int playerId;
        int credit;
        int bet;
        int gun;
        bool autoFire;
    };

    struct ONUPDATEBETINFO {
        int seat;
        int bet;
        int gun;
        bool autoFire;
    };

    struct ONREFLASHCREDITINFO {
        int seat;
        int change;
    };

    void onInitPlayer(const json::Document& message);
    void onUpdatePlayer(const json::Document& message);
    void onUpdateBet(const json::Document& message);
    void onReflashCredit(const json::Document& message);

    std::atomic<int> m_mainSeat = -1;

    // Of the newest credit change. Receive thread.
    std::int64_t m_lastTimestamp = 0;
    int m_lastTransId = 0;

    // Guards everything below.
    std::mutex m_bufferMutex;
    std::vector<PLAYERLOGINDATA> m_loginQueue;
    std::vector<ONUPDATEBETINFO> m_betQueue;
    std::vector<ONREFLASHCREDITINFO> m_creditQueue;
    std::string m_gameId;
};

}  // namespace GAME_VARIANT
