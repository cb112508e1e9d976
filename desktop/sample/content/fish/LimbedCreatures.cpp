/*
 * Paints animals seen from above as layers on a Sketch, with the head toward positive y. A painter
 * works out limb angles and offsets from a phase, the share of a movement cycle that has passed,
 * and keeps nothing between calls. Later shapes cover earlier ones, so limbs come before the shell
 * or skin that hides their roots. The sketch's side setting stays in force until changed: painters
 * switch to both sides for paired details and back to one for shapes that already have two halves.
 * The crabs share one body and one claw helper.
 */
#include "desktop/sample/content/fish/Creatures.h"

namespace sample::creature {
namespace {

constexpr Color kIvory = Rgb(0xFFF8EA);
constexpr Color kGold = Rgb(0xFFCF3F);
constexpr Color kSteel = Rgb(0xB9C6D2);
// KingCrabBody and KingCrabClaw are painted by separate calls and must match, so both take their
// colour from here.
constexpr Color kKingCrabRed = Rgb(0xE0452B);

// A pincer that points ahead from the wrist.
void Pincer(Sketch& sketch, Point wrist, float size, float gape, Color color) {
    const auto at = [&](float x, float y) { return wrist + Point{x, y} * size; };
    // The movable finger goes first, so that the palm covers its base. Only its three outer points
    // shift with the gape: 0.1 at size 15 opens it by 1.5 units.
    sketch.Solid(Smooth({at(-0.1F, 0.6F), at(-0.5F - gape, 1.0F), at(-0.42F - gape, 1.65F), at(-0.2F - gape, 1.15F)}),
                 color.Darker(0.1F));
    sketch.Solid(Smooth({at(0, -0.1F), at(0.48F, 0.4F), at(0.46F, 1.2F), at(-0.05F, 1.9F), at(0.04F, 1.15F),
                         at(-0.36F, 0.75F), at(-0.38F, 0.2F)}),
                 color);
}

// Paints on whichever sides the sketch has set: Crab asks for both, while KingCrabClaw leaves the
// choice to its caller. The gape swings between 0 and 0.2.
void CrabClaw(Sketch& sketch, float phase, Color color) {
    const Point wrist{30, 22 + 1.5F * Wave(phase)};
    sketch.Limb({{18, 6}, {32, 12}, wrist}, 8, 7, color);
    Pincer(sketch, wrist, 15, 0.1F + 0.1F * Wave(phase), color);
}

void CrabBody(Sketch& sketch, float phase, Color color) {
    sketch.BothSides();
    for (int leg = 0; leg < 4; ++leg) {
        const auto index = static_cast<float>(leg);
        // Half an index is half a cycle, so neighbouring legs swing against each other: at phase
        // 0.25, leg 0 stands at 12 degrees and leg 1 at -26.
        const float degrees = 4 - 22 * index + 8 * Wave(phase + index / 2);
        const Point hip{17, 2 - 5 * index};
        const Point knee = hip + Polar(22, degrees);
        // The shin is painted before the thigh, which then covers the knee.
        sketch.Limb({knee, knee + Polar(16, degrees + 32)}, 4.6F, 1, color.Lighter(0.2F))
            .Limb({hip, knee}, 6, 5, color);
    }
    for (const float degrees : {-32.0F, -10.0F, 12.0F}) {
        sketch.Inked({Polar(23, degrees - 12), Polar(34, degrees), Polar(23, degrees + 12)}, color.Lighter(0.4F));
    }
    sketch.Limb({{7, 12}, {9, 22}}, 3.5F, 3, color).OneSide();
    // Hides the roots of the legs, spikes and eye stalks. Symmetric already holds both halves, so
    // one side is set; with both, the shell would be painted twice.
    sketch.Solid(Symmetric({{0, 18}, {17, 16}, {28, 2}, {22, -15}, {9, -23}, {0, -24}}), color);
    sketch.BothSides().Eye({9, 23}, 4).OneSide();
}

void Crab(Sketch& sketch, float phase, Color color) {
    CrabClaw(sketch.BothSides(), phase, color);
    CrabBody(sketch, phase, color);
}

// A gape of 0 puts the snout at 49.5, just short of the lower jaw's tip at 50, and a gape of 1 at
// 38.5. Above about 1.2, the point at snout - 7 would fall behind the fixed one at 29 and fold the
// outline.
void CrocodileJaws(Sketch& sketch, float gape, Color skin) {
    // Seen from above, the upper jaw shortens as it lifts and bares the lower one.
    const float snout = 49.5F - 11 * gape;
    sketch.Solid(Symmetric({{0, 50}, {3.6F, 48.5F}, {4.8F, 40}, {7.4F, 29}, {5, 22}, {0, 21}}), Rgb(0xC9C47A));
    sketch.Flat(Symmetric({{0, 48.6F}, {2.8F, 47}, {3.8F, 39}, {5, 30}, {0, 28}}), Rgb(0xB8323F)).BothSides();
    for (int tooth = 0; tooth < 7; ++tooth) {
        const auto index = static_cast<float>(tooth);
        // The teeth follow the edge of the lower jaw, from (2.9, 47.6) back to (5.42, 33.8), and
        // don't move with the gape. The upper jaw is painted over their roots.
        const Point root{2.9F + 0.42F * index, 47.6F - 2.3F * index};
        sketch.Inked({root + Point{0, 0.7F}, root + Point{2, -0.2F}, root + Point{0, -0.7F}}, kIvory);
    }
    sketch.OneSide().Solid(
        Symmetric({{0, snout}, {3.1F, snout - 1.4F}, {3.5F, snout - 7}, {6.8F, 29}, {6.4F, 22}, {0, 19}}), skin);
    // The nostrils hang on the snout and draw back with it, while the eyes stay put.
    sketch.BothSides().Dot({1.2F, snout - 2.4F}, 0.55F, skin.Darker(0.7F)).Ball({3.8F, 27.4F}, 2.3F, skin);
    sketch.Eye({4, 28.2F}, 1.4F, kGold).OneSide();
}

}  // namespace

void Lobster(Sketch& sketch, float phase) {
    constexpr Color kShell = Rgb(0xE2432F);
    const float beat = Wave(phase);
    sketch.Fin({0, -33}, {{-14, -44}, {-7, -50}, {0, -51}, {7, -50}, {14, -44}}, Rgb(0xF07A3C)).BothSides();
    for (int leg = 0; leg < 4; ++leg) {
        const auto index = static_cast<float>(leg);
        // Each leg is a third of a cycle from the next, so the step runs along the body and the
        // first and last legs move together.
        const float step = 3 * Wave(phase + index / 3);
        sketch.Limb({{6, 12 - 5 * index}, {18, 12 - 7 * index + step}, {25, 5 - 8 * index + step}}, 3, 1.2F, kShell);
    }
    sketch.Stroke({{2, 28}, {8, 48}, {26 + 2 * beat, 56}, {40 + 3 * beat, 40}}, 1.6F, 0.7F, Rgb(0xFFB067));
    sketch.Limb({{6, 16}, {18, 19}, {21, 26 + beat}}, 5.5F, 5, kShell);
    Pincer(sketch, {21, 26 + beat}, 12, 0.1F + 0.1F * beat, kShell);
    sketch.OneSide();
    // Painted from the tail forward, so each ring overlaps the one behind it: they are 11 units
    // long but only 6.5 apart.
    for (int ring = 4; ring >= 0; --ring) {
        const auto index = static_cast<float>(ring);
        sketch.Solid(Oval({0, -7 - 6.5F * index}, 10.5F - index, 5.5F), kShell);
    }
    sketch.Solid(Symmetric({{0, 33}, {6, 26}, {11, 12}, {10, -1}, {0, -5}}), kShell);
    sketch.BothSides().Eye({5.5F, 27}, 3).OneSide();
}

// The phase must lie between 0 and 1, because the spread, unlike Wave, doesn't repeat: it climbs
// to 1 at phase 0.7 and is back at 0.5 by 0.85.
void Octopus(Sketch& sketch, float phase) {
    constexpr Color kSkin = Rgb(0xF0609E);
    // The arms spread slowly and snap shut late in the stroke, when the fish gets its push.
    const float spread = phase < 0.7F ? phase / 0.7F : (1 - phase) / 0.3F;
    sketch.BothSides();
    for (int arm = 3; arm >= 0; --arm) {
        const auto index = static_cast<float>(arm);
        // The outer arms open furthest: as the spread goes from 0 to 1, arm 3 turns from about -63
        // to -20 degrees, but arm 0 only from about -84 to -80.
        const float degrees = -86 + (index + 0.3F) * (7 + 13 * spread);
        const Point root{2 + 3.5F * index, 6};
        const Point elbow = root + Polar(22, degrees + 10);
        const Point wrist = elbow + Polar(19, degrees - 16 + 10 * Wave(phase + index / 4));
        sketch.Limb({root, elbow, wrist, wrist + Polar(12, degrees + 20 + 50 * spread)}, 9, 1.5F, kSkin);
        sketch.Dot(elbow, 1.7F, kIvory).Dot((elbow + wrist) * 0.5F, 1.4F, kIvory).Dot(wrist, 1.1F, kIvory);
    }
    const float girth = 19 + 3 * spread;
    sketch.OneSide().Solid(Symmetric({{0, 50}, {girth * 0.75F, 43}, {girth, 27}, {15, 10}, {14, 1}, {0, -3}}), kSkin);
    sketch.BothSides().Dot({8, 37}, 3, kSkin.Lighter(0.45F)).Dot({13, 27}, 2, kSkin.Lighter(0.45F)).Eye({9, 11}, 5.4F);
    sketch.OneSide();
}

void SeaTurtle(Sketch& sketch, float phase) {
    constexpr Color kSkin = Rgb(0x8CCB72);
    constexpr Color kShell = Rgb(0x2F8A4C);
    constexpr Color kPlate = Rgb(0x9A7B34);
    constexpr Point kShoulder{15, 17};
    const float degrees = -8 + 30 * Wave(phase - 0.55F);
    // Every point of the front flipper is placed by angle and distance from the shoulder, so it
    // turns as one stiff piece, between -38 and 22 degrees.
    const auto flipper = [&](float distance, float turn) { return kShoulder + Polar(distance, degrees + turn); };
    sketch.BothSides()
        .Solid(Smooth({flipper(5, 90), flipper(19, 20), flipper(32, -8), flipper(37, -30), flipper(19, -17),
                       flipper(5, -90)}),
               kSkin)
        .Solid(Smooth({{9, -26}, {20, -30}, {24 + degrees / 12, -43}, {13, -39}}), kSkin)
        .OneSide()
        .Limb({{0, -30}, {0, -42}}, 6, 1.5F, kSkin)
        .Solid(Symmetric({{0, 50}, {7, 46}, {9, 37}, {6.5F, 26}, {0, 20}}), kSkin);
    // Kept for a second use: the shade goes on last, so that it falls over the plates as well as
    // the shell.
    const Outline shell = Symmetric({{0, 28}, {17, 22}, {25, 2}, {19, -22}, {0, -35}});
    sketch.Inked(shell, kShell);
    for (const float y : {16.0F, 2.0F, -12.0F}) {
        sketch.Inked({{-4.5F, y + 6}, {4.5F, y + 6}, {8, y}, {4.5F, y - 6}, {-4.5F, y - 6}, {-8, y}}, kPlate);
    }
    sketch.BothSides()
        .Inked({{10, 16}, {16, 18}, {21, 5}, {10, 3}, {7, 9}}, kPlate)
        .Inked({{10, 1}, {21, 2}, {19, -12}, {10, -11}, {7, -5}}, kPlate)
        .Inked({{10, -13}, {18, -15}, {12, -25}, {1, -30}, {1, -21}, {6, -20}}, kPlate)
        .Eye({6, 42}, 2.6F)
        .OneSide()
        .Shade(shell);
}

void MantaRay(Sketch& sketch, float phase) {
    constexpr Color kSkin = Rgb(0x35508F);
    const float beat = Wave(phase);
    // A quarter cycle off the beat, so the wing tip follows a loop instead of a line: at the
    // middle of the beat, the span is 60 one way and 72 on the way back.
    const float span = 66 - 6 * Wave(phase + 0.25F);
    const Outline wings = Symmetric({{0, 37},
                                     {13, 36},
                                     {34, 26 + 3 * beat},
                                     {span - 8, 8 + 8 * beat},
                                     {span, -4 + 10 * beat},
                                     {38, -1 + 3 * beat},
                                     {16, -14},
                                     {0, -24}});
    // The tail sways off the axis, so it's painted on one side; on both sides it would split in
    // two.
    sketch.Limb({{0, -18}, {2 * beat, -38}, {-3 * beat, -58}}, 4, 0.8F, kSkin);
    sketch.BothSides().Limb({{10, 32}, {12, 41}, {8, 48}}, 7, 3, kSkin).OneSide().Solid(wings, kSkin);
    sketch.BothSides().Flat(Smooth({{6, 24}, {17, 29}, {33, 20 + 3 * beat}, {18, 13}}), Rgb(0xDDEBFF, 210));
    for (const Point spot : {Point{18, 3}, Point{28, 8}, Point{40, 9}, Point{12, -7}}) {
        // Spots further out move more, as the wing does: at full beat, the one at x = 18 shifts by
        // 2 units and the one at x = 40 by about 4.4.
        sketch.Dot(spot + Point{0, beat * spot.x / 9}, 1.6F, Rgb(0x9FD4FF));
    }
    sketch.OneSide().Solid(Symmetric({{0, 35}, {9, 26}, {8, 0}, {0, -22}}), kSkin.Lighter(0.06F));
    sketch.BothSides().Eye({13, 33}, 2.6F).OneSide();
}

void BombCrab(Sketch& sketch, float phase) {
    Crab(sketch, phase, Rgb(0xF0592B));
    // Crab leaves the sketch on one side, so there's a single fuse. The ball covers its lower end.
    sketch.Limb({{5, -12}, {11, -21}, {17, -20}}, 2.6F, 2, kIvory).Ball({0, -3}, 15, Rgb(0x2B2D3A));
    // The spark pulses twice in a cycle; a whole number of pulses lets the cycle repeat without a
    // jump.
    sketch.Dot({-5, -8}, 3, kWhite.WithAlpha(170)).Glow({18, -20}, 10 + 3 * Wave(phase * 2), Rgb(0xFFF06A));
}

void LaserCrab(Sketch& sketch, float phase) {
    Crab(sketch, phase, Rgb(0x8B55E6));
    sketch.Limb({{0, -4}, {0, 26}}, 11, 7, kSteel).Ball({0, -6}, 13, kSteel).Ball({0, -6}, 8, Rgb(0x2FE6FF));
    sketch.Glow({0, 30}, 11 + 3 * Wave(phase), Rgb(0x8CF6FF));
}

void DrillCrab(Sketch& sketch, float phase) {
    Crab(sketch, phase, Rgb(0x2E9BE6));
    const Outline drill{{0, 34}, {13, -12}, {0, -16}, {-13, -12}};
    sketch.Ball({0, -13}, 11, kGold).Inked(drill, kSteel);
    for (const float y : {-9.0F, 0.0F, 9.0F, 18.0F}) {
        // The grooves are 9 units apart and travel 9 in a cycle, so each moves toward the tip to
        // where the next one began.
        sketch.Band(drill, y + 9 * phase, 2.6F, kSteel.Darker(0.5F));
    }
    sketch.Shade(drill);
}

void WheelCrab(Sketch& sketch, float phase) {
    constexpr Point kHub{0, -3};
    constexpr Color kSegments[] = {Rgb(0xF0433A), kIvory, Rgb(0x2E9BE6), kIvory};
    Crab(sketch, phase, Rgb(0xF2B01E));
    sketch.Ball(kHub, 19, Rgb(0x8A4A14));
    for (int segment = 0; segment < 8; ++segment) {
        // The four colours repeat after 180 degrees, which is also the turn made in one cycle, so
        // phase 1 looks the same as phase 0. Another number of colours would need another turn.
        const float degrees = 45 * static_cast<float>(segment) + 180 * phase;
        sketch.Flat({kHub, kHub + Polar(16, degrees), kHub + Polar(16, degrees + 22), kHub + Polar(16, degrees + 45)},
                    kSegments[segment % 4]);
    }
    sketch.Ball(kHub, 4, kGold);
}

void KingCrabBody(Sketch& sketch, float phase) {
    CrabBody(sketch, phase, kKingCrabRed);
    sketch.BothSides();
    for (const Point knob : {Point{21, 3}, Point{16, 11}, Point{19, -8}, Point{12, -17}, Point{6, 13}}) {
        sketch.Ball(knob, 1.8F, Rgb(0xFFC59A));
    }
    // The crown lists both halves itself and isn't smoothed, which keeps its spikes sharp.
    sketch.OneSide().Solid({{-10, 6}, {-14, -11}, {-6, -4}, {0, -15}, {6, -4}, {14, -11}, {10, 6}}, kGold);
    sketch.Ball({0, 0}, 2.8F, Rgb(0x25C7E8)).Ball({0, -15}, 1.8F, kIvory).BothSides().Ball({14, -11}, 1.8F, kIvory);
    sketch.OneSide();
}

void KingCrabClaw(Sketch& sketch, float phase) {
    CrabClaw(sketch, phase, kKingCrabRed);
}

void Crocodile(Sketch& sketch, float phase, float gape) {
    constexpr Color kSkin = Rgb(0x4F8A3A);
    for (const float side : {1.0F, -1.0F}) {
        for (const float hip : {13.0F, -8.0F}) {
            // Diagonal feet step together: the front foot on one side and the hind foot on the
            // other get the same sign. That's why the legs are looped over by side instead of
            // mirrored by the sketch.
            const Point foot{15 * side, hip + 1 + 3 * Wave(phase) * (hip > 0 ? side : -side)};
            for (const float toe : {10.0F, 50.0F, 90.0F}) {
                sketch.Limb({foot, foot + Polar(4, side > 0 ? toe : 180 - toe)}, 1.6F, 0.5F, kIvory);
            }
            sketch.Limb({{6 * side, hip}, {12.5F * side, hip - 2.5F}, foot}, 5.4F, 3.2F, kSkin);
        }
    }
    const Outline body = Symmetric({{0, 25}, {6.6F, 21}, {10, 7}, {8.6F, -8}, {4.6F, -22}, {2.2F, -38}, {0, -51}});
    sketch.Inked(body, kSkin);
    for (int row = 0; row < 16; ++row) {
        const float y = 18 - 4 * static_cast<float>(row);
        // Full size as far back as y = -8, where the formula also gives 1, and then tapering to
        // about 0.37 in the last row, at y = -42.
        const float size = y > -8 ? 1 : (y + 62) / 54;
        sketch.Band(body, y - 1.6F, 0.4F, kSkin.Darker(0.4F)).BothSides();
        // Squaring the size draws the two ridges together faster than the scales shrink, so from
        // about y = -27 they overlap into a single crest.
        sketch.Inked(Oval({1.7F * size * size, y}, 1.1F * size, 1.6F * size), Rgb(0x9CB548));
        if (y > -12 && y < 16) {
            sketch.Inked(Oval({5.2F * size, y + 0.6F}, 1, 1.4F), Rgb(0x76A040));
        }
        sketch.OneSide();
    }
    // The body is shaded before the jaws are painted, so that its shade doesn't fall on the head.
    CrocodileJaws(sketch.Shade(body), gape, kSkin);
}

}  // namespace sample::creature
