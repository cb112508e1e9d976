/*
 * Fills groups with the moving lights, sprays and masks around fish, and with the pictures of the
 * boss attacks. Round lights are painted on a canvas in pixels, by Orb and by Flare on top of it,
 * while freer shapes go through a Sketch, which Add renders and places by its origin. An action
 * gets its picture first and the Tween, Cycle or Then calls that move it afterwards.
 * AddBossAttacks fetches its groups from Content; the other public functions fill a group handed
 * in by the caller.
 */
#include "desktop/sample/content/fish/Effects.h"

#include <algorithm>

#include "desktop/sample/content/fish/Creatures.h"
#include "desktop/sample/content/fish/Kings.h"

namespace sample {
namespace {

constexpr Color kGold = Rgb(0xFFCF3F);
constexpr Color kFire = Rgb(0xFF6A1A);
constexpr Color kLanternLight = Rgb(0x8CF6E8);
constexpr Color kSwampGreen = Rgb(0x7BE05A);

// The origin goes along with the canvas, so pictures of different extent still line up on the
// sketch's zero point.
void Add(Action& action, const Sketch& sketch) {
    const Drawing drawing = sketch.Render();
    action.PictureAt(drawing.origin, drawing.canvas);
}

Canvas Orb(int size, Color color) {
    Canvas canvas(size, size);
    const float radius = canvas.Centre().x;
    canvas.Glow(canvas.Centre(), radius, color).Glow(canvas.Centre(), radius * 0.8F, color);
    return canvas.Glow(canvas.Centre(), radius * 0.5F, color.Lighter(0.85F));
}

Canvas Flare(int size, Color color) {
    Canvas canvas = Orb(size, color.WithAlpha(150));
    const float radius = canvas.Centre().x;
    return canvas.Star(canvas.Centre(), radius, radius / 5, 12,
                       Paint::Radial(canvas.Centre(), radius, kWhite, color.WithAlpha(40)));
}

// Grows from a quarter of the final scale while it fades to a tenth. Attack_Bomb, with 5, goes
// from 1.25 to 5, so its 256 pixels end up 1280 wide.
void AddBurst(Group& group, const char* name, int size, Color color, float toScale) {
    group.Add(name).Additive().Picture(Flare(size, color)).Tween(15, 2, toScale / 4, toScale, 1, 0.1F);
}

// The second tween retraces the first, so the swelling can loop without a jump.
void AddGlow(Group& group, const char* name, int size, Color color) {
    group.Add(name).Picture(Orb(size, color)).Tween(6, 2, 0.9F, 1.05F, 1, 1).Tween(6, 2, 1.05F, 0.9F, 1, 1);
}

void AddCoinSpray(Group& group) {
    constexpr int kFrames = 12;
    constexpr int kCoins = 21;
    constexpr float kGoldenAngle = 137.5F;

    Action& spray = group.Add("SprayCoin_Eff");
    for (int frame = 0; frame < kFrames; ++frame) {
        const float share = static_cast<float>(frame + 1) / kFrames;
        Sketch sketch(1);
        sketch.Glow({}, 40 + 60 * share, kGold.WithAlpha(static_cast<std::uint8_t>(230 * (1 - share))));
        for (int coin = 0; coin < kCoins; ++coin) {
            const auto index = static_cast<float>(coin);
            // Coins shoot out and slow down: `share * (2 - share)` is 0.75 at half time and 1 at
            // the end, where coin 0 is 50 and coin 20 is 130 from the centre. Turning by the
            // golden angle keeps them from lining up in spokes.
            const Point at = Polar((50 + 4 * index) * share * (2 - share), kGoldenAngle * index);
            // Swings between 3 and 11 against a fixed height of 11, which looks like spinning;
            // `index / 5` puts the coins out of step.
            const float width = 7 + 4 * Wave(2 * share + index / 5);
            sketch.Inked(Oval(at, width, 11), kGold).Flat(Oval(at, width * 0.6F, 7), kGold.Lighter(0.5F));
        }
        Add(spray, sketch);
        // Picture number and frame agree because the action starts empty and Add puts in one
        // picture per frame. Opacity holds at 1 up to frame 7, then goes 0.95, 0.7, 0.45 and 0.2.
        spray.Then({.picture = frame, .ticks = 3, .commands = {Opacity(std::min(1.0F, 3.2F - 3 * share))}});
    }
}

void AddVortex(Group& group) {
    constexpr Color kWater = Rgb(0x6FE8FF, 190);
    Sketch sketch(1);
    for (int arm = 0; arm < 6; ++arm) {
        const float degrees = 60 * static_cast<float>(arm);
        const Outline swirl{Polar(70, degrees), Polar(100, degrees - 35), Polar(122, degrees - 75),
                            Polar(134, degrees - 115)};
        sketch.Stroke(swirl, 20, 2, kWater).Stroke(swirl, 7, 1, kWhite);
    }
    Add(group.Add("Vortex_Effect"), sketch);
}

void AddFlashRing(Group& group) {
    constexpr int kFrames = 4;
    constexpr int kCorners = 22;
    Action& ring = group.Add("Flash_Effect_Noraml");
    for (int frame = 0; frame < kFrames; ++frame) {
        const auto corner = [&](int index) {
            // The modulo gives corner 22 the radius of corner 0, which closes the ring. Jitter
            // runs from 0 to 3, a radius of 116 to 149, and a new frame moves it on by one: corner
            // 0 goes 116, 127, 138, 149.
            const auto jitter = static_cast<float>((index % kCorners * 7 + frame * 5) % 4);
            return Polar(116 + 11 * jitter, 360 * static_cast<float>(index) / kCorners);
        };
        Sketch sketch(1);
        sketch.Glow({}, 150, Rgb(0xFFF27A, 70));
        for (int index = 0; index < kCorners; ++index) {
            sketch.Stroke({corner(index), corner(index + 1)}, 15, 15, Rgb(0xFFD21E, 150));
            sketch.Stroke({corner(index), corner(index + 1)}, 5, 5, kWhite);
        }
        Add(ring, sketch);
    }
    ring.Cycle(4);
}

void AddTurtleAttack(Group& group) {
    Sketch shell(0.7F);
    king::TurtleShell(shell);
    Add(group.Add("Attack_Back"), shell);
    AddBurst(group, "Attack_BackShine", 256, kGold, 2);
    AddBurst(group, "Attack_Bomb", 256, kFire, 5);
}

void AddLanternAttack(Group& group) {
    group.Add("TessaroBall").Picture(Flare(200, kLanternLight));
    AddGlow(group, "TessaroBallEff", 260, kLanternLight.WithAlpha(140));
    Canvas ring(320, 320);
    // Ring paints into `ring` itself, so TessaroStandBy below gets the finished ring; this
    // statement has to stay first.
    group.Add("TessaroReady").Additive().Picture(ring.Ring(ring.Centre(), 148, 12, kLanternLight.WithAlpha(150)));
    group.Add("TessaroStandBy").Additive().Picture(ring).Tween(40, 2, 1.6F, 0.1F, 0.1F, 1);

    // A ray of 190 pixels that ends in a star at the origin.
    Sketch star(1);
    star.Stroke({{0, -190}, {0, 0}}, 2, 12, kLanternLight.WithAlpha(170)).Glow({}, 34, kWhite);
    Action& ray = group.Add("TessaroStar").Additive();
    Add(ray, star);
    ray.Tween(10, 2, 1, 1, 1, 0.1F);
}

// The crocodile starts beyond the right edge and crosses the screen.
void AddCrocAttack(Group& group) {
    constexpr int kSteps = 50;
    constexpr int kPixelsPerTick = -24;

    group.Add("TessaroBall").Picture(Flare(200, kSwampGreen));
    AddGlow(group, "TessaroEff", 260, kSwampGreen.WithAlpha(140));
    Action& attack = group.Add("TessaroAttack");
    for (const float gape : {0.0F, 1.0F}) {
        // A quarter turn, so that a head drawn towards positive y points left, the way the attack
        // moves.
        Sketch sketch(5, [](Point point) { return Point{-point.y, point.x}; });
        // Phases 0.25 and 0.75 are half a stroke apart, so the shut and the open picture show
        // opposite ends of the movement.
        creature::Crocodile(sketch, gape / 2 + 0.25F, gape);
        Add(attack, sketch);
    }
    for (int step = 0; step < kSteps; ++step) {
        attack.Then({.picture = step / 5 % 2, .repeat = 2, .dx = kPixelsPerTick, .commands = {Scale(2, 2)}});
    }
}

}  // namespace

void AddFishEffects(Group& group) {
    AddCoinSpray(group);
    AddVortex(group);
    AddFlashRing(group);
    AddBurst(group, "KingIcon_Effect", 256, kGold, 1.6F);
}

// Small, and stretched until it covers the screen from wherever the lantern swims.
void AddLanternMask(Group& group) {
    constexpr float kStretch = 8;
    constexpr Color kDark = Rgb(0x01030C);
    Canvas mask(256, 256);
    // Clear in the middle and fully dark at 46 pixels, which the stretch turns into 368; the sides
    // then lie 1024 from the centre.
    mask.Fill(Paint::Radial(mask.Centre(), 46, kDark.WithAlpha(0), kDark));
    group.Add("mask").Picture(mask).Then({.commands = {Scale(kStretch, kStretch)}});
}

void AddTentacleTarget(Group& group) {
    Canvas mark(128, 128);
    const Point centre = mark.Centre();
    mark.Ring(centre, 48, 5, kGold).Ring(centre, 28, 2.5F, kWhite);
    for (const float degrees : {0.0F, 90.0F, 180.0F, 270.0F}) {
        mark.Line(centre + Polar(36, degrees), centre + Polar(60, degrees), 5, kGold);
    }
    group.Add("target").Picture(mark);
}

void AddBossAttacks(Content& content) {
    AddTurtleAttack(content.Rom("25_DragonTurtle.rom"));
    AddGlow(content.Rom("24_FlameDragon.rom"), "Attack_Ball", 260, kFire);
    AddCrocAttack(content.Rom("27_KingCroc.rom"));
    AddLanternAttack(content.Rom("28_KingAngler.rom"));
}

}  // namespace sample
