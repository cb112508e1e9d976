// The pictures of the bonus games of the carrier fish and the crabs, and of the flame storm. Titles, scoreboards and
// fonts are among the rewards.
#include <string>

#include "desktop/sample/content/BonusArt.h"
#include "desktop/sample/content/Modules.h"

namespace sample {
namespace {

using namespace bonus;

// PaintDrill relies on this number: its grooves move down 4 pixels a frame and lie 16 apart, so
// the fourth frame leads back into the first.
constexpr int kFrames = 4;

// Stays on the first picture for good.
void Rest(Action& action) {
    // The mark and the jump back sit in the same step, so that step repeats without end. It shows
    // picture 0, the default of a step.
    action.Then({.commands = {LoopMark(0), LoopBack()}});
}

void AddVortex(Group& games) {
    Canvas whirl(300, 300);
    whirl.Glow(whirl.Centre(), 150, Rgb(0x0B3C7A));
    for (int arm = 0; arm < 5; ++arm) {
        // The angle drops by 2 degrees for each pixel outwards, which curls the arm: from 6 to 140
        // it turns by 268 degrees. The five arms start 72 degrees apart.
        const auto at = [&](float distance) {
            return whirl.Centre() + Polar(distance, static_cast<float>(arm * 72) - distance * 2);
        };
        for (float distance = 6; distance < 140; distance += 2) {
            // The product makes an arm thickest halfway out, about 10 pixels at distance 70, and
            // thin at both ends.
            whirl.Line(at(distance), at(distance + 2), 2 + (140 - distance) * distance / 600,
                       kWhite.Mixed(Rgb(0x2FA8F0), distance / 140));
        }
    }
    games.Add("Vortex_SuckEffect").Picture(whirl);
}

void AddFlashCage(Group& fishEffects) {
    const auto cage = [](int frame) {
        Canvas canvas = Lightning(137, frame);
        return canvas.Ring(canvas.Centre(), 130, 6, kSpark);
    };
    fishEffects.Add("Flash_Effect_Hit").Additive().Pictures(kFrames, cage).Cycle(3);
}

// A crab that carries a tool on its back, pointing up.
Canvas ArmedCrab(Color shell, void (*paintTool)(Canvas&, int frame), int frame) {
    // The tools are painted at fixed places around x = 65, the middle of this canvas. Another
    // canvas size would move the crab but not its tool.
    Canvas canvas(130, 180);
    PaintCrab(canvas, canvas.Centre(), 120, shell, static_cast<float>(frame % 2 * 4));
    // The tool comes last so that it lies on top of the shell.
    paintTool(canvas, frame);
    return canvas;
}

void PaintEmitter(Canvas& canvas, int frame) {
    canvas.Rectangle({54, 26}, 22, 70, Paint::Linear({54, 0}, kSteel.Lighter(0.5F), {76, 0}, kSteel.Darker(0.5F)), 6);
    // The coils lie at 66, 51 and 36, so the white one climbs towards the tip in frames 0 to 2. In
    // frame 3 none is lit.
    for (int coil = 0; coil < 3; ++coil) {
        canvas.Rectangle({50, static_cast<float>(66 - coil * 15)}, 30, 7, coil == frame ? kWhite : kSpark, 3);
    }
}

void PaintDrill(Canvas& canvas, int frame) {
    canvas.Polygon({{65, 4}, {86, 84}, {44, 84}}, Paint::Linear({44, 0}, kWhite, {86, 0}, kSteel.Darker(0.5F)));
    for (int y = 22 + frame * 4; y < 80; y += 16) {
        const auto down = static_cast<float>(y);
        // The divisor 4 roughly follows the slant of the cone, which widens by 21 on each side
        // over a height of 80, so the grooves end near its edges.
        canvas.Line({65 - (down - 4) / 4, down + 3}, {65 + (down - 8) / 4, down - 3}, 3, kSteel.Darker(0.6F));
    }
}

void AddCrabGuns(Group& games) {
    const auto laser = [](int frame) { return ArmedCrab(Rgb(0x8E5BE8), PaintEmitter, frame); };
    const auto drill = [](int frame) { return ArmedCrab(Rgb(0xF0A020), PaintDrill, frame); };
    // The three laser actions share the same pictures and differ only in the number given to
    // Cycle.
    games.Add("Laser_Popout").Pictures(kFrames, laser).Cycle(4);
    games.Add("Laser_Idle").Pictures(kFrames, laser).Cycle(8);
    games.Add("Laser_Fire").Pictures(kFrames, laser).Cycle(1);
    games.Add("Drill_Popout").Pictures(kFrames, drill).Cycle(4);
    games.Add("Drill_Idle").Pictures(kFrames, drill).Cycle(2);

    // Painted at a quarter of its size, and white for the seat's colour.
    Canvas range(40, 320);
    range.Fill(kWhite.WithAlpha(45)).Rectangle({}, 1, 320, kWhite).Rectangle({39, 0}, 1, 320, kWhite);
    // The anchor in the middle of the lower edge makes the strip reach upwards from the position.
    // Scaled, it is 160 wide and 1280 long.
    games.Add("Laser_Range").PictureAt({20, 320}, range).Then({.commands = {Scale(4, 4)}});

    Action& charge = games.Add("Laser_Effect").Additive();
    for (int frame = 0; frame < kFrames; ++frame) {
        // In the picture of the armed crab the emitter's top lies 90 - 26 = 64 above the centre,
        // so this offset sets the glow at its tip.
        PictureOffset(charge, {0, -66}, Lightning(34, frame));
    }
    charge.Cycle(3);
}

Canvas StormGun(bool firing) {
    Canvas canvas(130, 220);
    const Point centre = canvas.Centre();
    // The flash is painted before the barrel, which then covers its lower part.
    if (firing) {
        canvas.Star({65, 30}, 30, 12, 8, kGold).Glow({65, 30}, 30, kWhite);
    }
    // A shot pushes the barrel back by 10 pixels. Its lower end disappears under the star painted
    // afterwards.
    const float muzzle = firing ? 40 : 30;
    canvas.Rectangle({48, muzzle}, 34, 80, Paint::Linear({48, 0}, kFire, {82, 0}, kFire.Darker(0.7F)), 8);
    canvas.Rectangle({43, muzzle}, 44, 12, kGold, 5);
    canvas.Star(centre, 58, 40, 10, kFire.Darker(0.3F)).Circle(centre, 36, Paint::Radial(centre, 36, kGold, kFire));
    return canvas;
}

void AddStormGun(Group& games) {
    games.Add("Storm_Idle").Picture(StormGun(false));
    // The shot shows for 4 ticks, then Rest holds picture 0, the gun at rest.
    Rest(games.Add("Storm_Fire").Picture(StormGun(false)).Picture(StormGun(true)).Then({.picture = 1, .ticks = 4}));
    // The ring has 14 tongues, so it looks the same after 360 / 14 = 25.7 degrees. Four frames of
    // 6.4 degrees make 25.6, and the loop shows no jump.
    games.Add("FlameStorm_EFF_S")
        .Additive()
        .Pictures(kFrames, [](int frame) { return FlameRing(130, static_cast<float>(frame) * 6.4F); })
        .Cycle(4);
    games.Add("FlameStorm_EFF_L").Additive().Picture(FlameRing(130, 0)).Tween(24, 1, 1, 4, 1, 0);
    games.Add("FS_CntScoreBox").Picture(FlameRing(190, 0));

    const auto icon = [](int index) {
        Canvas canvas(40, 40);
        canvas.Star(canvas.Centre(), 20, 16, 12, kGold).Circle(canvas.Centre(), 15, kFire.Darker(0.4F));
        // The index counts from 0, so the eleven labels run from x1 to x11.
        return canvas.Text("x" + std::to_string(index + 1), canvas.Centre(), 15, kWhite, kBlack);
    };
    for (const char* name : {"FlameStorm_Icon", "FlameStorm_Icon_2"}) {
        games.Add(name).Pictures(11, icon);
    }
}

void AddStormTexts(Group& texts) {
    Action& titles = texts.Add("FlameStorm_Title");
    for (const char* word : {"FLAME", "STORM", "FLAME", "STORM"}) {
        PictureOffset(titles, {0, -125}, Caption(word, 60, Paint::Vertical(0, kGold, 60, kFire)));
    }

    // It starts 400 to the side of the seat and rolls onto it.
    Canvas halo(240, 240);
    halo.Ring(halo.Centre(), 108, 5, kGold);
    for (int ember = 0; ember < 12; ++ember) {
        halo.Star(halo.Centre() + Polar(108, static_cast<float>(ember * 30)), 11, 5, 4, kFire);
    }
    // The empty step shows the halo in place for one tick. The next moves it 25 * 16 = 400 to the
    // left, just the distance to the seat, and Rest keeps it there.
    Rest(texts.Add("FlameStorm_Info").Picture(halo).Then({}).Then({.repeat = 25, .dx = -16}));
}

}  // namespace

void AddBonusContent(Content& content) {
    Group& games = content.Rom("FeverGame.rom");
    AddVortex(games);
    // The cage is the one picture here that belongs to the effects of the fish and not to the
    // games' own group.
    AddFlashCage(content.Rom("FishEffect.rom"));
    AddCrabGuns(games);
    AddStormGun(games);
    AddStormTexts(content.LocalizedRom("LanguageUI.rom"));
    AddWheel(content);
    AddBosses(content);
}

}  // namespace sample
