// The show of a caught king: a quake, a spray of coins, then its own bonus game or its picture, title and count-up.

#include <algorithm>
#include <optional>
#include <source_location>

#include "Classes/Game/fevergame.h"
#include "Classes/Game/fish.h"
#include "Classes/Game/fish/Drawing.h"
#include "Classes/Game/fish/Geometry.h"
#include "Classes/Game/fish/King.h"
#include "Classes/Game/fish/Payout.h"
#include "Classes/Game/fish/Step.h"
#include "Classes/Game/player.h"
#include "Classes/Game/scene.h"
#include "Classes/Game/sound.h"
#include "Classes/Game/tool.h"

namespace GAME_VARIANT {
namespace {

// The phases of a capture, kept in fish.pattern and used as the index into kPhases, so both must
// keep the same order. The numbers are not the order of play. Most kings go Struck, Bursting,
// Fading, Presented, Counting, Paying. The humpback whale skips Bursting, a score for the board
// goes from Fading through Scoring to Paying, and a king that wakes goes from Bursting to Waking.
enum Phase : int { Struck = 0, Bursting, Fading, Presented, Counting, Scoring, Waking, Paying };

constexpr int kQuakeStart = 100;
constexpr int kAppearTicks = 30;

// The default argument is evaluated at the call, so the report names the caller's line and not
// this one.
void ReportNoRule(std::source_location where = std::source_location::current()) {
    UtilsAssert(where.file_name(), "vProcess_KingFish", static_cast<int>(where.line()), "[Error]");
}

bool IsHumpback(const FishClass& fish) {
    return fish.kind == enumFishKind::HumpbackWhale;
}

bool IsCrab(const FishClass& fish) {
    return fish.kind == enumFishKind::KingCrab;
}

// Restarts the tick count along with the phase. Code that sets fish.pattern directly does so to
// let the count run on.
void Enter(FishClass& fish, Phase phase) {
    fish.pattern = phase;
    fish.stateTick = kFirstStep;
}

ActionVector Anchor(const FishClass& fish) {
    return {fish.anchorX, fish.anchorY};
}

void SetAnchor(FishClass& fish, ActionVector point) {
    fish.anchorX = point.x;
    fish.anchorY = point.y;
}

// An offset down the screen as the local player sees it.
ActionVector Below(float distance) {
    return geometry::Ahead(static_cast<float>(MainPlayerAngle), distance);
}

void TurnUpright(int handle) {
    ktaction_vSetRotate(handle, static_cast<float>(MainPlayerAngle));
}

sound::Id CatchSound(enumFishKind kind) {
    switch (kind) {
        case enumFishKind::HumpbackWhale:
            return sound::CatchBigFish;
        case enumFishKind::KingCrab:
            return sound::CatchCrab;
        case enumFishKind::KingCroc:
            return sound::CatchCroc;
        case enumFishKind::KingLantern:
            return sound::CatchLantern;
        case enumFishKind::KingTaco:
            return sound::CatchOctopus;
        default:
            return sound::DragonBlow;
    }
}

// Gives the bonus game that a waking king starts, or nothing. Where the variant has no game for
// every king, the flame and turtle dragons share MultipleAttack, the thunder dragon keeps its own,
// and the rest have none.
std::optional<FeverGameType> OwnBonusGame(enumFishKind kind) {
    constexpr bool kOwn = variant::kEveryKingHasBonusGame;
    const auto ifOwn = [](FeverGameType type) { return kOwn ? std::optional(type) : std::nullopt; };
    switch (kind) {
        case enumFishKind::ThunderDragon:
            return FeverGameType::ThunderDragon;
        case enumFishKind::FlameDragon:
            return kOwn ? FeverGameType::FlameDragon : FeverGameType::MultipleAttack;
        case enumFishKind::TurtleDragon:
            return kOwn ? FeverGameType::DragonTurtle : FeverGameType::MultipleAttack;
        case enumFishKind::KingCrab:
            return ifOwn(FeverGameType::KingCrab);
        case enumFishKind::KingCroc:
            return ifOwn(FeverGameType::KingCroc);
        case enumFishKind::KingLantern:
            return ifOwn(FeverGameType::KingLantern);
        case enumFishKind::KingTaco:
            return ifOwn(FeverGameType::KingTaco);
        default:
            return std::nullopt;
    }
}

// ---- Struck ----

void KillCrab(FishClass& fish) {
    // The crab is drawn in three slots, body and two claws, and each needs its own dying action.
    ktaction_vChangeAction(fish.actHandle, "dead", false);
    ktaction_vChangeAction(fish.effectHandle, "dead_left", false);
    ktaction_vChangeAction(fish.effectHandle2, "dead_right", false);
    // Strike calls this before it raises the body, so the test sees the priority from before the
    // capture. The claws go one above the body's new priority.
    if (fish.GetPicPrioirty() < payout::kCaughtPriority) {
        drawing::ForEachEffect(fish, [](int claw) { ktaction_vSetPriority(claw, payout::kCaughtPriority + 1); });
    }
}

void Strike(FishClass& fish) {
    // The score is settled first, before the show starts to depend on it.
    payout::FixScore(fish);
    fish.craftDriven = false;
    StopSwimming(fish);
    // Taken before KillCrab changes the action, since the crab's position is read from a block of
    // it.
    SetAnchor(fish, fish.GetPosition());
    if (IsHumpback(fish)) {
        drawing::PlayStruggle(fish);
        payout::SprayCoins(Anchor(fish));
        // The humpback whale skips the shudder and the burst; it struggles on in view and has its
        // coins already.
        Enter(fish, Fading);
    } else if (IsCrab(fish)) {
        KillCrab(fish);
    } else {
        drawing::Freeze(fish);
        drawing::HideEffects(fish);
    }
    drawing::RaisePriority(fish, payout::kCaughtPriority);
    SceneEarthquake(1, kQuakeStart);
    GameSoundPlay(CatchSound(fish.kind));
    if (fish.kind == enumFishKind::KingLantern) {
        SceneBGSpecialOnOff(true);
    }
}

void Shudder(FishClass& fish, int tick) {
    constexpr int kShakeTicks = 44;
    constexpr int kTicksEachWay = 3;
    constexpr float kShake = 2;
    constexpr int kFadeTicks = 60;

    if (tick == kFirstStep) {
        Strike(fish);
    } else if (tick >= kShakeTicks) {
        // The shudder ends at tick 44 and the king fades over the next 60, while the burst plays.
        drawing::FadeOut(fish, kFadeTicks, 1);
        if (IsCrab(fish)) {
            drawing::ForEachEffect(fish, [](int claw) { picture::FadeOut(claw, kFadeTicks); });
            // The crab's position comes from its drawing, which the dying action has replaced
            // since the strike. The other kings keep the anchor from the strike, so the shaking
            // does not shift it.
            SetAnchor(fish, fish.GetPosition());
        }
        Enter(fish, Bursting);
    } else if (!IsCrab(fish)) {
        const ActionVector at = drawing::Position(fish);
        // The shift adds to the current position, three ticks each way: ticks 2 to 4 move it by 2
        // to the right each, ticks 5 to 7 bring it back.
        fish.SetPosition(at.x + ((tick + 1) / kTicksEachWay % 2 == 1 ? kShake : -kShake), at.y);
    }
}

// ---- Bursting ----

void SprayHitPoints(const FishClass& fish) {
    constexpr float kSprayRadius = 50;
    constexpr float kLargestSpray = 2;
    constexpr std::size_t kMostSprays = 4;
    constexpr std::size_t kTurtleSprays = 3;

    std::vector<ActionVector> points = drawing::HitPoints(fish);
    // The smaller of the two sizes is taken, so the list is cut but never padded with zero points.
    points.resize(std::min(points.size(), fish.kind == enumFishKind::TurtleDragon ? kTurtleSprays : kMostSprays));
    for (const ActionVector point : points) {
        // The point's z sets the rate of its spray: 75 gives 1.5, and anything from 100 up gives
        // 2.
        ktaction_vSetRate(payout::SprayCoins(point), std::min(point.z / kSprayRadius, kLargestSpray));
    }
    GameSoundPlay(sound::CatchBigFish);
}

void Burst(FishClass& fish, int tick) {
    constexpr int kSprayTick = 14;
    constexpr int kIconTick = 44;
    constexpr float kIconRate = 1.5F;

    if (tick == kSprayTick) {
        SprayHitPoints(fish);
    } else if (tick == kIconTick) {
        const ActionVector icon = Anchor(fish) + Below(variant::kKingPictureOffset);
        picture::PlayOnce(icon, {FishEffectActionGroup, "KingIcon_Effect", payout::kSprayPriority, kIconRate});
        if (fish.wakeUp) {
            // Wake hands the anchor to the bonus game, which so starts at the icon. On the other
            // path ShowPicture adds the same offset itself, and moving the anchor here would count
            // it twice.
            SetAnchor(fish, icon);
        }
        Enter(fish, fish.wakeUp ? Waking : Fading);
    }
}

void Wake(FishClass& fish, int tick) {
    if (tick + 1 < variant::kKingWakeTicks) {
        return;
    }
    const std::optional<FeverGameType> game = OwnBonusGame(fish.kind);
    // A king without a game is reported and goes on with the ordinary picture show.
    if (!game) {
        ReportNoRule();
        Enter(fish, Fading);
        return;
    }
    fish.state = FishState::Held;
    fish.stateTick = 1;  // past the entry of the held state, which would make the faded king struggle
    // A held king does nothing more by itself after its first step, so if the game does not start,
    // the fish is ended here.
    if (!FeverGameActive(fish.seat, *game, Anchor(fish), fish.id, fish.bet, fish.odds, 0, 0)) {
        fish.ToEnd();
    }
}

// ---- The picture and its title ----

// From here on the anchor is the title's offset from the glide point, and the half extents are the picture's.
void TakeOffsets(FishClass& fish) {
    const ActionVector picture = Below(variant::kKingPictureOffset);
    fish.scoreHalfW = picture.x;
    fish.scoreHalfH = picture.y;
    SetAnchor(fish, Below(variant::kKingTitleOffset));
}

// A king drawn by an action reuses its slot, unpaused after the freeze of the strike. A skeleton
// king has no such slot and gets a new one in actHandle, so the steps below serve both.
void ShowPicture(FishClass& fish) {
    const ActionVector at = Anchor(fish) + Below(variant::kKingPictureOffset);
    if (drawing::IsAction(fish)) {
        ktaction_vChangeAction(fish.actHandle, "getted", false);
        ktaction_vPause(fish.actHandle, false);
        drawing::RaisePriority(fish, variant::kKingPicturePriority);
    } else {
        fish.actHandle = picture::Start(at, {FishActionGroup[fish.kind], "getted", variant::kKingPicturePriority});
    }
    picture::Place(fish.actHandle, at);
    TurnUpright(fish.actHandle);
    picture::FadeIn(fish.actHandle, kAppearTicks);
    // Growing by 1/30 a tick matches the 30 ticks of the fade-in.
    ktaction_AutoSize(fish.actHandle, SizeKind::Grow, 0, 1, 1.0F / kAppearTicks);
}

void AwaitPicture(FishClass& fish, int tick) {
    constexpr int kPictureTick = 29;
    constexpr int kHumpbackTick = 59;

    // The humpback whale comes straight from the strike, without a burst, and waits longer here.
    if (tick < (IsHumpback(fish) ? kHumpbackTick : kPictureTick)) {
        return;
    }
    if (!IsHumpback(fish)) {
        ShowPicture(fish);
    }
    // A score for the board needs no title or glide. With no bonus game the full show follows, and
    // any other game has no rule here, so the fish is reported and ended.
    if (payout::GoesToBoard(fish.gameType)) {
        Enter(fish, Scoring);
    } else if (fish.gameType == FeverGameType::None) {
        if (IsHumpback(fish)) {
            GameSoundPlay(sound::CatchWhale);
        }
        Enter(fish, Presented);
    } else {
        ReportNoRule();
        fish.ToEnd();
    }
}

void CarryToSeat(FishClass& fish, const char* title, int glideTicks) {
    // Read first, because TakeOffsets overwrites the anchor with the title's offset.
    const ActionVector from = Anchor(fish);
    fish.CountScoreInit(true);
    TakeOffsets(fish);
    const ActionVector slot = king::BeginGlide(fish, from, glideTicks);

    // The slot may still hold an effect of the living king, such as a crab's claw, and its handle
    // is about to be overwritten.
    picture::Free(fish.effectHandle);
    fish.effectHandle =
        picture::Start(slot + Anchor(fish), {LanguageActionGroup, title, variant::kKingPicturePriority - 1});
    TurnUpright(fish.effectHandle);
    picture::FadeIn(fish.effectHandle, kAppearTicks);
    Enter(fish, Counting);
}

void Present(FishClass& fish, int tick) {
    constexpr int kHumpbackGlideTicks = 60;
    constexpr int kTitleTick = 89;
    constexpr int kGlideTicks = 120;

    // The humpback whale leaves on the phase's first tick, while the others show their picture
    // until tick 89.
    if (IsHumpback(fish)) {
        CarryToSeat(fish, "Title_Humpback", kHumpbackGlideTicks);
        GameSoundPlay(sound::CatchWhale2);
    } else if (tick >= kTitleTick) {
        CarryToSeat(fish, "Title_KingFish", kGlideTicks);
        // The titles begin with the flame dragon's; the thunder dragon has none.
        const int index = static_cast<int>(fish.kind) - static_cast<int>(enumFishKind::FlameDragon);
        // The flame dragon gives 0 and the king crab 2. The thunder dragon gives -1, which is
        // clamped to a valid picture and then hidden; its slot stays in use because Pay reads the
        // title's position.
        ktaction_vChangeBasePicIndex(fish.effectHandle, std::max(index, 0));
        ktaction_vSetShow(fish.effectHandle, index >= 0);
    }
}

void AwaitCount(FishClass& fish, int tick) {
    constexpr int kHumpbackLingerTicks = 29;

    if (IsHumpback(fish)) {
        // The humpback whale lingers 29 ticks past its stay. While the stay is kDieStayPaused,
        // neither branch is reached in practice.
        if (tick - kHumpbackLingerTicks >= fish.dieStayTime) {
            fish.pattern = Paying;
        }
    } else if (tick + kAppearTicks + 1 >= fish.dieStayTime) {
        // With a stay of 200 the title starts to fade at tick 169, so its 30 ticks are over when
        // Pay acts at 200.
        picture::FadeOut(fish.effectHandle, kAppearTicks);
        // The tick runs on, since Pay measures it against the same dieStayTime; Enter would make
        // the king wait a second time.
        fish.pattern = Paying;
    }
}

void ShowBoardScore(FishClass& fish, int /*tick*/) {
    constexpr int kScoreTicks = 60;

    payout::ShowBigNumber(fish, variant::kKingScorePriority, fish.score);
    // Caught runs the count-up just for fish without a bonus game, so nothing else here would end
    // a paused stay. The score gets 60 ticks instead.
    if (fish.dieStayTime == kDieStayPaused) {
        fish.ReplayDieStayTime(kScoreTicks);
    }
    fish.pattern = Paying;
}

void Pay(FishClass& fish, int tick) {
    if (tick < fish.dieStayTime) {
        return;
    }
    // The reward slot and the glide's record go back before the fish is ended, so that a later
    // king can take them.
    king::ReleaseReward(fish);
    if (payout::GoesToBoard(fish.gameType)) {
        payout::PayToBoard(fish);
    } else if (fish.gameType != FeverGameType::None) {
        ReportNoRule();
    } else if (IsHumpback(fish)) {
        ToolActive_DropCoin(fish.seat, fish.body.position, fish.bet, fish.score, fish.kind, fish.subtype,
                            fish.reportSystem);
    } else {
        // The coins drop from halfway between the fish and its title: heights of 300 and 360 give
        // 330. Flat removes any z.
        const ActionVector between = geometry::Flat(fish.body.position + picture::PositionOf(fish.effectHandle)) / 2;
        ToolActive_DropMassiveCoin(fish.seat, between, fish.bet, fish.score, fish.kind, fish.subtype,
                                   fish.reportSystem);
    }
    fish.ToEnd();
}

// Indexed by Phase, so a new phase needs its handler at the same place in this list.
constexpr FishStateHandler kPhases[] = {Shudder, Burst, AwaitPicture, Present, AwaitCount, ShowBoardScore, Wake, Pay};

void Held(FishClass& fish, int tick) {
    // Set up once on entry. Wake enters the held state past this step, so a king that has faded
    // out skips it.
    if (tick == kFirstStep) {
        fish.craftDriven = true;
        BeginStruggle(fish);
        drawing::HideEffects(fish);
    }
}

void Caught(FishClass& fish, int tick) {
    // The pattern is used unchecked and must hold a Phase. A handler may change it, and the new
    // phase then starts on the next step.
    kPhases[fish.pattern](fish, tick);
    if (fish.gameType == FeverGameType::None) {
        fish.CountScoreProcess();
    }
    if (fish.scoreHandle != kNoAction && fish.scoreBinding) {
        picture::Place(fish.scoreHandle, fish.body.position);
    }
    king::Glide(fish);
}

}  // namespace

void FishClass::vProcess_KingFish(float dt) {
    // The kings share these handlers and differ by kind inside them; swimming alone is left to
    // their own scripts.
    RunFishSteps(*this, dt, {.swim = king::Swim, .held = Held, .caught = Caught, .effectsFollowFlight = false});
}

}  // namespace GAME_VARIANT
