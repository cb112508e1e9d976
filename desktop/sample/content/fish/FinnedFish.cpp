/*
 * Draws ten fish from above, nose towards positive y, in layers from the bottom up: tail and side
 * fins first, so that the body hides their roots, then the body with its pattern, shading and
 * eyes. Shared helpers supply the common outline, tail, rowing fins and spots, and a creature adds
 * what is its own. The phase enters through Wave, so the pictures of one stroke join into a loop.
 * BothSides switches the sketch to mirrored drawing until OneSide is called, and the functions
 * here switch it back before they return.
 */
#include "desktop/sample/content/fish/Creatures.h"

namespace sample::creature {
namespace {

constexpr Color kInk = Rgb(0x1B1626);
constexpr Color kIvory = Rgb(0xFFF8EA);

// Half an outline from nose to tail, which Symmetric completes. Girth scales the widths and not
// the length: 14 gives a body 28 wide at y 15, still running from 50 to -33.
Outline Spindle(float girth) {
    return Symmetric({{0, 50},
                      {0.58F * girth, 44},
                      {0.95F * girth, 30},
                      {girth, 15},
                      {0.78F * girth, -4},
                      {0.38F * girth, -21},
                      {0.18F * girth, -31},
                      {0, -33}});
}

// The notch is 0 for a fan, and deeper for a fork.
void Tail(Sketch& sketch, float spread, float notch, Color color) {
    // With notch 0 the middle lies at -50 and the corners at -45, a rounded fan. With the
    // gurnard's 9 the corners lie at -47.25 and the middle at -43.25, which makes the fork.
    const float tip = -47 - notch / 4;
    sketch.Fin({0, -24},
               {{-spread, tip + 2},
                {-spread / 2, tip - 2 + notch / 3},
                {0, tip - 3 + notch},
                {spread / 2, tip - 2 + notch / 3},
                {spread, tip + 2}},
               color);
}

// A pair of fans that row.
void SideFins(Sketch& sketch, Point root, float length, float spread, float phase, Color color) {
    // The fans point backwards and swing between -52 and -24 degrees, 0 being straight out to the
    // side. `spread` opens them equally about that middle: at -38, a spread of 36 gives a fan from
    // -2 to -74.
    const float middle = -38 + 14 * Wave(phase);
    sketch.BothSides()
        .Fin(root,
             {root + Polar(length * 0.9F, middle + spread), root + Polar(length, middle + spread / 3),
              root + Polar(length * 0.93F, middle - spread / 3), root + Polar(length * 0.7F, middle - spread)},
             color)
        .OneSide();
}

// Goes after bands and spots, so that the shading falls over the pattern and the eyes stay
// uncovered. `eye` is one eye; mirroring makes the other.
void Finish(Sketch& sketch, const Outline& body, Color backFin, Point eye, float eyeRadius) {
    sketch.Shade(body).Inked(Symmetric({{0, 22}, {1.7F, 10}, {1.2F, -8}, {0, -20}}), backFin);
    sketch.BothSides().Eye(eye, eyeRadius).OneSide();
}

// Give centres for one side. The sketch is left in OneSide, so a caller that was drawing both
// sides has to switch that on again.
void Spots(Sketch& sketch, const Outline& centres, float radius, Color color) {
    sketch.BothSides();
    for (const Point centre : centres) {
        sketch.Dot(centre, radius, color);
    }
    sketch.OneSide();
}

// Sharks have stiff fins, without rays. The snout ends at `snout`.
void Shark(Sketch& sketch, float phase, float girth, float snout, Color skin) {
    const float row = 1.5F * Wave(phase);
    const Color fin = skin.Darker(0.14F);
    // The front points follow the snout and the rear ones are fixed, so `snout - 23` has to stay
    // above 2 or the outline folds back on itself. The saw shark's 34 leaves 11 there.
    const Outline body = Symmetric({{0, snout},
                                    {girth * 0.6F, snout - 7},
                                    {girth, snout - 23},
                                    {girth * 0.9F, 2},
                                    {girth * 0.5F, -20},
                                    {1.8F, -38},
                                    {0, -41}});
    const float shoulder = snout - 26;
    sketch.BothSides()
        .Solid(Smooth({{girth - 3, shoulder + 4},
                       {girth + 8, shoulder - 2 + row},
                       {girth + 17, shoulder - 15 + row},
                       {girth + 7, shoulder - 11},
                       {girth - 3, shoulder - 10}}),
               fin)
        .Inked(Smooth({{3, -12}, {girth, -21}, {girth + 1, -25}, {3, -21}}), fin)
        .Inked(Smooth({{0, -35}, {6, -41}, {12, -52}, {5, -47}, {0, -44}}), fin)
        .OneSide()
        .Solid(body, skin)
        .Solid(Symmetric({{0, 14}, {2.2F, 6}, {1.2F, -4}, {0, -11}}), fin)
        .BothSides();
    // Gills. The chain above ended in BothSides, so these strokes and the eyes are mirrored.
    for (const float y : {0.0F, 2.4F, 4.8F}) {
        sketch.Stroke({{girth - 1, shoulder + y + 1}, {girth - 3, shoulder + y}, {girth - 5, shoulder + y + 0.4F}},
                      0.7F, 0.3F, skin.Darker(0.55F));
    }
    sketch.Eye({girth * 0.62F, snout - 11}, 1.7F).OneSide();
}

}  // namespace

void Gurnard(Sketch& sketch, float phase) {
    const Outline body = Spindle(14);
    Tail(sketch, 14, 9, Rgb(0x39C6D8));
    SideFins(sketch, {8, 24}, 50, 36, phase, Rgb(0x1FB8C9));
    // The spot rides on the fin: it lies about 33 from the fin's root, where a swing of 14 degrees
    // comes to some 8 units, so moving it by 7 roughly keeps its place.
    Spots(sketch, {{36, 6 + 7 * Wave(phase)}}, 5, Rgb(0x124C9C));
    sketch.Inked(body, Rgb(0xB6E34A));
    Finish(sketch, body, Rgb(0x5FA524), {9, 36}, 6.5F);
}

void ClownFish(Sketch& sketch, float phase) {
    constexpr Color kOrange = Rgb(0xFF7A14);
    const Outline body = Spindle(19);
    Tail(sketch, 15, 0, kOrange);
    SideFins(sketch, {14, 20}, 22, 30, phase, kOrange);
    sketch.Inked(body, kOrange);
    // The points serve as pairs of height and thickness. The ink band is 4 thicker and goes first,
    // which leaves an edge of 2 on both sides of the ivory.
    for (const auto [y, thickness] : {Point{28, 7}, Point{5, 9}, Point{-20, 5}}) {
        sketch.Band(body, y, thickness + 4, kInk).Band(body, y, thickness, kIvory);
    }
    Finish(sketch, body, kOrange.Darker(0.1F), {11, 38}, 5);
}

void ButterflyFish(Sketch& sketch, float phase) {
    constexpr Color kYellow = Rgb(0xFFD91C);
    constexpr Color kBlue = Rgb(0x2668E0);
    const Outline body = Spindle(15);
    sketch.BothSides().Fin({4, 4}, {{14, 8}, {19, -10}, {17, -30}, {6, -22}}, kYellow.Darker(0.06F)).OneSide();
    Tail(sketch, 11, 3, kBlue);
    SideFins(sketch, {11, 24}, 15, 22, phase, kIvory);
    sketch.Limb({{0, 46}, {0, 54}}, 6, 3, kIvory)
        .Inked(body, kYellow)
        .Band(body, 29, 7, kIvory)
        .Band(body, 37, 7, kInk);
    for (const float y : {17.0F, 8.0F, -1.0F, -10.0F}) {
        sketch.Band(body, y, 2.4F, kBlue);
    }
    sketch.Band(body, -23, 5, kInk);
    Finish(sketch, body, kIvory, {9, 37}, 3.8F);
}

void PufferFish(Sketch& sketch, float phase) {
    constexpr Color kSkin = Rgb(0xF2C14E);
    constexpr Color kFin = Rgb(0xF07F3C);
    constexpr Point kBelly{0, 10};
    const Outline body = Symmetric({{0, 45}, {22, 38}, {34, 14}, {27, -11}, {9, -26}, {0, -31}});
    Tail(sketch, 14, 0, kFin);
    SideFins(sketch, {29, 16}, 21, 32, phase, kFin);
    sketch.BothSides();
    // Spines stand 19 degrees apart, with -5 left out. Their feet, 31 from kBelly, lie within the
    // body painted after them, and the tips at 43 stand clear of it.
    for (const float degrees : {-62.0F, -43.0F, -24.0F, 14.0F, 33.0F, 52.0F}) {
        sketch.Inked({kBelly + Polar(31, degrees - 6), kBelly + Polar(43, degrees), kBelly + Polar(31, degrees + 6)},
                     kIvory);
    }
    sketch.OneSide().Ball({0, 45}, 5, Rgb(0xFF8A8A)).Inked(body, kSkin);
    sketch.Flat(Symmetric({{0, 30}, {17, 20}, {20, 0}, {8, -20}, {0, -26}}), Rgb(0xC98F34));
    Spots(sketch, {{6, 18}, {16, 9}, {5, 4}, {13, -5}, {4, -12}, {26, 8}, {22, -7}}, 2.6F, Rgb(0x6A3D1B));
    sketch.Shade(body).BothSides().Eye({17, 31}, 7.5F).OneSide();
}

void LionFish(Sketch& sketch, float phase) {
    constexpr Color kRed = Rgb(0xD6342C);
    constexpr Point kRoot{7, 20};
    const Outline body = Spindle(14);
    Tail(sketch, 13, 0, Rgb(0xF5A48C));
    SideFins(sketch, kRoot, 32, 44, phase, Rgb(0xF5A48C));
    sketch.BothSides();
    for (int ray = 0; ray < 6; ++ray) {
        // Six rays fan out from 14 to -71 degrees and swing by 9. A ray lags the one before it by
        // 1/14 of a stroke, so the movement ripples backwards instead of lifting the fan as one.
        const float degrees = 14 - 17 * static_cast<float>(ray) + 9 * Wave(phase - static_cast<float>(ray) / 14);
        // The angle falls by a degree per 7 units, about 7 at the tip, which bends the ray
        // backwards.
        const auto along = [&](float distance) { return kRoot + Polar(distance, degrees - distance / 7); };
        sketch.Limb({kRoot, along(26), along(50)}, 5, 1.6F, kIvory);
        for (const float distance : {18.0F, 30.0F, 42.0F}) {
            sketch.Stroke({along(distance), along(distance + 3)}, 5 - distance / 16, 4.6F - distance / 16, kRed);
        }
    }
    sketch.OneSide().Inked(body, kRed);
    for (const float y : {41.0F, 29.0F, 18.0F, 7.0F, -4.0F, -14.0F, -23.0F}) {
        sketch.Band(body, y, 4, kIvory);
    }
    Finish(sketch, body, kRed.Darker(0.25F), {9, 37}, 4.2F);
}

void FlatFish(Sketch& sketch, float phase) {
    constexpr Color kSand = Rgb(0xB98F58);
    const Outline body = Symmetric({{0, 50}, {15, 41}, {28, 16}, {23, -10}, {6, -29}, {0, -32}});
    // The wave is 38 long, and as the phase grows its crests move towards the tail. The fin's
    // first and last points don't use it, which keeps the ends still.
    const auto ripple = [&](float x, float y) { return Point{x + 2.2F * Wave(phase + y / 38), y}; };
    Tail(sketch, 13, 0, Rgb(0xD9A75F));
    sketch.BothSides()
        .Fin({0, 8},
             {{15, 42}, ripple(30, 34), ripple(39, 19), ripple(39, 2), ripple(32, -15), ripple(19, -27), {5, -28}},
             Rgb(0xD9A75F))
        .OneSide()
        .Inked(body, kSand);
    const Outline marks{{13, 21}, {17, 4}, {9, -12}, {4, 8}};
    Spots(sketch, marks, 4.4F, Rgb(0x6B4A2A));
    Spots(sketch, marks, 2.4F, Rgb(0x7FE3E0));
    sketch.Shade(body).Eye({-3, 38}, 4.6F).Eye({7, 33}, 4.6F);
}

void SailFish(Sketch& sketch, float phase) {
    constexpr Color kBlue = Rgb(0x2173D9);
    const Outline body = Symmetric({{0, 36}, {4.5F, 29}, {8, 15}, {7, -5}, {3.5F, -24}, {1.6F, -36}, {0, -38}});
    const float sway = 3 * Wave(phase);
    sketch.BothSides()
        .Inked(Smooth({{0, -34}, {8, -39}, {17, -51}, {7, -45}, {0, -42}}), kBlue.Darker(0.25F))
        .Inked(Smooth({{6, 19}, {14, 12 + sway}, {20, 1 + sway}, {12, 7}, {6, 12}}), kBlue.Darker(0.25F))
        .OneSide()
        .Limb({{0, 32}, {0, 54}}, 3, 0.7F, Rgb(0x9DB9D8))
        .Inked(body, kBlue);
    for (const float y : {15.0F, 8.0F, 1.0F, -6.0F, -13.0F, -20.0F}) {
        sketch.Band(body, y, 1.6F, Rgb(0x9FF0FF));
    }
    // The sail is painted above the body and not mirrored. Its ends on the back stay put while the
    // free edge leans by up to 3.
    sketch.Shade(body).Fin({0, 0}, {{0, 21}, {11 + sway, 12}, {15 + sway, -2}, {9 + sway, -15}, {0, -24}},
                           Rgb(0x5B3FD0));
    sketch.BothSides().Eye({4, 27}, 2.2F).OneSide();
}

void AnglerFish(Sketch& sketch, float phase) {
    constexpr Color kSkin = Rgb(0x7B4BB5);
    const Outline body = Symmetric({{0, 26}, {19, 22}, {27, 6}, {20, -12}, {7, -27}, {0, -33}});
    const Point lure{6 * Wave(phase), 47};
    Tail(sketch, 14, 0, Rgb(0xC75FC0));
    SideFins(sketch, {22, 2}, 21, 32, phase, Rgb(0xC75FC0));
    sketch.Solid(Oval({0, 17}, 25, 20), kSkin.Darker(0.2F)).Flat(Oval({0, 17}, 21, 16.5F), Rgb(0x4A0E24));
    for (int tooth = 0; tooth < 7; ++tooth) {
        const float degrees = 36 + 18 * static_cast<float>(tooth);
        // Puts teeth on an ellipse shaped like the mouth: 1.27 is about 21 / 16.5. The middle
        // tooth, at 90 degrees, runs from about 34 down to 27, just clear of the body, which is
        // painted later and covers the mouth up to 26.
        const auto jaw = [](float reach, float at) {
            return Point{Polar(reach * 1.27F, at).x, 17 + Polar(reach, at).y};
        };
        sketch.Flat({jaw(17.5F, degrees - 6), jaw(10, degrees), jaw(17.5F, degrees + 6)}, kIvory);
    }
    sketch.Inked(body, kSkin);
    Spots(sketch, {{8, 0}, {17, -3}, {5, -11}, {12, -13}, {3, -21}}, 1.8F, Rgb(0x86F5E6));
    sketch.Shade(body).BothSides().Eye({13, 15}, 5.4F, Rgb(0xE9FF9A)).OneSide();
    sketch.Limb({{0, 10}, {lure.x / 3, 30}, lure}, 3, 1.4F, kSkin.Lighter(0.3F));
    sketch.Glow(lure, 15, Rgb(0xFFF27A, 230)).Dot(lure, 4.4F, Rgb(0xFFFFE0));
}

void SawShark(Sketch& sketch, float phase) {
    sketch.BothSides();
    for (int tooth = 0; tooth < 7; ++tooth) {
        const float y = 33 + 2.9F * static_cast<float>(tooth);
        sketch.Inked({{1, y + 1}, {5, y - 0.4F}, {1, y - 1}}, kIvory);
    }
    sketch.OneSide().Limb({{0, 27}, {0, 52}}, 5, 3.6F, Rgb(0x9FB4C0));
    // Goes last: the body, with its snout at 34, covers the root of the saw, which starts at 27
    // and sticks out to 52.
    Shark(sketch, phase, 8.5F, 34, Rgb(0x6F93A8));
}

void GoldenShark(Sketch& sketch, float phase) {
    Shark(sketch, phase, 12, 50, Rgb(0xF5BC32));
    Spots(sketch, {{5, 14}, {7, 6}, {4.5F, -1}, {5, -9}, {3, -16}, {3, 22}}, 0.9F, kIvory);
}

}  // namespace sample::creature
