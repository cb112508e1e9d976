// FortUI.rom: the forts, guns and panels of the seats. A fort faces up.
#include <string>

#include "desktop/sample/content/Modules.h"
#include "desktop/sample/content/Shows.h"

namespace sample {
namespace {

// The actions that are found by number.
constexpr int kSpeedIdleAction = 0;
// With the count below, the debris takes the numbers 13 to 17.
constexpr int kFirstDebrisAction = 13;
constexpr int kDebrisActionCount = 5;
// Two carriers, and the kinds that can be locked.
constexpr int kLockIconCount = 23;

constexpr Color kViolet = Rgb(0xC060F0);

// An action's base position is its offset from the fort.
Action& AddAt(Group& group, const char* name, int dx, int dy) {
    // Only the offset matters to the callers: (166, -24) becomes the base (466, 276).
    constexpr int kFortOrigin = 300;
    return group.Add(name).Base(kFortOrigin + dx, kFortOrigin + dy);
}

// The right half. The game mirrors it for the left.
Canvas PaintFortHalf(int phase) {
    Canvas canvas(58, 84);
    // The hub lies on the left edge, so only the right halves of the circles are painted. AddFort
    // anchors the picture at this same point; if the two differ, the mirrored halves no longer
    // meet.
    const Point hub{0, 58};
    canvas.Circle(hub, 57, Shiny(kGold, 0, 110)).Circle(hub, 52, Shiny(kNavy.Lighter(0.15F), 0, 90));
    // The lamps stand at -78, -54, -30 and -6 degrees, and the one whose number is the phase is
    // white. Cycling through the four phases makes the light run.
    for (int lamp = 0; lamp < 4; ++lamp) {
        canvas.Circle(hub + Polar(45, -78 + 24.0F * lamp), 3.2F, lamp == phase ? kWhite : Rgb(0x38B8E8));
    }
    return canvas;
}

// The barrels move by the whole recoil and the body by half of it, so a recoil of 12 pushes them
// 12 and 6 pixels. The flash is painted first, so that the barrels cover its lower part.
Canvas PaintSpeedGun(float recoil, bool flash) {
    Canvas canvas(64, 150);
    if (flash) {
        canvas.Glow({32, 24}, 26, Rgb(0xFFD060)).Star({32, 24}, 22, 7, 6, Rgb(0xFFF6C8));
    }
    // Barrels 13 wide at 18 and 33 leave a gap around 32, the x of the pivot in AddFort.
    for (const float left : {18.0F, 33.0F}) {
        canvas
            .Rectangle({left, 30 + recoil}, 13, 72,
                       Paint::Linear({left, 0}, kSteel.Lighter(0.7F), {left + 13, 0}, kSteel.Darker(0.4F)), 3)
            .Rectangle({left - 1, 26 + recoil}, 15, 11, Shiny(kGold, 26, 44), 3);
    }
    canvas.Rectangle({12, 70 + recoil / 2}, 40, 52, Shiny(Rgb(0xD83A34), 60, 125), 13)
        .Rectangle({12, 84 + recoil / 2}, 40, 5, kGold)
        .Circle({32, 104 + recoil / 2}, 7, Shiny(kGold, 96, 112));
    return canvas;
}

// The canvas has the size and middle line of the speed gun's, so one pivot serves both. Only the
// glow at the tip changes with the phase: its radius is 13 at phase 0 and 17 at phase 2.
Canvas PaintLockGun(int phase) {
    Canvas canvas(64, 150);
    canvas.Polygon({{27, 20}, {37, 20}, {46, 100}, {18, 100}}, Shiny(kSteel, 10, 120));
    for (const float top : {34.0F, 46.0F}) {
        canvas.Rectangle({19, top}, 26, 6, kViolet.Lighter(0.2F), 3);
    }
    canvas.Circle({32, 98}, 24, Shiny(kViolet.Darker(0.3F), 70, 125))
        .Glow({32, 17}, 13 + 2.0F * phase, kViolet.Lighter(0.3F))
        .Circle({32, 17}, 6, kWhite);
    return canvas;
}

Canvas PaintLockIcon(int index) {
    const Color colors[] = {Rgb(0x50E0C0), Rgb(0x70B0FF), Rgb(0xFF9040), Rgb(0xFFD84A), Rgb(0xFF6A8A)};
    Canvas canvas(44, 44);
    canvas.Circle({22, 22}, 20, kNavy).Ring({22, 22}, 20, 3, Rgb(0xFF4040));
    // There are five colours for 23 icons, so they repeat: icons 0, 5 and 10 look the same.
    return canvas.Draw(PaintFishSign(34, colors[index % std::size(colors)]), 5, 5);
}

void AddFort(Group& group) {
    Action& base = AddAt(group, "FortBase", 0, 0);
    for (int phase = 0; phase < 4; ++phase) {
        base.PictureAt({0, 58}, PaintFortHalf(phase));
    }
    base.Cycle(4);
    group.Add("Magazine")
        .Picture(Canvas(72, 72).Circle({36, 36}, 35, Shiny(kSteel, 0, 72)).Circle({36, 36}, 30, kNavy));
    group.Add("FortEffect")
        .Picture(Canvas(72, 72).Glow({36, 36}, 36, Rgb(0x40FFB0)).Star({36, 36}, 35, 22, 8, Rgb(0xA0FFD8, 210)));

    // Every gun picture is anchored here, near its lower end, so that changing between idle and
    // firing does not shift the gun.
    constexpr Point kPivot{32, 122};
    group.At(kSpeedIdleAction, "Speed_Idle").PictureAt(kPivot, PaintSpeedGun(0, false));
    // The recoil goes from 12 to 6 over two steps of 3 and 4 ticks, and the jump then brings back
    // the idle picture with none.
    group.Add("Speed_Fire")
        .PictureAt(kPivot, PaintSpeedGun(12, true))
        .PictureAt(kPivot, PaintSpeedGun(6, false))
        .Then({.picture = 0, .ticks = 3})
        .Then({.picture = 1, .ticks = 4, .commands = {JumpTo(kSpeedIdleAction)}});
    group.Add("Lock_Idle").PictureAt(kPivot, PaintLockGun(0)).PictureAt(kPivot, PaintLockGun(2)).Cycle(8);
    // Raise changes only the pictures that are already there, so it has to come after Pictures.
    Raise(group.Add("Lock_Icon").Pictures(kLockIconCount, PaintLockIcon), 36);

    for (int piece = 0; piece < kDebrisActionCount; ++piece) {
        Action& debris = group.At(kFirstDebrisAction + piece);
        debris.Picture(Canvas(16, 16).Star({8, 8}, 7, 4, 3 + piece % 2, kSteel, 25.0F * piece));
        for (int step = 0; step < 10; ++step) {
            // The five pieces spread sideways with a dx of -8, -4, 0, 4 and 8. Their dy runs from
            // -14 through 0 at step 7 to 4 at the last step, so the path bends like that of
            // something thrown.
            debris.Then({.ticks = 2, .dx = 4 * (piece - 2), .dy = 2 * step - 14});
        }
    }
    AddAt(group, "AuxRocket", 60, -46)
        .Picture(Canvas(30, 44)
                     .Polygon({{15, 0}, {24, 16}, {6, 16}}, kViolet)
                     .Rectangle({3, 14}, 24, 30, Shiny(kSteel, 14, 44), 5));
}

Canvas PaintBetButton(Color color, bool plus) {
    Canvas canvas(44, 44);
    canvas.Circle({22, 22}, 17, Shiny(color.Darker(0.25F), 2, 42)).Line({14, 22}, {30, 22}, 5, kWhite);
    // The minus is the button without the upright stroke.
    return plus ? canvas.Line({22, 14}, {22, 30}, 5, kWhite) : canvas;
}

void AddPanels(Group& group) {
    const Canvas betPlate = Canvas(96, 30).Rectangle({0, 0}, 96, 30, kNavy.Darker(0.4F), 10);
    AddAt(group, "BetUI", 0, 9)
        .Picture(betPlate)
        .Picture(betPlate)
        .PictureAt({-42, 16}, Canvas(8, 32).Rectangle({0, 0}, 8, 32, Shiny(kGold, 0, 32), 4));
    AddAt(group, "BetNumber", 0, 9).Digits(24, kWhite);

    // A button lies beside its anchor, so that the mirrored one lies on the other side of the fort.
    constexpr Point kButtonAnchor{-58, 22};
    // This reference, and those to the credit and the numbers, are used after more actions have
    // been added, so they rely on the group not moving its actions as it grows.
    Action& buttons = AddAt(group, "BetButton", 0, -2);
    buttons.PictureAt(kButtonAnchor, Canvas(44, 44).Circle({22, 22}, 21, Shiny(kGold, 0, 44)));
    Action& credit = AddAt(group, "ScoreUI", 166, -24);
    credit.Picture(Canvas(200, 36).Draw(PaintCoin(26), 5, 5))
        .Picture(Canvas(200, 36).Rectangle({2, 2}, 196, 32, Paint::Vertical(0, kBlack, 36, kNavy), 16));
    Action& numbers = AddAt(group, "PlayerNumber", -52, -44);
    // The order of the pictures is a rule to keep. For a seat counted from 0, the buttons' plus is
    // picture 1 + 2 * seat and the minus follows it, the credit plate is 2 + seat, and the number
    // is the seat itself. The label adds one first, so it reads 1 to 4.
    for (int seat = 0; const Color color : kSeatColors) {
        buttons.PictureAt(kButtonAnchor, PaintBetButton(color, true))
            .PictureAt(kButtonAnchor, PaintBetButton(color, false));
        credit.Picture(Canvas(200, 36).Rectangle({0, 0}, 200, 36, Shiny(color, 0, 36), 18));
        numbers.Picture(Canvas(26, 26)
                            .Circle({13, 13}, 12.5F, color)
                            .Circle({13, 13}, 10.5F, kNavy)
                            .Text(std::to_string(++seat), {13, 13}, 15, kWhite));
    }
    Action& digits = AddAt(group, "ScoreNumber", 244, -24).Digits(26, kGold);
    // The separator is half as wide as a digit, and is drawn where a whole one would be.
    digits.Record().pictures.back().anchorX += 5;
}

}  // namespace

void AddSeatContent(Content& content) {
    Group& group = content.Rom("FortUI.rom");
    AddFort(group);
    AddPanels(group);

    // Plate and arrow are painted on canvases of one size, so that they line up without offsets of
    // their own. The two tweens swell to 1.1 and return to 1, so the hint can repeat without a
    // jerk.
    const auto hint = [](int picture) {
        Canvas canvas(200, 76);
        return picture == 0 ? canvas.Draw(Plate(200, 44, kNavy.Lighter(0.2F), "Your seat"), 0, 0)
                            : canvas.Polygon({{84, 50}, {116, 50}, {100, 74}}, Shiny(kGold, 50, 80));
    };
    content.LocalizedRom("LanguageUI.rom")
        .Add("MainPlayerHint")
        .Pictures(2, hint)
        .Tween(8, 3, 1, 1.1F, 1, 1)
        .Tween(8, 3, 1.1F, 1, 1, 1);
}

}  // namespace sample
