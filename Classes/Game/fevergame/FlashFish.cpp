/*
 * Links fish into a chain, beginning with the carrier, and pays for them together. For each new
 * fish a spark runs from the chain's end to it; on arrival the fish is held, becomes the new end,
 * and the wait for the next one begins. Fish come from the server through AssignFish, or are
 * picked here when there is no network. Meanwhile Tick draws the chain towards the seat. When no
 * more fish come, a burst releases them all for their coins, and the banner shows and pays
 * SystemScore.
 */
#include "Classes/Game/fevergame/FlashFish.h"

#include <algorithm>

#include "Classes/Network/NetworkTool.h"

namespace GAME_VARIANT {
namespace {

constexpr float kSmallRate = 0.8F;
constexpr Look kThread{WeaponActionGroup, "FlashFish_Thread", 30};
constexpr Look kBubble{WeaponActionGroup, "FlashFish_Bubble", EffectPriority(134), kSmallRate};
constexpr Look kLabel{PlayerGeneralActionGroup, "ChainNumber", EffectPriority(135), kSmallRate};
constexpr Font kCounter{
    {PlayerGeneralActionGroup, "ChainNumber", EffectPriority(136), kSmallRate}, 20, TextAlign::Centre};
constexpr Look kBurst{WeaponActionGroup, "SpeedBomb", EffectPriority(134), 8};
constexpr Look kBurstGlow{WeaponActionGroup, "SpeedBomb", EffectPriority(135), 8};
constexpr picture::Tint kSparkTint{106, 167, 249};
constexpr picture::Tint kBurstTint{80, 179, 255};
constexpr int kHitEffectPriority = EffectPriority(133);
constexpr int kLinkedFishPriority = EffectPriority(132);
constexpr int kFishScorePriority = PrizePriority(165);

// Sizes of the pictures at scale 1.
constexpr float kHitEffectRadius = 137;
constexpr float kThreadLength = 460;
constexpr float kSmallestEffect = 0.3F;
constexpr float kThreadWidth = 0.5F;

// In the seat's frame.
constexpr float kFlashBannerY = -60;
constexpr float kChainAnchorY = -150;
constexpr float kReportY = -140;

// Must stay below kPullSlack. A fish moves only when it is more than 10 away, so a step of 4
// cannot carry it past its anchor.
constexpr float kPullPerTick = 4;
constexpr float kPullSlack = 10;
constexpr float kLabelTrail = 30;
constexpr int kOfflineLinks = 5;  // besides the carrier

// The spark stops one step short of its fish.
constexpr int kSparkSteps = 30;
constexpr int kOfflinePauseTicks = 50;
constexpr int kBurstTicks = 80;
constexpr int kCatchTicks = 20;
constexpr int kReportTicks = 50;
constexpr int kPaidTicks = 20;
constexpr int kDieStayTicks = 60;

ActionVector Direction(ActionVector from, ActionVector to) {
    // Two points in the same place have no direction; the zero vector avoids dividing by zero.
    // From (0, 0) to (3, 4) the result is (0.6, 0.8).
    constexpr float kNegligible = 1e-15F;
    const float length = (to - from).Length();
    return length > kNegligible ? (to - from) / length : ActionVector{};
}

float EffectScale(const FishClass& fish) {
    return std::max(fish.GetRadius() / kHitEffectRadius, kSmallestEffect);
}

Look HitEffect(const FishClass& fish) {
    return {FishEffectActionGroup, "Flash_Effect_Hit", kHitEffectPriority, EffectScale(fish)};
}

// The thread's picture points up from its position.
void SpanThread(Picture& thread, ActionVector from, ActionVector to) {
    const ActionVector span = to - from;
    // The 90 degrees make up for a picture that points up at angle 0. Length is a scale of the
    // picture's 460 units, so a span of 230 gives 0.5.
    thread.Place(from).TurnTo(picture::DirectionOf(span) + 90).Stretch(kThreadWidth, span.Length() / kThreadLength);
}

}  // namespace

// Just stores the fish; the chain takes it up in SetNextFishState. A full chain or an index
// outside the fish pool is refused, which also protects AddLink from writing past its array.
void FeverGameFlashFishClass::AssignFish(int player, int fish, int odds) {
    if (player != PlayerID) {
        REPORT_FAULT("[Error]fevergame::FeverGameFlashFishClass::AssignFish() -> assign to wrong player");
    }
    if (FishNum == kMaxLinks || fish < 0 || fish >= kFishPoolSize) {
        REPORT_FAULT("[Error]");
        return;
    }
    if (m_nextFish != kNoFish) {
        REPORT_FAULT("[Error]");
    }
    m_nextFish = fish;
    m_nextOdds = odds;
    // The fish is held for this player at once, before the spark sets out.
    Fish[fish].FGHolded(PlayerID, m_type);
}

void FeverGameFlashFishClass::Begin(const FeverGameEntry& entry) {
    m_currentFish = FishID;
    m_nextFish = kNoFish;
    Fish[FishID].SetGameType(m_type);
    Link& carrier = AddLink(FishID, entry.posi);
    carrier.hitEffect = Picture(HitEffect(Fish[FishID]), entry.posi);

    BoardPosi = GetOffsetPosi(0, 0);
    // Puts the label on the carrier's edge, on the side that faces the seat. AddLink must have run
    // before this, because it sets the radius.
    m_labelOffset = Direction(entry.posi, BoardPosi) * carrier.radius;
    m_label = Picture(kLabel, entry.posi + m_labelOffset);
    m_label.SetBasePicture(kPictureAfterDigits).Upright();
    m_counter = Picture(kCounter, entry.posi + m_labelOffset, "1");
    m_counter.Upright();
    for (Picture& bubble : m_spark) {
        bubble = Picture(kBubble, entry.posi);
        bubble.Hide();
    }
    m_spark.back().Colour(kSparkTint).Glow();

    OpenBanner(TOOL_TITLE_FLASH, GetOffsetPosi(0, kFlashBannerY));
    MoveBanner(GetOffsetPosi(0, kFlashBannerY));
    GoToNextFish();
}

FeverGameFlashFishClass::Link& FeverGameFlashFishClass::AddLink(int fish, ActionVector threadStart) {
    // FishNum is both the number of links and the next free index, so it must be below kMaxLinks
    // here. It goes up when the spark starts, not when it arrives.
    Link& link = m_links[FishNum++];
    link.fish = fish;
    // Matches the hit effect as drawn, including its smallest size: a fish of radius 100 keeps
    // 100, one of radius 20 gets 0.3 * 137, about 41.
    link.radius = EffectScale(Fish[fish]) * kHitEffectRadius;
    link.thread = Picture(kThread, threadStart);
    link.thread.Stretch(0, 0).Colour(kSparkTint).Glow();
    return link;
}

void FeverGameFlashFishClass::GoToNextFish() {
    // This sound goes on through the wait. PickFish and AwaitFish stop it by SoundID before they
    // move on, and StartSpark then uses the same field for its own loop.
    SoundID = GameSoundPlay(sound::FlashCircle);
    if (NetworkTool::getInstance()) {
        GoTo(State::AwaitFish);
    } else {
        GoTo(State::PickFish, kOfflinePauseTicks);
    }
}

void FeverGameFlashFishClass::Tick() {
    ScriptedGame::Tick();
    // During Spark the label follows the spark instead, so it must not be set on the fish here.
    // The range tests rely on the order of the values in State.
    if (IsBetween(State::PickFish, State::AwaitFish) || CurrentState<State>() == State::Catch) {
        PlaceLabel(Fish[m_currentFish].GetPosition());
    }
    if (IsBetween(State::PickFish, State::Catch)) {
        PullChain();
    }
}

void FeverGameFlashFishClass::Step() {
    switch (CurrentState<State>()) {
        case State::PickFish:
            return PickFish();
        case State::AwaitFish:
            return AwaitFish();
        case State::Spark:
            return Spark();
        case State::Hit:
            return Hit();
        case State::Burst:
            return Burst();
        case State::Catch:
            return Catch();
        case State::AwaitCoins:
            return GoToIf(!AwaitsCoins(), State::Report);
        case State::Report:
            return Report();
        case State::Pay:
            return PayWhenBannerCloses(SystemScore, State::Done, kPaidTicks);
        case State::Done:
            return End();
    }
}

void FeverGameFlashFishClass::PickFish() {
    GameSoundStopLoop(SoundID);
    const auto fish = std::ranges::find_if(
        Fish, [](const FishClass& candidate) { return candidate.state == FishState::Swimming && !candidate.IsTool(); });
    // The chain starts with FishNum at 1 for the carrier, so five picks bring it to 6 and the
    // burst follows. It also follows when no suitable fish is swimming.
    if (FishNum > kOfflineLinks || fish == Fish.end()) {
        GoTo(State::Burst);
        return;
    }
    // Without a server the game adds up the score itself: a bet of 10 and odds of 20 add 200.
    SystemScore = ScoreSum(SystemScore, ScoreProduct(Bet, fish->kindOdds));
    AssignFish(PlayerID, fish->id, fish->kindOdds);
    SetNextFishState();
}

void FeverGameFlashFishClass::AwaitFish() {
    // A waiting fish comes before FinishFlag, so one that was assigned just ahead of the finish
    // still joins the chain.
    if (m_nextFish != kNoFish) {
        GameSoundStopLoop(SoundID);
        SetNextFishState();
    } else if (FinishFlag) {
        GameSoundStopLoop(SoundID);
        GoTo(State::Burst);
    }
}

void FeverGameFlashFishClass::SetNextFishState() {
    // m_currentFish is still the old end of the chain here, so the new thread starts there. Hit
    // moves it on.
    Link& link = AddLink(m_nextFish, Fish[m_currentFish].GetPosition());
    link.hitEffect = Picture(HitEffect(Fish[m_nextFish]));
    link.hitEffect.Hide().Pause();
    m_nextFish = kNoFish;
    TimeCount = 0;
    GoTo(State::Spark);
}

void FeverGameFlashFishClass::StartSpark() {
    for (Picture& bubble : m_spark) {
        bubble.Show();
    }
    // AddLink has already counted the fish the spark is heading for, so the first jump shows 2.
    m_counter.Print("%d", FishNum);
    GameSoundPlay(sound::FlashLine2);
    SoundID = GameSoundPlay(sound::FlashLine, true);
}

void FeverGameFlashFishClass::Spark() {
    if (++TimeCount == kSparkSteps) {
        GoTo(State::Hit);
        return;
    }
    if (TimeCount == 1) {
        StartSpark();
    }
    Link& link = Links().back();
    // Both positions are read anew each tick, because the fish may move while the spark travels.
    // At step 15 of 30 the spark is halfway between them.
    const ActionVector from = Fish[m_currentFish].GetPosition();
    const ActionVector to = Fish[link.fish].GetPosition();
    const ActionVector spark = from + (to - from) * static_cast<float>(TimeCount) / kSparkSteps;
    for (Picture& bubble : m_spark) {
        bubble.Place(spark);
    }
    SpanThread(link.thread, from, spark);
    // The negative length puts the label 30 behind the spark. The offset is kept after the hit, so
    // the label then hangs on the side the spark came from.
    m_labelOffset = Direction(from, to) * -kLabelTrail;
    PlaceLabel(spark);
}

void FeverGameFlashFishClass::Hit() {
    Link& link = Links().back();
    // The fish may be gone by the time the spark arrives. The link then stays in the list, but
    // m_currentFish does not change, and the next spark starts from the previous fish.
    if (Holds(link.fish)) {
        FishClass& fish = Fish[link.fish];
        fish.FGHoldedToHolded(link.fish, PlayerID, m_type, Bet, m_nextOdds, false);
        fish.SetPriority(kLinkedFishPriority);
        // From here on the chain moves the fish; Pull hands control back while the way is blocked.
        fish.SetCraftDriven(false);
        fish.SetDieStayTime(fish.dieStayTime / 2);
        link.hitEffect.Place(fish.GetPosition()).Show().Pause(false);
        m_currentFish = link.fish;
    }
    for (Picture& bubble : m_spark) {
        bubble.Hide();
    }
    GameSoundStopLoop(SoundID);
    GoToNextFish();
}

void FeverGameFlashFishClass::Burst() {
    const ActionVector at = Fish[m_currentFish].GetPosition();
    Picture::PlayOnce(kBurst, at).Colour(kBurstTint).SetExtraTicks(-1);
    Picture::PlayOnce(kBurstGlow, at).Colour(kBurstTint).SetExtraTicks(-1).Glow();
    GameSoundPlay(sound::FlashEnd);
    GoTo(State::Catch, kBurstTicks);
}

void FeverGameFlashFishClass::Catch() {
    // FishNum is not lowered, although each link is emptied here. The gone fish are added to
    // AddedNum instead, so that AwaitCoins does not wait for them.
    for (Link& link : Links()) {
        if (Holds(link.fish)) {
            FishClass& fish = Fish[link.fish];
            fish.HoldToGet(link.fish);
            fish.SetDieStayTime(kDieStayTicks);
            fish.SetScorePriority(kFishScorePriority);
        } else {
            ++AddedNum;  // a fish that is gone sends no coins to wait for
        }
        link = {};
    }
    m_label.Hide();
    m_counter.Hide();
    GoTo(State::AwaitCoins, kCatchTicks);
}

void FeverGameFlashFishClass::Report() {
    ReportOnBanner(GetOffsetPosi(0, kReportY), SystemScore);
    GoTo(State::Pay, kReportTicks);
}

void FeverGameFlashFishClass::PlaceLabel(ActionVector near) {
    m_label.Place(near + m_labelOffset);
    m_counter.Place(near + m_labelOffset);
}

void FeverGameFlashFishClass::PullChain() {
    const std::span<Link> links = Links();
    // Runs from the carrier outwards, so each fish is drawn to a neighbour that has already had
    // its move in this tick. The carrier has no earlier links and gets an empty span.
    for (std::size_t index = 0; index < links.size(); ++index) {
        if (Holds(links[index].fish) && Fish[links[index].fish].state == FishState::Held) {
            Pull(links[index], links.first(index));
        }
    }
}

void FeverGameFlashFishClass::Pull(Link& link, std::span<const Link> earlier) {
    FishClass& fish = Fish[link.fish];
    const ActionVector position = fish.GetPosition();
    const ActionVector anchor =
        earlier.empty() ? GetOffsetPosi(0, kChainAnchorY) : Fish[earlier.back().fish].GetPosition();
    // Placed before the fish moves, so the effect trails by one step. The blocking test for later
    // links measures against this position.
    link.hitEffect.Place(position);

    if ((anchor - position).Length() > kPullSlack) {
        // Two fish block when their circles overlap: radii of 50 and 60 at a distance of 100 do,
        // since 100 is less than 110. The fish then goes back to its own course and its thread is
        // hidden until the way is free.
        const bool blocked = std::ranges::any_of(earlier, [&](const Link& other) {
            return (other.hitEffect.Position() - position).Length() < other.radius + link.radius;
        });
        fish.SetCraftDriven(blocked);
        link.thread.Show(!blocked);
        if (!blocked) {
            const ActionVector next = position + Direction(position, anchor) * kPullPerTick;
            fish.SetPosition(next.x, next.y);
        }
    }
    // The carrier has no neighbour to be tied to, so its thread keeps the zero size from AddLink.
    // The fish's position is read again because it may just have moved.
    if (!earlier.empty() && link.thread.IsShown()) {
        SpanThread(link.thread, anchor, fish.GetPosition());
    }
}

void FeverGameFlashFishClass::Release() {
    for (Link& link : Links()) {
        // A game can be ended before Catch, so fish it still holds are ended here rather than left
        // held. Holds keeps this from touching a fish that is no longer this game's.
        if (Holds(link.fish)) {
            Fish[link.fish].End();
        }
        link = {};
    }
    m_label.Free();
    m_counter.Free();
    m_spark = {};
}

}  // namespace GAME_VARIANT
