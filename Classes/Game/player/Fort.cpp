// What a seat looks like: its fort, its panels and its name plate, and the shake of the fort.
#include "Classes/AppGame.h"
#include "Classes/Game/player.h"
#include "Classes/Game/player/SeatLooks.h"
#include "Classes/Game/scene/QuakeTable.h"
#include "platform/engine/ui/Widgets.h"

namespace GAME_VARIANT {
namespace {

constexpr int kAutoMarkerPriority = variant::kFortPriority - 1;
constexpr int kLockIconPriority = variant::kGunPriority + 1;
constexpr int kDebrisPriority = variant::kGunPriority + 3;
constexpr int kBetRimPriority = variant::kSeatPanelPriority + 1;
constexpr int kBetNumberPriority = variant::kSeatPanelPriority + 2;
constexpr int kButtonFramePriority = variant::kSeatPanelPriority + 6;
constexpr int kButtonPriority = variant::kSeatPanelPriority + 7;
// The gap above the bet buttons is used: BuildCreditPanel counts down from here, so its three
// pieces take +10, +9 and +8.
constexpr int kCreditPanelPriority = variant::kSeatPanelPriority + 10;
constexpr int kCreditPriority = variant::kSeatPanelPriority + 11;
constexpr int kNamePriority = variant::kNamePlatePriority + 1;

// As seen from a seat at angle 0. BuildFort turns it by the seat's angle, and the second marker
// takes the opposite x.
constexpr ActionVector kAutoMarkerOffset{-80, -6};
constexpr float kAutoMarkerScale = 0.9f;
constexpr float kAutoMarkerSpin = 6;
constexpr int kBetRimPicture = 2;
constexpr int kGlyphSpacing = 20;
// Leaves room for the main seat's bet buttons.
constexpr float kMainCreditShift = 30;
constexpr float kStartHintDistance = 150;
// The widest credit, printed first so that the number has all its glyphs before play.
constexpr int kWidestCredit = 99999999;

constexpr ActionVector kNameOffset{118, 12};
constexpr float kNameFontSize = 20;
// One unit wide, so that ShowName can use the text's width directly as the x scale.
constexpr morva::Size kNameBoxSize{1, 28};
constexpr morva::Color4B kNameBoxColor{0, 0, 0, 128};
// The anchor is the name's right end, so a longer name grows away from it and the end stays in
// place.
constexpr morva::Vec2 kRightAligned{1, 0.5f};
// The credit panel's picture, across, which a name beside it leaves clear with a margin.
constexpr float kCreditPanelWidth = 200;
constexpr float kNameMargin = 6;
constexpr ActionVector kVipOffset{141, -16};
constexpr float kVipScale = 0.68f;
constexpr int kVipBadgeCount = 9;

constexpr int kFirstDebrisAction = 13;
constexpr int kDebrisActionCount = 5;
constexpr int kDebrisPeriod = 6;

picture::Look FortLook(const char* action, int priority, float degrees, bool mirrored = false) {
    return {PlayerFortActionGroup, action, priority, 1, degrees, mirrored};
}

// One action holds several pictures in a row; basePicture picks the one that this copy shows.
int StartVariant(ActionVector at, const picture::Look& look, int basePicture) {
    const int handle = picture::Start(at, look);
    ktaction_vChangeBasePicIndex(handle, basePicture);
    return handle;
}

// Finds where the artwork places an action by starting it on a spare handle without giving a
// position, reading where it stands and freeing the handle again. PlayerFortActionGroup must be
// loaded by then.
ActionVector AuthoredPosition(const char* action, bool mirrored) {
    const int probe = ktaction_iUse(ActionPool::Low);
    ktaction_iActive(probe, PlayerFortActionGroup, action, mirrored, 0, EndType::Loop, 1);
    const ActionVector position = picture::PositionOf(probe);
    ktaction_iFree(probe);
    return position;
}

ActionVector AuthoredOffset(const char* action, bool mirrored = false) {
    // The artwork places the parts around a fort of its own, so the difference is what carries
    // over to a seat. With FortBase at (100, 100) and a part at (140, 90) the offset is (40, -10).
    // The fort is taken unmirrored even for a mirrored part, to keep one common origin.
    return AuthoredPosition(action, mirrored) - AuthoredPosition("FortBase", false);
}

// The same side of the screen for every seat, however the seat is turned.
ActionVector ScreenSidePoint(const PlayerClass& seat, ActionVector offset) {
    // A seat across the table is turned by 180 degrees against the viewer, which would swap left
    // and right. Negating x first cancels that: 40 becomes -40, and the turn makes it 40 again.
    // The y is left alone, so the point still lies on the seat's own side of its edge.
    return seat.OffsetPoint(seat.angle == UprightAngle() ? offset.x : -offset.x, offset.y);
}

ActionVector CreditPanelPoint(const PlayerClass& seat, const char* action) {
    ActionVector offset = AuthoredOffset(action);
    if (seat.isMainPlayer) {
        // Added before the point is turned, so the panel moves along the viewer's x axis.
        offset.x += kMainCreditShift;
    }
    return ScreenSidePoint(seat, offset);
}

ActionVector NameSidePoint(const PlayerClass& seat, ActionVector offset) {
    // The name stands on the other side of the fort from a positive authored x, hence the minus:
    // 118 is a distance to the viewer's left.
    return ScreenSidePoint(seat, {-offset.x, offset.y});
}

// In pixels, from the name's right end to the edge of the screen, or to the credit panel of a seat on the same edge
// that stands in the way, whichever is nearer.
float NameRoom(const PlayerClass& seat) {
    const float x = NameSidePoint(seat, kNameOffset).x;
    const float way = UprightAngle() == 0 ? -1.0f : 1.0f;  // in which the name runs from its right end, across
    // Starts with the distance to the screen edge that the name runs towards; the loop can only
    // shorten it.
    float room = way < 0 ? x : picture::kScreenWidth - x;
    for (const auto& other : Player) {
        // Seats are matched by their fixed places in PlayerInfo, because posY moves during an
        // earthquake.
        if (other && other.get() != &seat && PlayerInfo[other->playerID].y == PlayerInfo[seat.playerID].y) {
            // Positive only for a panel that lies in the name's way. With the name's end at x 700,
            // running left, and a panel centred at 478, ahead is 222; half the panel leaves 122
            // and the margin 116. A panel at 900 gives -200 and is ignored.
            const float ahead = way * (CreditPanelPoint(*other, "ScoreUI").x - x);
            if (ahead > 0) {
                // A panel that already reaches past the name's end leaves no room rather than a
                // negative width.
                room = std::min(room, std::max(ahead - kCreditPanelWidth / 2, 0.0f));
            }
        }
    }
    return std::max(room - kNameMargin, 0.0f);
}

morva::Vec2 NamePosition(const PlayerClass& seat) {
    const ActionVector at = NameSidePoint(seat, kNameOffset);
    // Nodes measure y upwards from the bottom of the screen, the actions downwards from the top.
    return {at.x, picture::kScreenHeight - at.y};
}

void AddNameNode(const std::shared_ptr<morva::Node>& node, morva::Vec2 position, int order) {
    node->setAnchorPoint(kRightAligned);
    node->setPosition(position);
    node->setRotation(UprightAngle());
    GameLayer->addChild(node, order);
}

// How far a box must move, up or down, to lie within the screen's height.
float ShiftIntoScreen(const morva::Rect& box) {
    const float height = picture::kScreenHeight;
    // A box that starts at -5 moves up by 5, one that ends 8 above the top moves by -8, and one
    // inside by 0. When a box sticks out at both ends, the bottom is the one put right.
    return box.y < 0 ? -box.y : std::min(height - (box.y + box.height), 0.0f);
}

}  // namespace

ActionVector AuthoredPoint(const PlayerClass& seat, const char* action, bool mirrored) {
    const ActionVector offset = AuthoredOffset(action, mirrored);
    // Turns with the seat, unlike ScreenSidePoint, so a part authored to the right of the fort
    // lies to the left of one turned by 180 degrees.
    return seat.OffsetPoint(offset.x, offset.y);
}

PlayerClass::~PlayerClass() {
    // The nodes are children of GameLayer and would stay on screen after the seat is gone.
    // BuildNamePlate makes both together, so one test covers both, and a seat without a name plate
    // has neither.
    if (nameBox) {
        nameBox->removeFromParent();
        nameLabel->removeFromParent();
    }
}

void PlayerClass::BuildFort() {
    const ActionVector fort{posX, posY};
    // The base is drawn as two mirrored halves, which PauseFort and PlaceFort treat alike.
    hFortBase = {picture::Start(fort, FortLook("FortBase", variant::kFortPriority, angle)),
                 picture::Start(fort, FortLook("FortBase", variant::kFortPriority, angle, true))};
    // The fort rests until WakeFort runs it, so the handles of both halves must exist by now.
    PauseFort(true);

    const ActionVector markerOffset = VRotate2D(angle, kAutoMarkerOffset);
    // Kept because PlaceFort needs it again at each move of an earthquake.
    autoEffectOffsetX = markerOffset.x;
    autoEffectOffsetY = markerOffset.y;
    for (const bool first : {true, false}) {
        int& marker = hAutoEffect[first ? 0 : 1];
        marker = picture::Start(
            fort, {PlayerFortActionGroup, "FortEffect", kAutoMarkerPriority, kAutoMarkerScale, angle, first});
        // The markers mirror each other, so they also spin in opposite directions.
        picture::Spin(marker, first ? kAutoMarkerSpin : -kAutoMarkerSpin);
    }

    hMagazine = picture::Start(fort, FortLook("Magazine", variant::kMagazinePriority, angle));
    hGun = picture::Start(fort, FortLook(GunInfo[0].idleAction, variant::kGunPriority, angle));
    hPlayerNumber = StartVariant(AuthoredPoint(*this, "PlayerNumber"),
                                 FortLook("PlayerNumber", variant::kNamePlatePriority, UprightAngle()), playerID);
    ktaction_vSetShow(hPlayerNumber, false);
    hLockIcon = picture::Start(fort, FortLook("Lock_Icon", kLockIconPriority, angle));
    ktaction_vSetShow(hLockIcon, false);
    // The markers were started at the fort's centre; this moves them out to its sides. At angle 0
    // they end up at x -80 and +80 from the fort, both at y -6.
    PlaceFort();
}

void PlayerClass::BuildBetPanel() {
    const ActionVector panel = AuthoredPoint(*this, "BetUI");
    hBetUI = picture::Start(panel, FortLook("BetUI", variant::kSeatPanelPriority, angle));
    for (const bool mirrored : {false, true}) {
        StartVariant(panel, FortLook("BetUI", kBetRimPriority, angle, mirrored), kBetRimPicture);
    }
    hBet = picture::StartText(AuthoredPoint(*this, "BetNumber"),
                              FortLook("BetNumber", kBetNumberPriority, UprightAngle()), kGlyphSpacing);
    ktaction_vPrintf(hBet, "%d", bet);
    PlayerSetActHandleColor(playerID, hBet);
}

// The action holds the frame, then an add and a subtract button in each seat's colour.
void PlayerClass::BuildBetButtons() {
    for (const int side : {0, 1}) {
        const bool mirrored = side == 1;
        const ActionVector at = AuthoredPoint(*this, "BetButton", mirrored);
        hBetButton[side] = picture::Start(at, FortLook("BetButton", kButtonFramePriority, angle, mirrored));
        // Picture 0 is the frame, so seat 0 uses pictures 1 and 2 and seat 3 uses 7 and 8. The
        // array holds the two frames first, and the subtract button must follow the add button
        // directly.
        hBetButton[kAddButton + side] =
            StartVariant(at, FortLook("BetButton", kButtonPriority, angle, mirrored), 2 * playerID + 1 + side);
    }
}

void PlayerClass::BuildStartHints() {
    const ActionVector at = OffsetPoint(0, -kStartHintDistance);
    const picture::Look look{LanguageActionGroup, "MainPlayerHint", kNamePriority, 1, UprightAngle()};
    // The handles are shared globals, because the hints go away in Fire and not with the fort.
    MainPlayerHint_1 = StartVariant(at, look, 0);
    MainPlayerHint_2 = StartVariant(at, look, 1);
}

// The action holds the rim, the plate, and then a backing in each seat's colour.
void PlayerClass::BuildCreditPanel() {
    const ActionVector panel = CreditPanelPoint(*this, "ScoreUI");
    // Seat 0 takes picture 2 as its backing and seat 3 picture 5.
    const std::array pictures{0, 1, playerID + 2};
    for (int piece = 0; piece < std::ssize(pictures); ++piece) {
        // The priority falls with each piece, which layers rim, plate and backing in the order of
        // the list.
        hScoreUI[piece] =
            StartVariant(panel, FortLook("ScoreUI", kCreditPanelPriority - piece, UprightAngle()), pictures[piece]);
    }
    hCredit =
        picture::StartText(CreditPanelPoint(*this, "ScoreNumber"),
                           FortLook("ScoreNumber", kCreditPriority, UprightAngle()), kGlyphSpacing, TextAlign::Right);
    ActionSetMoneySymbolFlag(hCredit, true);
    ktaction_vPrintf(hCredit, "%d", kWidestCredit);
    ktaction_vPrintf(hCredit, "%8d", credit);
}

void PlayerClass::BuildNamePlate() {
    const auto box = morva::ui::Panel::create();
    box->setContentSize(kNameBoxSize);
    box->setBackgroundColor(kNameBoxColor);
    nameBox = box;
    nameLabel = morva::Label::createWithSystemFont("", "Arial", kNameFontSize);
    AddNameNode(nameBox, NamePosition(*this), variant::kNamePlatePriority);
    AddNameNode(nameLabel, NamePosition(*this), kNamePriority);

    hVipLv = picture::Start(NameSidePoint(*this, kVipOffset),
                            {PlayerGeneralActionGroup, "VipLv", kNamePriority, kVipScale, UprightAngle()});
    ActionSetSysEnable(hVipLv, false);
    // Must come last, since it touches the label, the box and the badge.
    HideName();
}

void PlayerClass::ShowName(const std::string& name, int vipLevel) {
    // Fitted anew for each name, as the room depends on which other seats exist at the moment.
    nameLabel->setStringWithin(name, NameRoom(*this));
    // Marks stacked over or under a name's letters would reach past the screen's edge, where a seat's name stands:
    // such a name moves in, and its backing and its badge stand by its letters, wherever the marks put the middle of
    // its size. Other names keep their place.
    const morva::Vec2 position = NamePosition(*this);
    // The label goes back to its normal place before it is measured; otherwise the shift of the
    // previous name would be counted into this one.
    nameLabel->setPosition(position);
    const float shift = nameLabel->hasMarksBeyondLines() ? ShiftIntoScreen(nameLabel->getBoundingBox()) : 0;
    nameLabel->setPosition(position.x, position.y + shift);
    const float upright = UprightAngle() == 0 ? 1.0f : -1.0f;  // whether the name's up is the screen's
    // The raise of the letters is measured along the name's own up, so it changes sign when the
    // name is turned by 180 degrees, while shift is already in screen terms.
    const float lettersShift = shift + upright * nameLabel->getLinesRaise();
    nameBox->setPosition(position.x, position.y + lettersShift);
    const ActionVector badge = NameSidePoint(*this, kVipOffset);
    // Minus, because the badge is an action and its y grows downwards, against that of the box
    // above.
    ktaction_vSetXY(hVipLv, badge.x, badge.y - lettersShift);
    nameBox->setScaleX(nameLabel->getContentSize().width);
    nameBox->setVisible(true);
    // Levels beyond the badges wrap round: 8 shows picture 8, 9 shows 0 and 10 shows 1. A negative
    // level counts as 0, since its remainder would be negative.
    ktaction_vChangeBasePicIndex(hVipLv, std::max(vipLevel, 0) % kVipBadgeCount);
    ktaction_vSetShow(hVipLv, true);
}

void PlayerClass::HideName() {
    nameLabel->setString("");
    nameBox->setVisible(false);
    ktaction_vSetShow(hVipLv, false);
}

void PlayerClass::WakeFort(int ticks) {
    PauseFort(false);
    // Set, not added to: a shot while the fort still runs starts the wait over.
    fortIdleTimer = ticks;
}

void PlayerClass::PauseFort(bool pause) const {
    for (const int half : hFortBase) {
        ktaction_vPause(half, pause);
    }
}

void PlayerClass::RestorePlace() {
    const SeatPlace& place = PlayerInfo[playerID];
    posX = place.x;
    posY = place.y;
    angle = static_cast<float>(place.angle);
}

// Moves just the fort, magazine, gun and markers. The bet and credit panels and the name stay
// where they were built, even in an earthquake.
void PlayerClass::PlaceFort() const {
    for (const int part : {hFortBase[0], hFortBase[1], hMagazine, hGun}) {
        ktaction_vSetXY(part, posX, posY);
    }
    ktaction_vSetXY(hAutoEffect[0], posX + autoEffectOffsetX, posY + autoEffectOffsetY);
    ktaction_vSetXY(hAutoEffect[1], posX - autoEffectOffsetX, posY + autoEffectOffsetY);
}

void PlayerClass::EarthquakeActive(float strength) {
    quakeStrength = strength;
    quakeStep = 0;
    // An earthquake may start while another still runs. Going back to the seat first keeps the
    // moves of the old one from being added to the new.
    RestorePlace();
}

void PlayerClass::EarthquakeProcess() {
    // At the end of the table no earthquake is running, and the fort is left alone.
    if (quakeStep >= SceneQuakeTotal) {
        return;
    }
    const QuakeMove move = SceneQuakePos[quakeStep];
    // The table holds steps, not positions, so the moves add up in posX and posY from tick to
    // tick.
    posX += move.x * quakeStrength;
    posY += move.y * quakeStrength;
    // Debris falls at steps 0, 6, 12 and so on, in the first half of the earthquake.
    if (quakeStep % kDebrisPeriod == 0 && quakeStep < SceneQuakeTotal / 2) {
        const int debris = ktaction_iUse(ActionPool::Low);
        ktaction_iActiveXY(debris, posX, posY, PlayerFortActionGroup,
                           kFirstDebrisAction + GetRandomNumber(0, kDebrisActionCount - 1), false, kDebrisPriority,
                           EndType::Free, 1);
        ktaction_vSetRotate(debris, angle);
    }
    if (++quakeStep == SceneQuakeTotal) {
        // Takes away whatever the summed moves left over. It has to come before PlaceFort, so that
        // the last step draws the fort exactly at its seat.
        RestorePlace();
    }
    PlaceFort();
}

}  // namespace GAME_VARIANT
