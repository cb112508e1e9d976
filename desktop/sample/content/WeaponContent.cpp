// Weapon.rom. Bullets, fireballs and drills point down the picture; threads, beams and rockets point up.
#include "desktop/sample/content/Modules.h"
#include "desktop/sample/content/Shows.h"

namespace sample {
namespace {

constexpr Color kFlame = Rgb(0xFF7A1E);
constexpr Color kSpark = Rgb(0x9CDCFF);

constexpr int kThreadLength = 460;
constexpr int kBeamLength = 1300;
// Half the beam's width, and at the same time the radius and the spacing of its blocks, so a
// change here reshapes the picture and the blocks together.
constexpr int kBeamRadius = 60;
// The game nets at the beam's step 7 and ends it at step 26.
constexpr int kBeamOpeningSteps = 7;
constexpr int kBeamFullSteps = 14;
constexpr int kBeamClosingSteps = 7;

// The head sits at the canvas centre and the canvas is sized around it: radius 13 gives 52 by 104
// pixels with the head at {26, 52}. The glow of twice the radius then just reaches the sides, and
// the tail fades out towards the top edge.
Canvas PaintComet(int radius, Color color) {
    Canvas canvas(4 * radius, 8 * radius);
    const Point head = canvas.Centre();
    const auto size = static_cast<float>(radius);
    canvas
        .Polygon({{head.x, 0}, head + Point{size, 0}, head - Point{size, 0}},
                 Paint::Vertical(0, color.WithAlpha(0), head.y, color))
        .Glow(head, 2 * size, color)
        .Circle(head, size, Paint::Radial(head, size, kWhite, color.Lighter(0.3F)));
    return canvas;
}

// White, for the game to tint.
Canvas PaintNet() {
    // The knots reach 29 + 2.2 = 31.2 pixels from the centre, just inside the half width of 32; a
    // larger net needs a larger canvas.
    Canvas canvas(64, 64);
    const Point centre = canvas.Centre();
    canvas.Circle(centre, 29, kWhite.WithAlpha(36));
    for (int spoke = 0; spoke < 12; ++spoke) {
        const Point knot = centre + Polar(29, 30.0F * spoke);
        canvas.Line(centre, knot, 0.9F, kWhite).Circle(knot, 2.2F, kWhite);
    }
    for (const float radius : {10.0F, 19.5F, 29.0F}) {
        canvas.Ring(centre, radius, 1.1F, kWhite);
    }
    return canvas;
}

// Sizes follow the half width: for 120 the glow reaches 60, the star's points 54 and its notches
// 27. The white core of radius 30 goes on last, over the star.
Canvas PaintBlast(int size, Color color) {
    Canvas canvas(size, size);
    const Point centre = canvas.Centre();
    canvas.Glow(centre, centre.x, color)
        .Star(centre, centre.x * 0.9F, centre.x * 0.45F, 11,
              Paint::Radial(centre, centre.x, color.Lighter(0.7F), color.WithAlpha(90)))
        .Glow(centre, centre.x / 2, kWhite);
    return canvas;
}

Canvas PaintThread(int phase) {
    constexpr int kBends = 20;
    Canvas canvas(40, kThreadLength);
    const auto bend = [phase](int index) {
        // The sway is a fixed scramble from -9 to 9. Bend 1 gives -2, 3 and 8 for phases 0, 1 and
        // 2, which makes the thread flicker. Bends 0 and 20 stay at 0 to keep both ends on the
        // middle line. The 12 pixel stroke still fits, as 20 + 9 + 6 is 35 of 40.
        const int sway = index % kBends == 0 ? 0 : (index * 7 + phase * 5) % 19 - 9;
        return Point{20.0F + sway, static_cast<float>(index) * kThreadLength / kBends};
    };
    for (int index = 0; index < kBends; ++index) {
        canvas.Line(bend(index), bend(index + 1), 12, kWhite.WithAlpha(50))
            .Line(bend(index), bend(index + 1), 4, kWhite);
    }
    return canvas;
}

Canvas PaintBomb(int phase) {
    Canvas canvas(96, 96);
    canvas.Line({48, 20}, {60, 9}, 4, Rgb(0xC8A060))
        .Circle({48, 48}, 32, Paint::Radial({38, 38}, 44, Rgb(0x8A93A8), Rgb(0x14161E)))
        .Ring({48, 48}, 31, 3, Rgb(0xE03A30))
        .Glow({62, 9}, 9, kFlame)
        .Star({62, 9}, 6.0F + 2 * phase, 2.5F, 6, kGold.Lighter(0.5F), 30.0F * phase);
    return canvas;
}

Canvas PaintDrill(int phase, Color body) {
    Canvas canvas(44, 84);
    canvas.Polygon({{4, 34}, {40, 34}, {22, 83}}, Paint::Linear({4, 0}, kWhite, {40, 0}, kSteel.Darker(0.3F)));
    for (int groove = 0; groove < 3; ++groove) {
        // Grooves are 12 apart and a phase moves them by 4, so after three phases they have
        // reached their neighbours' places and Drill_Attack loops without a jump. The lowest, at
        // 38 + 24 + 8 = 70, is still above the tip at 83, which keeps `half` positive.
        const float y = 38.0F + 12 * groove + 4 * phase;
        const float half = (83 - y) * 0.32F;
        canvas.Line({22 - half, y}, {22 + half * 0.8F, y + 4}, 2, kNavy);
    }
    // Painted last to cover the cone's flat top at 34: the casing reaches down to 36.
    return canvas.Rectangle({5, 4}, 34, 32, Shiny(body, 0, 40), 9);
}

void AddBullets(Group& group) {
    group.Add("SpeedBullet").Picture(PaintComet(13, kGold));
    Burst(group.Add("SpeedBomb").Picture(PaintNet()), 36, 50);
    group.Add("Fireball_Bullet").Picture(PaintComet(17, kFlame));
    Burst(group.Add("Fireball_Explode").Picture(PaintBlast(120, kFlame)), 24, 8);

    for (const char* name : {"Lock_Thread", "FlashFish_Thread"}) {
        Action& thread = group.Add(name);
        for (int phase = 0; phase < 3; ++phase) {
            thread.PictureAt({20, kThreadLength}, PaintThread(phase));
        }
        thread.Cycle(2);
    }
    group.Add("FlashFish_Bubble")
        .Picture(Canvas(72, 72).Glow({36, 36}, 36, kWhite.WithAlpha(170)).Ring({36, 36}, 24, 2.5F, kWhite))
        .Tween(4, 2, 0.85F, 1.1F, 1, 0.7F);

    group.Add("AuxRocket")
        .Picture(Canvas(28, 72)
                     .Glow({14, 58}, 14, kFlame)
                     .Polygon({{14, 28}, {27, 54}, {1, 54}}, Rgb(0x8A2BE2))
                     .Ellipse({14, 28}, 8, 26, Shiny(kSteel, 0, 70)));
    Burst(group.Add("AuxRocket_LaunEff").Picture(PaintBlast(90, Rgb(0xB070FF))), 48, 1);
}

void AddCrabWeapons(Group& group) {
    for (const char* name : {"BombCrab_Change", "BombCrab_Spin", "BombCrab_Fly"}) {
        group.Add(name).Pictures(2, PaintBomb).Cycle(4);
    }
    group.Add("BombCrab_Range")
        .Picture(Canvas(214, 214).Circle({107, 107}, 105, kWhite.WithAlpha(40)).Ring({107, 107}, 104, 2, kWhite));
    Burst(group.Add("BombCrab_Bomb").Picture(PaintBlast(200, kFlame)), 42, 70);

    group.Add("Drill_Attack").Pictures(3, [](int phase) { return PaintDrill(phase, kGold); }).Cycle(2);
    group.Add("Drill_Prebomb")
        .Pictures(2, [](int phase) { return PaintDrill(phase, phase == 0 ? Rgb(0xFF3020) : kGold); })
        .Cycle(5);
    Burst(group.Add("Drill_Effect").Picture(PaintBlast(70, kGold)), 18, 1);
    group.Add("Drill_TailEffect")
        .Additive()
        .Picture(Canvas(36, 36).Glow({18, 18}, 18, kSpark))
        .Tween(6, 2, 1, 0.3F, 1, 0);

    std::vector<Block> beamBlocks;
    // Blocks run up from the origin at 60, 120 and so on to 1260, 21 in number. With a radius of
    // 60, neighbours overlap by half and leave no gap along the beam's middle.
    for (int distance = kBeamRadius; distance < kBeamLength; distance += kBeamRadius) {
        beamBlocks.push_back({.y = -distance, .radius = kBeamRadius});
    }
    Canvas beam(2 * kBeamRadius, kBeamLength);
    for (const float inset : {0.0F, 14.0F, 28.0F, 42.0F}) {
        // Four see-through layers, 120, 92, 64 and 36 wide, add up to a bright core. They start 60
        // above the canvas, so their rounded top corners are cut off and the beam is round just at
        // the end near the origin.
        beam.Rectangle({inset, -kBeamRadius}, 2 * (kBeamRadius - inset), kBeamLength + kBeamRadius - inset,
                       kSpark.Lighter(inset / 42).WithAlpha(110), kBeamRadius - inset);
    }
    // One stage ends at the opacity where the next begins, first 1 and then 0.8, so the beam
    // doesn't blink between them.
    group.Add("Laser_Fire")
        .Additive()
        .PictureAt({kBeamRadius, kBeamLength}, beam, beamBlocks)
        .Tween(kBeamOpeningSteps, 2, 1, 1, 0.1F, 1)
        .Tween(kBeamFullSteps, 4, 1, 1, 1, 0.8F)
        .Tween(kBeamClosingSteps, 3, 1, 1, 0.8F, 0);
}

void AddThunder(Group& group) {
    const Canvas flash = PaintBlast(256, kSpark);
    group.Add("Thunder_Exlpore").Additive().Picture(flash).Tween(16, 2, 1, 4, 1, 0.2F);
    group.Add("Thunder_Exlpore_Long").Additive().Picture(flash).Tween(20, 3, 0.5F, 3, 1, 0);
    group.Add("Thunder_Spark")
        .Additive()
        .Picture(Canvas(70, 90)
                     .Glow({35, 45}, 35, kSpark)
                     .Polygon({{44, 2}, {16, 50}, {33, 50}, {25, 88}, {55, 38}, {38, 38}}, kWhite))
        .Tween(6, 3, 0.8F, 1.3F, 1, 0.1F);
}

}  // namespace

void AddWeaponContent(Content& content) {
    Group& group = content.Rom("Weapon.rom");
    AddBullets(group);
    AddCrabWeapons(group);
    AddThunder(group);
}

}  // namespace sample
