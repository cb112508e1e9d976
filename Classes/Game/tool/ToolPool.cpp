/*
 * Keeps a fixed pool of tools and a live count for each type. ToolUse finds a free index, Start
 * fills that slot and counts it, ToolProcess steps each slot by its type, and End frees the
 * pictures and takes the tool off the count. Start and End must stay paired, since the counts are
 * never worked out again from the slots. ToolInit has to run first, because it gives the slots
 * their indices.
 */
#include <algorithm>

#include "Classes/Game/Pictures.h"
#include "Classes/Game/tool.h"

namespace GAME_VARIANT {

std::array<ToolClass, 128> Tool;

namespace {

std::array<int, TOOL_TYPE_COUNT> g_liveCounts{};

}  // namespace

// The pool is static.
void ToolAllocate() {}

void ToolInit() {
    for (int place = 0; ToolClass & tool : Tool) {
        tool.Init(place++);
    }
    // Init has just blanked the slots without going through End, so the counts are zeroed here
    // instead of being counted down.
    g_liveCounts = {};
}

void ToolProcess(float dt) {
    for (ToolClass& tool : Tool) {
        tool.Process(dt);
    }
}

void ToolPlayerClear(int seat) {
    for (ToolClass& tool : Tool) {
        if (tool.playerID == seat) {
            tool.End();
        }
    }
}

void ToolEnd() {
    std::ranges::for_each(Tool, &ToolClass::End);
}

// Finding a slot does not reserve it: a second call before Start gives the same index again.
int ToolUse() {
    const auto idle = std::ranges::find_if(Tool, &ToolClass::IsIdle);
    if (idle == Tool.end()) {
        REPORT_FAULT("[ERROR] Tool.cpp::ToolUse() -> Out out range");
        return -1;
    }
    return static_cast<int>(idle - Tool.begin());
}

void ToolStatsAdd(enumToolType kind) {
    ++g_liveCounts.at(kind);
}

void ToolStatsSub(enumToolType kind) {
    --g_liveCounts.at(kind);
}

int ToolStatsGetNum(enumToolType kind) {
    return g_liveCounts.at(kind);
}

bool ToolStatsCheckIdle(enumToolType kind) {
    return ToolStatsGetNum(kind) == 0;
}

void ToolClass::Init(int place) {
    *this = {};
    index = place;
}

void ToolClass::Start(enumToolType kind, int seat, ToolState first) {
    type = kind;
    playerID = seat;
    state = first;
    frame = 0;
    ToolStatsAdd(kind);
}

void ToolClass::Process(float /*dt*/) {
    switch (type) {
        case TOOL_NONE:
            return;
        case TOOL_COIN:
            StepCoins();
            break;
        case TOOL_COIN_FG:
            StepBonusCoins();
            break;
        case TOOL_MASSIVE_COIN:
            StepShower();
            break;
        case TOOL_FS_MULTIPLY:
        case TOOL_FS_TIME:
            StepPickUp();
            break;
        default:
            StepBanner();
    }
    ++frame;
}

void ToolClass::End() {
    if (IsIdle()) {
        return;
    }
    std::ranges::for_each(handle, picture::Free);
    // Must read type before it is reset below. The early return above keeps a repeated End from
    // counting down twice.
    ToolStatsSub(type);
    state = ToolState::Idle;
    type = TOOL_NONE;
}

}  // namespace GAME_VARIANT
