// The table as a whole: the module's life cycle, the main seat's ladder, and what concerns all seats at once.
#include <algorithm>

#include "Classes/AppGame.h"
#include "Classes/Game/Pictures.h"
#include "Classes/Game/player.h"
#include "Classes/Network/NetworkTool.h"
#include "Classes/loading.h"

namespace GAME_VARIANT {

// Filled by PlayerAllocate and emptied by PlayerEnd; the functions that go over all seats
// dereference each entry unchecked, so they may run only between those two.
std::array<std::unique_ptr<PlayerClass>, kSeatCount> Player;
std::array<SeatPlace, kSeatCount> PlayerInfo{};
int TOT_PLAYER = 0;
int MainPlayerID = 1;
int MainPlayerAngle = 0;
int MainPlayerHint_1 = kNoAction;
int MainPlayerHint_2 = kNoAction;
ActionGroupClass* PlayerFortActionGroup = nullptr;
ActionGroupClass* PlayerGeneralActionGroup = nullptr;
ActionGroupClass* LanguageActionGroup = nullptr;
// Empty means that no ladder has been set yet; PlayerInit tests this and then installs the
// built-in one.
std::vector<int> PlayerBetList;
int PlayerBetNum = 0;
int PlayerBetIndex = 0;
int PlayerBetMinIndex = 0;
int PlayerBetMaxIndex = 0;

bool PlayerMsgVisible = false;

namespace {

constexpr std::array kBuiltInBets{1, 10, 50, 100, 250, 500, 750, 1000};
// Two entries are only a range.
constexpr std::size_t kShortestLadder = 3;

constexpr int kOfflineVipLevel = 1;
constexpr int kOfflineServerId = 1000000;
constexpr int kOfflineBet = 1;

constexpr std::array<picture::Tint, kSeatCount> kSeatColors{
    {{255, 0, 255}, {255, 255, 0}, {30, 144, 255}, {0, 255, 0}}};

// Holds the address of the global pointer rather than its value, so one table serves both the
// loading and the releasing of a group.
struct RomFile {
    ActionGroupClass** group;
    const char* name;
    bool localised;
};

constexpr RomFile kRomFiles[] = {
    {&PlayerFortActionGroup, "FortUI.rom", false},
    {&PlayerGeneralActionGroup, "GeneralUI.rom", false},
    {&LanguageActionGroup, "LanguageUI.rom", true},
};

PlayerClass& MainSeat() {
    return *Player[MainPlayerID];
}

}  // namespace

bool PlayerSetMainPlayerData(int seat, std::vector<int> bets, int minIndex, int maxIndex) {
    if (!PlayerIsSeat(seat)) {
        REPORT_FAULT("[Error] cannot take seat %d: the table has seats 0 to %d", seat, kSeatCount - 1);
        return false;
    }
    if (!PlayerBetList.empty()) {
        REPORT_FAULT("[Error]");
    }
    // A list of one or two entries cannot be climbed, so {1, 1000} gives way to the eight built-in
    // bets with the range 0 to 7.
    if (bets.size() < kShortestLadder) {
        bets.assign(kBuiltInBets.begin(), kBuiltInBets.end());
        minIndex = 0;
        maxIndex = kBuiltInBets.size() - 1;
    }
    MainPlayerID = seat;
    PlayerBetList = std::move(bets);
    PlayerBetNum = static_cast<int>(PlayerBetList.size());
    // The lower bound is settled first because it limits the upper one, and std::clamp needs its
    // low end not above its high end. With eight bets, a minimum of 5 and a maximum of 3 become 5
    // and 5; a maximum of 12 becomes 7.
    PlayerBetMinIndex = std::clamp(minIndex, 0, PlayerBetNum - 1);
    PlayerBetMaxIndex = std::clamp(maxIndex, PlayerBetMinIndex, PlayerBetNum - 1);
    PlayerBetIndex = PlayerBetMinIndex;
    return true;
}

void PlayerAllocate() {
    TOT_PLAYER = kSeatCount;
    PlayerInfo = PlayerInfo4;
    std::ranges::generate(Player, [] { return std::make_unique<PlayerClass>(); });
    MainPlayerHint_1 = kNoAction;
    MainPlayerHint_2 = kNoAction;
}

void PlayerLoadResource() {
    for (const RomFile& file : kRomFiles) {
        LoadingAdd(file.group, GetRomFilePath(file.name, file.localised));
    }
}

// The main seat, the ladder and the angle are settled before any seat's Init. PlayerAllocate must
// have run, since it creates the seats and fills PlayerInfo.
void PlayerInit() {
    if (!PlayerIsSeat(MainPlayerID)) {
        REPORT_FAULT();
        MainPlayerID = 0;
    }
    // Offline no server has sent a ladder.
    if (PlayerBetList.empty()) {
        // The empty list is shorter than kShortestLadder, so this call installs the built-in bets.
        PlayerSetMainPlayerData(MainPlayerID, {}, 0, 0);
    }
    MainPlayerAngle = PlayerInfo[MainPlayerID].angle;
    GameLayer->setRotation(UprightAngle());
    for (int seat = 0; seat < kSeatCount; ++seat) {
        Player[seat]->Init(seat, seat == MainPlayerID);
    }
    // Without a network tool no login will arrive from a server, so the main seat is logged in
    // here, after its Init.
    if (NetworkTool::getInstance() == nullptr) {
        MainSeat().Login("offlineTest", kOfflineVipLevel, kOfflineServerId, variant::kOfflineCredit, kOfflineBet,
                         enumPlayerGun::Speed, false);
    }
}

void PlayerProcess(float dt) {
    for (const auto& seat : Player) {
        seat->vProcess(dt);
    }
}

void PlayerHaltProcess() {
    // The algorithm calls through std::invoke, which dereferences the unique_ptr for a member
    // function pointer.
    std::ranges::for_each(Player, &PlayerClass::vHaltProcess);
}

void PlayerEnd() {
    // The seats are destroyed before their picture groups are queued for release.
    Player = {};
    PlayerBetList.clear();
    PlayerBetNum = 0;
    for (const RomFile& file : kRomFiles) {
        // A group that was never loaded is still null and has nothing to release.
        if (*file.group != nullptr) {
            ReleasingRomAdd(file.group, GetRomFilePath(file.name, file.localised));
        }
    }
}

void PlayerAllAskHold(bool hold) {
    for (const auto& seat : Player) {
        seat->AskHold(hold);
    }
}

void PlayerAllResetRewardPosi() {
    std::ranges::for_each(Player, &PlayerClass::RewardPosiReset);
}

void PlayerAllSetBet(int bet) {
    for (const auto& seat : Player) {
        seat->SetBet(bet);
    }
}

void PlayerAllResetBet() {
    std::ranges::for_each(Player, &PlayerClass::ResetBet);
}

void PlayerResetPipe(int bet) {
    for (const auto& seat : Player) {
        seat->ResetPipe(bet);
    }
}

bool PlayerCheckAllBusy() {
    // Stops at the first busy seat; the seats after it are not asked.
    return std::ranges::any_of(Player, [](const auto& seat) { return seat->CheckBusy(true); });
}

void PlayerMainSetAutoFire(bool on) {
    MainSeat().SetAutoFire(on);
}

void PlayerMainSwitchGun(enumPlayerGun gun) {
    MainSeat().SwitchGun(gun, true);
}

void PlayerMainLockFireSys(bool lock) {
    MainSeat().LockFireSys(lock);
}

void PlayerSetActHandleColor(int seat, int handle) {
    if (PlayerIsSeat(seat)) {
        picture::Paint(handle, kSeatColors[seat]);
    }
}

void ToolRotatePos(float degrees, float* x, float* y) {
    const ActionVector turned = VRotate2D(degrees, {*x, *y});
    *x = turned.x;
    *y = turned.y;
}

void PlayerSetMsg() {
    PlayerMsgVisible = !PlayerMsgVisible;
}

}  // namespace GAME_VARIANT
