// The title banners of the bonus games, which their game drives and whose own tick only closes them.
#include <algorithm>
#include <limits>
#include <optional>

#include "Classes/Game/Pictures.h"
#include "Classes/Game/player.h"
#include "Classes/Game/scene.h"
#include "Classes/Game/sound.h"
#include "Classes/Game/tool.h"

namespace GAME_VARIANT {
namespace {

// Places in ToolClass::handle.
constexpr int kBanner = 0;
constexpr int kBetNumber = 1;
constexpr int kReport = 2;

// A banner's action is also the font of its bet, and holds the banner after the digits.
constexpr int kBannerPicture = 10;
constexpr int kBetGlyphSpacing = 17;
constexpr int kReportGlyphSpacing = 40;
constexpr int kReportCloseStep = 20;
constexpr int kReportTicks = 180;
constexpr int kLeastClosingFrame = 17;

// Within a row the priorities rise from banner to bet to report, as in 12, 14, 15. The steps are
// positions in the banner's action to which it jumps when the win is shown and when it closes.
struct TitleRow {
    const char* action;
    // Above variant::kBannerPriority.
    int bannerPriority;
    int numberPriority;
    int reportPriority;
    // Steps of the action.
    int resultStep;
    int closeStep;
    std::optional<sound::Id> effect;
};

// From TOOL_TITLE_DRILL on.
constexpr TitleRow TitleInfo[] = {
    {"Title_Drill", 12, 14, 15, 10, 27},
    {"Title_Laser", 28, 29, 30, 10, 27},
    {"Title_MultiBomb", 32, 34, 35, 10, 27, sound::BombTitle},
    {""},
    {"Title_Vortex", 0, 2, 3, 14, 31, sound::VortexTitle},
    {"Title_Flash", 4, 6, 9, 31, 48, sound::FlashTitle},
};

struct Fanfare {
    int leastRatio;  // of the win to the bet
    sound::Id effect;
    int reportTicks;
};

// The first row that fits is taken, so the ratios must fall from row to row: 250 gives RewardHuge,
// 100 RewardBig and 99 RewardMedium. The last row fits any int, so the search in
// ToolPlayRewardSoundEff, whose result is not checked, finds one even for 0 or a negative ratio.
constexpr Fanfare kFanfares[] = {
    {200, sound::RewardHuge, kReportTicks},
    {100, sound::RewardBig, variant::kBigWinReportTicks},
    {50, sound::RewardMedium, kReportTicks},
    {std::numeric_limits<int>::min(), sound::RewardSmall, kReportTicks},
};

// Relies on the title kinds standing together in the enum. The spare one counts as a banner here,
// and Title_Active turns it away separately.
bool IsBanner(enumToolType kind) {
    return kind >= TOOL_TITLE_DRILL && kind <= TOOL_TITLE_FLASH;
}

// The kind must have passed IsBanner, as the index is not checked. The empty row keeps the place
// of TOOL_TITLE_SPARE; without it TOOL_TITLE_VORTEX, at index 4, would get the row of the flash.
const TitleRow& TitleOf(enumToolType kind) {
    return TitleInfo[kind - TOOL_TITLE_DRILL];
}

// Null for a banner that could not start, and for a tool that has ended or become something else since.
ToolClass* FindBanner(int tool) {
    return tool >= 0 && tool < std::ssize(Tool) && IsBanner(Tool[tool].type) ? &Tool[tool] : nullptr;
}

// A banner that is not the one the caller has in mind is reported, and driven all the same.
ToolClass* FindWaitingBanner(int tool, int seat, enumToolType kind) {
    ToolClass* banner = FindBanner(tool);
    // The number -1 is no error: it passes without a report and gives null, so the callers do
    // nothing.
    if (tool >= 0 && (banner == nullptr || banner->state != ToolState::AwaitingReport)) {
        REPORT_FAULT("[ERROR] Tool.cpp::ToolContinue_Title() -> state of tool is wrong");
    }
    if (banner != nullptr && banner->playerID != seat) {
        REPORT_FAULT("[ERROR] Tool.cpp::ToolContinue_Title() -> player ID of tool is wrong");
    }
    if (banner != nullptr && banner->type != kind) {
        REPORT_FAULT("[ERROR] Tool.cpp::ToolContinue_Title() -> type of tool is wrong");
    }
    return banner;
}

}  // namespace

int ToolPlayRewardSoundEff(int ratio) {
    const Fanfare& fanfare =
        *std::ranges::find_if(kFanfares, [ratio](const Fanfare& row) { return ratio >= row.leastRatio; });
    GameSoundPlay(fanfare.effect);
    return fanfare.reportTicks;
}

int ToolActive_Title(int seat, int bet, enumToolType kind, ActionVector pos) {
    const int tool = ToolUse();
    if (tool < 0) {
        REPORT_FAULT("[Error]");
        return -1;
    }
    Tool[tool].Title_Active(kind, seat, bet, pos.x, pos.y);
    // Title_Active returns nothing. When it refuses a kind it leaves before Start, so the tool is
    // still idle, and that is how the failure is noticed.
    return Tool[tool].IsIdle() ? -1 : tool;
}

void ToolMove_Title(int tool, int seat, enumToolType kind, ActionVector pos, int ticks) {
    if (ToolClass* banner = FindWaitingBanner(tool, seat, kind)) {
        banner->Title_Move(pos.x, pos.y, ticks);
    }
}

void ToolContinue_Title(int tool, int seat, enumToolType kind, ActionVector pos, int won) {
    if (ToolClass* banner = FindWaitingBanner(tool, seat, kind)) {
        banner->Title_Continue(won, pos.x, pos.y);
    }
}

bool ToolCheckFinish_Title(int tool, int seat, enumToolType kind) {
    ToolClass* banner = FindBanner(tool);
    // A banner that is gone counts as finished, since a game waiting for one that never started
    // would otherwise wait without end.
    if (banner == nullptr) {
        return true;
    }
    if (banner->playerID != seat) {
        REPORT_FAULT("[ERROR] Tool.cpp::ToolCheckEnd_Title() -> player ID of tool is wrong");
    }
    if (banner->type != kind && kind != TOOL_TITLE_LASER) {
        REPORT_FAULT("[ERROR] Tool.cpp::ToolEnd_Title() -> type of tool is wrong");
    }
    return banner->Title_CheckFinish();
}

void ToolClass::Title_Active(enumToolType kind, int seat, int shotBet, float x, float y) {
    if (!IsBanner(kind) || kind == TOOL_TITLE_SPARE) {
        REPORT_FAULT("[Error]");
        return;
    }
    // StepBanner does nothing in this state, so the banner stays up for as long as the game takes
    // to call Title_Continue.
    Start(kind, seat, ToolState::AwaitingReport);
    bet = shotBet;

    const TitleRow& title = TitleOf(kind);
    const bool acrossTheTable = static_cast<int>(Player[seat]->angle) != MainPlayerAngle;
    picture::Look look{LanguageActionGroup,
                       kind == TOOL_TITLE_FLASH && acrossTheTable ? "Title_Flash_Anti" : title.action,
                       variant::kBannerPriority + title.bannerPriority, 1, UprightAngle()};
    handle[kBanner] = picture::Start({x, y}, look);
    ktaction_vChangeBasePicIndex(handle[kBanner], kBannerPicture);
    // The bet reuses the banner's look, because that action is also its font; only the priority
    // changes.
    look.priority = variant::kBannerPriority + title.numberPriority;
    handle[kBetNumber] = picture::StartText({x, y}, look, kBetGlyphSpacing);
    ktaction_vPrintf(handle[kBetNumber], "%d", bet);
    if (title.effect) {
        GameSoundPlay(*title.effect);
    }
}

// Banner and bet move together. The report is left out, as it starts only in Title_Continue, at a
// position of its own.
void ToolClass::Title_Move(float x, float y, int ticks) {
    for (const int part : {kBanner, kBetNumber}) {
        MoveActActive(kMoveActOwner, handle[part], x, y, ticks, false, 1);
    }
}

void ToolClass::Title_Continue(int won, float x, float y) {
    const TitleRow& title = TitleOf(type);
    // Frees the report of an earlier call, whose handle the next line overwrites.
    picture::Free(handle[kReport]);
    // It hides at its end, rather than freeing itself: the tool frees it, and must not free a slot that is another's.
    handle[kReport] = picture::StartText(
        {x, y},
        {LanguageActionGroup, "RewardReport", variant::kBannerPriority + title.reportPriority, 1, UprightAngle()},
        kReportGlyphSpacing, TextAlign::Centre, EndType::Hide);
    ktaction_vPrintf(handle[kReport], "a%db", won);
    JumpBannerTo(title.resultStep);
    score = won;
    // Whole division: a win of 250 on a bet of 100 counts as 2. A bet of 0 gives the ratio 0, and
    // so the smallest fanfare, instead of a division by zero.
    endFrame = ToolPlayRewardSoundEff(bet > 0 ? won / bet : 0);
    state = ToolState::Running;
    // The ticks spent waiting must not count towards endFrame, which measures the report alone.
    frame = 0;
}

// Hands the banner back to its own tick: the game's question moves it from Closing to Closed, and
// StepBanner then ends it. A banner nobody asks about stays in Closing and keeps its place in the
// pool.
bool ToolClass::Title_CheckFinish() {
    if (state != ToolState::Closing || frame < kLeastClosingFrame) {
        return false;
    }
    state = ToolState::Closed;
    return true;
}

void ToolClass::JumpBannerTo(int step) const {
    ktaction_vSetNowStep(handle[kBanner], step);
    ktaction_vSetNowStep(handle[kBetNumber], step);
}

void ToolClass::StepBanner() {
    // With 180 report ticks the closing starts when the frame reaches 181. The banner, its bet and
    // the report jump to their closing steps together.
    if (state == ToolState::Running && frame > endFrame) {
        JumpBannerTo(TitleOf(type).closeStep);
        ktaction_vSetNowStep(handle[kReport], kReportCloseStep);
        state = ToolState::Closing;
    } else if (state == ToolState::Closed) {
        End();
    }
}

}  // namespace GAME_VARIANT
