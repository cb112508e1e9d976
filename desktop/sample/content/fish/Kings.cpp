/*
 * Builds the rigs of the largest creatures. A builder places named bones, hangs drawings on them
 * and adds animations that refer to the bones by name, so a renamed bone has to be changed in
 * these places together. Drawings are made once, with the head towards positive y, and motion
 * comes from curves on the bones. They use the coordinates of the whole body at rest, except for
 * the dragon's segments, which are drawn about their own bones. Parts go in from the lowest to the
 * topmost, so that later ones hide the roots of earlier ones.
 */
#include "desktop/sample/content/fish/Kings.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sample::king {
namespace {

using Joints = std::vector<Rig::Joint>;

constexpr Color kIvory = Rgb(0xFFF8EA);
constexpr Color kGold = Rgb(0xFFCF3F);
constexpr float kStruggleSeconds = 0.45F;

// The two limbs turn by opposite angles, which for mirrored limbs means rowing together. `phase`
// shifts the pair within the loop.
void Row(Skeleton::Animation& animation, const char* left, const char* right, float degrees, float phase = 0) {
    animation.bones[left].rotation = Sway(animation.seconds, degrees, 0, phase);
    animation.bones[right].rotation = Sway(animation.seconds, -degrees, 0, phase);
}

// "SWIM", and the faster and wider "CATCH", for a body with a jointed tail and the bones "left" and "right".
void AnimateSwimmer(Rig& rig, const Joints& tail, float seconds) {
    // `tail` has to be the list given to Rig::Chain, since curves are stored by bone name. When
    // caught, the loop takes 0.45 seconds whatever `seconds` says, the tail swings by 7 instead of
    // 4.5 and the fins by 20 instead of 11.
    for (const bool caught : {false, true}) {
        Skeleton::Animation& animation = caught ? rig.Animate("CATCH", kStruggleSeconds) : rig.Animate("SWIM", seconds);
        Rig::Undulate(animation, tail, caught ? 7 : 4.5F, 0.09F);
        animation.bones["body"].rotation = Sway(animation.seconds, 2, 0, 0.5F);
        Row(animation, "left", "right", caught ? 20 : 11);
    }
}

// `span` is half the width. Paint this before the body: the root reaches 22 above `y`, so with `y`
// at the body's end, as both whales have it, the body hides the joint.
void Flukes(Sketch& sketch, float y, float span, Color color) {
    sketch.Solid(Symmetric({{0, y + 22},
                            {span * 0.45F, y + 8},
                            {span * 0.9F, y - 14},
                            {span, y - 30},
                            {span * 0.5F, y - 22},
                            {span * 0.14F, y - 22},
                            {0, y - 14}}),
                 color);
}

// ---- Dragons ----

constexpr int kDragonBones = 22;
constexpr float kDragonFlightSeconds = 5.2F;

std::string DragonBone(int index) {
    return index == 0 ? "head" : "bone" + std::to_string(index);
}

void DragonSegment(Sketch& sketch, int index, const DragonColors& colors) {
    // Full thickness of 34 up to bone 11, where (25 - 11) / 14 is 1, then an even taper to 34 * 4
    // / 14, about 9.7, at bone 21.
    const float radius = 34 * std::min(1.0F, static_cast<float>(kDragonBones + 3 - index) / 14);
    if (index == kDragonBones - 1) {
        sketch.Fin({0, 10}, {{-30, -30}, {-38, -80}, {-14, -66}, {0, -116}, {14, -66}, {38, -80}, {30, -30}},
                   colors.mane);
    }
    sketch.BothSides();
    if (index == 5 || index == 14) {
        const Point foot{radius + 46, 22};
        for (const float toe : {-5.0F, 40.0F, 85.0F}) {
            sketch.Limb({foot, foot + Polar(16, toe), foot + Polar(30, toe + 14)}, 10, 1, kIvory);
        }
        sketch.Limb({{radius - 10, 4}, {radius + 28, -12}, foot}, 28, 17, colors.scales);
    }
    sketch.Inked(Smooth({{radius - 8, 12}, {radius + 9, -4}, {radius + 15, -30}, {radius - 8, -14}}), colors.mane);
    // The segment's half length doesn't shrink below 26 while the bones fly 23 apart, so the thin
    // tail segments still overlap and the body shows no gaps.
    sketch.OneSide().Solid(Oval({}, radius, std::max(radius * 0.85F, 26.0F)), colors.scales).BothSides();
    sketch.Stroke({{radius * 0.25F, -10}, {radius * 0.5F, -17}, {radius * 0.75F, -7}}, 3, 2, colors.belly);
    sketch.OneSide().Inked({{0, 10}, {radius * 0.2F, -8}, {0, -34}, {-radius * 0.2F, -8}}, colors.belly);
}

// Every bone follows the head along one winding line, from beyond one edge of the screen to beyond the other.
Curves DragonFlight(int index) {
    constexpr int kKeys = 64;
    constexpr float kStart = -600;
    constexpr float kDistance = 1780;
    constexpr float kSpacing = 23;
    constexpr float kSwing = 150;
    constexpr float kWavelength = 760;

    Curves curves;
    for (int key = 0; key <= kKeys; ++key) {
        const float share = static_cast<float>(key) / kKeys;
        // A bone trails the one before it by 23: the head runs from -600 to 1180 and bone 21 from
        // -1083 to 697. The sideways position depends on `y` alone, which keeps the bones on one
        // shared path.
        const float y = kStart + kDistance * share - kSpacing * static_cast<float>(index);
        // The derivative of the sideways wave in the x curve below, as Wave a quarter turn on
        // gives the cosine. The two have to change together, or segments no longer point along the
        // path. Its largest value, about 1.24, turns a segment by some 51 degrees.
        const float slope = kSwing * 2 * std::numbers::pi_v<float> / kWavelength * Wave(y / kWavelength + 0.25F);
        const float seconds = share * kDragonFlightSeconds;
        curves.x.push_back({seconds, kSwing * Wave(y / kWavelength)});
        // In the curves the head lies towards negative y, the opposite of the drawings; the
        // struggle in Dragon keeps to the same sign.
        curves.y.push_back({seconds, -y});
        curves.rotation.push_back({seconds, -std::atan(slope) * 180 / std::numbers::pi_v<float>});
    }
    return curves;
}

// ---- The turtle dragon ----

constexpr DragonColors kTurtleColors{Rgb(0xE9A926), kIvory, Rgb(0xE2452B)};

// Claws spread by 38 degrees to either side of `toes`. The limb's middle point is pushed off the
// straight line from hip to foot to bend the knee.
void TurtleLeg(Sketch& sketch, Point hip, Point foot, float toes) {
    for (const float turn : {-38.0F, 0.0F, 38.0F}) {
        sketch.Limb({foot, foot + Polar(34, toes + turn), foot + Polar(58, toes + turn + 10)}, 22, 2, kIvory);
    }
    sketch.Limb({hip, (hip + foot) * 0.5F + Point{14, -10}, foot}, 84, 56, kTurtleColors.scales);
}

void AnimateTurtle(Rig& rig) {
    // A single key holds for the whole animation. The flame is a part of the rig like the others,
    // so an animation without fire has to hide it itself.
    const Curve unseen{{0, 0}};
    Skeleton::Animation& spin = rig.Animate("SPIN", 0.5F);
    spin.bones["body"].rotation = {{0, 0}, {spin.seconds, 360}};
    // The limbs hang on the body and turn with it. Shrunk to 0.3 about their joints, they draw in
    // under the shell, which is painted above them.
    for (const char* limb : {"neck", "tail", "left", "right", "hind_left", "hind_right"}) {
        spin.bones[limb].scaleX = spin.bones[limb].scaleY = {{0, 0.3F}};
    }
    spin.bones["flame"].opacity = unseen;

    Skeleton::Animation& spit = rig.Animate("SPITFIRE", 1.3F);
    spit.bones["neck"].rotation = Sway(spit.seconds, 16);
    // The flame shoots up from a tenth of its size in 0.3 seconds. It fades between 1 and 1.3
    // while still growing, and since it hangs on the neck it follows the sway.
    spit.bones["flame"].scaleX = spit.bones["flame"].scaleY = {{0, 0.1F}, {0.3F, 1}, {0.7F, 0.85F}, {1.3F, 1.15F}};
    spit.bones["flame"].opacity = {{0, 255}, {1, 255}, {1.3F, 0}};

    for (const bool caught : {false, true}) {
        Skeleton::Animation& walk = caught ? rig.Animate("CATCH", kStruggleSeconds) : rig.Animate("SWIM", 2);
        // Front and hind legs are half a loop apart, 0.75 against 0.25, so one pair reaches
        // forward while the other pushes back.
        Row(walk, "left", "right", 18, 0.75F);
        Row(walk, "hind_left", "hind_right", 14, 0.25F);
        walk.bones["neck"].rotation = Sway(walk.seconds, 5);
        walk.bones["tail"].rotation = Sway(walk.seconds, 14);
        walk.bones["flame"].opacity = unseen;
    }
    // Set after the loop, which makes SWIM. Both times lie within its 2 seconds, so shortening the
    // walk means moving them too. CATCH gets no events.
    rig.Result().animations["SWIM"].events = {{0.1F, "move"}, {1.1F, "stop"}};
}

}  // namespace

Rig KillerWhale() {
    static constexpr Color kSkin = Rgb(0x1F2A3D);
    const Joints tail{{"back1", 10},  {"back2", -20},  {"back3", -50},
                      {"back4", -78}, {"back5", -104}, {"hit_tail", -130}};
    Rig rig(Rig::kHeadLeft);
    rig.Chain(tail)
        .Bone("bone3", "body", {0, 10})
        .Bone("hit_body1", "body", {0, 95})
        .Bone("hit_body2", "back1", {0, -10});
    rig.Bone("left", "body", {44, 72}).Bone("right", "body", {-44, 72});
    // Bone positions are in the coordinates of the whole body, not relative to the parent: {82,
    // 42} lies on the fin itself, whose bone is at {44, 72}.
    rig.Bone("hit_left", "left", {82, 42}).Bone("hit_right", "right", {-82, 42});
    rig.Pair("left", "right", [](Sketch& sketch) {
        sketch.Solid(Smooth({{40, 88}, {84, 72}, {114, 30}, {96, 16}, {42, 46}}), kSkin);
    });
    // One drawing is bent along the tail joints, so body and flukes flex together without a seam.
    rig.JointedPart(tail, [](Sketch& sketch) {
        const Outline body =
            Symmetric({{0, 165}, {26, 152}, {49, 108}, {56, 50}, {46, -20}, {25, -85}, {10, -132}, {0, -142}});
        Flukes(sketch, -142, 68, kSkin);
        sketch.Inked(body, kSkin).BothSides();
        sketch.Flat(Smooth({{31, 124}, {41, 110}, {45, 84}, {35, 88}, {29, 108}}), kIvory);
        sketch.Flat(Smooth({{50, 4}, {43, -28}, {28, -72}, {25, -48}, {36, -18}}), kIvory);
        sketch.Flat(Smooth({{2, 10}, {24, 16}, {27, -4}, {12, -26}, {1, -20}}), Rgb(0x8493AA)).Eye({29, 134}, 4.5F);
        sketch.OneSide().Shade(body).Solid(Symmetric({{0, 70}, {8, 50}, {5, 22}, {0, 4}}), kSkin.Darker(0.3F));
        sketch.Flat(Oval({0, 108}, 5, 3), kBlack);
    });
    AnimateSwimmer(rig, tail, 1.7F);
    return rig;
}

Rig HumpbackWhale() {
    static constexpr Color kSkin = Rgb(0x3F74B8);
    // The hit bones in this list are links of the tail itself, so they move as it bends, and
    // removing one changes how the tail flexes.
    const Joints tail{{"hit_body_2", 15}, {"back1", -20},  {"hit_body_3", -55},
                      {"back2", -90},     {"back3", -125}, {"hit_tail", -160}};
    Rig rig(Rig::kHeadLeft);
    rig.Chain(tail).Bone("hit_body_1", "body", {0, 95}).Bone("hit_head", "body", {0, 168});
    rig.Bone("left", "body", {48, 84}).Bone("right", "body", {-48, 84});
    rig.Bone("hit_hand_L", "left", {104, 44}).Bone("hit_hand_R", "right", {-104, 44});
    rig.Pair("left", "right", [](Sketch& sketch) {
        for (const Point knob : {Point{84, 82}, Point{106, 66}, Point{124, 46}, Point{138, 22}}) {
            sketch.Ball(knob, 5, kIvory);
        }
        sketch.Solid(Smooth({{44, 100}, {96, 76}, {136, 26}, {150, -22}, {108, 28}, {46, 62}}), Rgb(0xC5DDF2));
    });
    rig.JointedPart(tail, [](Sketch& sketch) {
        const Outline body =
            Symmetric({{0, 200}, {28, 186}, {51, 135}, {59, 70}, {48, -15}, {26, -100}, {10, -160}, {0, -172}});
        Flukes(sketch, -172, 84, kSkin);
        sketch.Inked(body, kSkin).BothSides();
        sketch.Stroke({{3, 193}, {23, 178}, {41, 138}, {50, 112}}, 2, 3, kSkin.Darker(0.5F)).Eye({47, 104}, 5);
        for (const Point knob : {Point{8, 178}, Point{18, 162}, Point{7, 154}, Point{26, 142}, Point{12, 134}}) {
            sketch.Ball(knob, 3.2F, kSkin.Lighter(0.35F));
        }
        for (const Point spot : {Point{30, 62}, Point{42, 40}, Point{22, 30}, Point{32, 4}, Point{16, -34}}) {
            sketch.Dot(spot, 3, kSkin.Lighter(0.5F));
        }
        sketch.Flat(Oval({4, 108}, 2.4F, 7), kSkin.Darker(0.7F)).OneSide().Shade(body);
        sketch.Solid(Symmetric({{0, -22}, {6, -38}, {0, -72}}), kSkin.Darker(0.2F));
    });
    AnimateSwimmer(rig, tail, 2.4F);
    return rig;
}

// Drawn about its own origin so that Dragon and TurtleDragon can share it; the turtle first moves
// the sketch's origin to the end of its neck. Whiskers and teeth go before the skull, which hides
// their roots.
void DragonHead(Sketch& sketch, const DragonColors& colors) {
    sketch.BothSides().Fin({10, 10}, {{46, 30}, {76, 4}, {56, -6}, {76, -42}, {42, -34}, {36, -70}, {0, -44}},
                           colors.mane);
    sketch.Stroke({{18, 74}, {52, 84}, {78, 56}, {104, 52}, {116, 24}}, 5, 1.5F, colors.belly);
    for (const float y : {44.0F, 56.0F, 68.0F}) {
        sketch.Inked({{20, y + 5}, {33, y - 3}, {20, y - 5}}, kIvory);
    }
    sketch.OneSide().Solid(Symmetric({{0, 90}, {20, 84}, {23, 58}, {40, 28}, {42, -4}, {24, -28}, {0, -32}}),
                           colors.scales);
    sketch.Inked({{0, 34}, {8, 8}, {0, -22}, {-8, 8}}, colors.belly).BothSides();
    sketch.Limb({{28, -38}, {52, -50}}, 8, 2, kIvory).Limb({{18, 0}, {28, -38}, {24, -86}}, 14, 3, kIvory);
    sketch.Eye({24, 32}, 9, kGold).Limb({{10, 36}, {22, 21}, {42, 15}}, 7, 3, colors.mane);
    sketch.Flat(Oval({9, 76}, 3.4F, 5), colors.scales.Darker(0.7F)).OneSide();
}

Rig Dragon(const DragonColors& colors) {
    Rig rig(Rig::kHeadLeft);
    Tracks flight;
    Tracks struggle;
    // From tail to head, so that a segment lies over the one behind it and the head ends up on
    // top.
    for (int index = kDragonBones - 1; index >= 0; --index) {
        const std::string bone = DragonBone(index);
        // Bones hang straight on the body at its origin instead of forming a chain, because
        // DragonFlight gives them their full positions. The lambda copies `colors`, so the drawing
        // doesn't depend on the caller's object.
        rig.Bone(bone, "body", {}).Part(bone, [=](Sketch& sketch) {
            index == 0 ? DragonHead(sketch, colors) : DragonSegment(sketch, index, colors);
        });
        const auto place = static_cast<float>(index);
        flight[bone] = DragonFlight(index);
        // Held in place, the body lies stretched along y, 28 per bone with bone 8 at 0: the head
        // is at -224 and bone 21 at 364. Sideways a bone lags by a twelfth of the loop, so twelve
        // bones span one wave.
        struggle[bone] = {.x = Sway(kStruggleSeconds, 30, 0, place / 12), .y = {{0, 28 * (place - 8)}}};
    }
    rig.Animate("SWIM", kDragonFlightSeconds).bones = flight;
    rig.Animate("CATCH", kStruggleSeconds).bones = struggle;
    rig.Result().skins["skin_low2"] = {};
    return rig;
}

void TurtleShell(Sketch& sketch) {
    constexpr Color kShell = Rgb(0x1F7A63);
    const auto plate = [&](Point centre, float radius) {
        Outline corners;
        for (int corner = 0; corner < 6; ++corner) {
            corners.push_back(centre + Polar(radius, 60 * static_cast<float>(corner)));
        }
        sketch.Solid(corners, kShell.Lighter(0.12F)).Ball(centre, radius / 4, kGold);
    };
    // Spikes start at 160, inside the rim of 172 painted next, and reach out to 202.
    for (int spike = 0; spike < 18; ++spike) {
        const float degrees = 20 * static_cast<float>(spike);
        sketch.Solid({Polar(160, degrees - 8), Polar(202, degrees), Polar(160, degrees + 8)}, kIvory);
    }
    sketch.Inked(Oval({}, 172, 172), kGold).Inked(Oval({}, 154, 154), kShell.Darker(0.25F));
    plate({}, 52);
    for (int around = 0; around < 6; ++around) {
        // The outer plates start at 30 degrees to face the flat sides of the middle one, whose
        // corners lie at multiples of 60. From centre to side the plates measure about 45 and 43,
        // so a distance of 98 leaves a gap of some 10.
        plate(Polar(98, 30 + 60 * static_cast<float>(around)), 50);
    }
    sketch.Shade(Oval({}, 172, 172));
}

Rig TurtleDragon() {
    static constexpr Point kHead{0, 232};
    Rig rig(Rig::kHeadLeft);
    rig.Bone("hit_body", "body", {}).Bone("neck", "body", {0, 110}).Bone("hit_head", "neck", kHead + Point{0, 20});
    rig.Bone("flame", "neck", kHead + Point{0, 80}).Bone("tail", "body", {0, -130}).Bone("hit_tail", "tail", {0, -235});
    rig.Bone("left", "body", {100, 80}).Bone("right", "body", {-100, 80});
    rig.Bone("hit_left_1", "left", {190, 135}).Bone("hit_right_1", "right", {-190, 135});
    rig.Bone("hind_left", "body", {90, -90}).Bone("hind_right", "body", {-90, -90});

    rig.PassingPart("flame", [](Sketch& sketch) {
        // The far, wide puffs go first, so the near ones lie on top. Reach counts from the flame
        // bone, 80 ahead of the head's origin, so scaling that bone makes the fire grow out of the
        // mouth.
        for (const float reach : {250.0F, 190.0F, 135.0F, 85.0F, 40.0F}) {
            const Point centre = kHead + Point{0, 80 + reach};
            sketch.Glow(centre, 30 + reach / 2.4F, Rgb(0xFF5A14)).Glow(centre, 20 + reach / 5, Rgb(0xFFF08A));
        }
    });
    rig.Part("tail", [](Sketch& sketch) {
        sketch.Fin({0, -250}, {{-34, -290}, {-18, -312}, {0, -338}, {18, -312}, {34, -290}}, kTurtleColors.mane);
        sketch.Limb({{0, -130}, {6, -210}, {0, -284}}, 70, 12, kTurtleColors.scales);
    });
    rig.Pair("hind_left", "hind_right", [](Sketch& sketch) { TurtleLeg(sketch, {90, -90}, {164, -160}, -45); });
    rig.Pair("left", "right", [](Sketch& sketch) { TurtleLeg(sketch, {100, 80}, {190, 135}, 45); });
    rig.Part("neck", [](Sketch& sketch) {
        sketch.Limb({{0, 110}, kHead}, 96, 70, kTurtleColors.scales);
        DragonHead(sketch.MoveOrigin(kHead), kTurtleColors);
        // Undoes the shift made for the head, so that later drawing is in the body's coordinates
        // again.
        sketch.MoveOrigin({});
    });
    // After the legs, tail and neck, whose roots the shell has to cover.
    rig.Part("body", TurtleShell);
    AnimateTurtle(rig);
    return rig;
}

Rig Lantern() {
    static constexpr Color kSkin = Rgb(0x34407E);
    static constexpr Color kFin = Rgb(0x2F8FA8);
    static constexpr Color kLight = Rgb(0x9DFFF0);
    static constexpr Point kBall{0, 168};
    const Joints tail{{"back1", -62}, {"back2", -88}, {"back3", -114}, {"hit_tail", -140}};
    Rig rig(Rig::kHeadLeft, 2);
    rig.Chain(tail).Bone("hit_body", "body", {}).Bone("rod", "body", {0, 30}).Bone("hit_ball", "rod", kBall);
    rig.Bone("left", "body", {76, -6}).Bone("right", "body", {-76, -6});

    rig.Pair("left", "right", [](Sketch& sketch) {
        sketch.Fin({70, -2}, {{146, 10}, {134, -14}, {144, -42}, {118, -48}, {104, -78}}, kFin);
    });
    rig.JointedPart(tail, [](Sketch& sketch) {
        const Outline body = Symmetric({{0, 72}, {58, 60}, {88, 12}, {70, -44}, {30, -98}, {12, -140}, {0, -148}});
        sketch.Fin({0, -126}, {{-50, -186}, {-28, -190}, {-18, -208}, {0, -198}, {18, -208}, {28, -190}, {50, -186}},
                   kFin);
        sketch.Solid(Oval({0, 48}, 82, 64), kSkin.Darker(0.2F)).Flat(Oval({0, 48}, 72, 55), Rgb(0x4A0E24));
        for (int tooth = 0; tooth < 11; ++tooth) {
            const float degrees = 25 + 13 * static_cast<float>(tooth);
            // The factor 1.3 is about 72 / 55, the shape of the mouth, so the teeth follow its
            // rim. Their feet at 58 lie just outside the dark opening and the tips alternate
            // between 32 and 42.
            const auto jaw = [](float reach, float at) {
                return Point{Polar(reach * 1.3F, at).x, 48 + Polar(reach, at).y};
            };
            sketch.Inked({jaw(58, degrees - 4), jaw(tooth % 2 == 0 ? 32 : 42, degrees), jaw(58, degrees + 4)}, kIvory);
        }
        sketch.Solid(body, kSkin).BothSides();
        for (const Point spot : {Point{68, 2}, Point{58, -24}, Point{44, -48}, Point{30, -72}, Point{16, -98}}) {
            sketch.Glow(spot, 10, kLight.WithAlpha(170)).Dot(spot, 2.6F, kLight);
        }
        sketch.Eye({42, 38}, 14, Rgb(0xE9FF9A))
            .Limb({{22, 36}, {38, 22}, {62, 22}}, 9, 4, kSkin.Darker(0.2F))
            .OneSide();
        for (const float y : {-74.0F, -50.0F, -26.0F, -2.0F}) {
            sketch.Solid({{0, y + 14}, {7, y}, {0, y - 20}, {-7, y}}, kFin);
        }
    });
    rig.Part("rod", [](Sketch& sketch) {
        sketch.Limb({{0, 30}, {9, 100}, kBall}, 10, 4, kSkin.Lighter(0.25F));
        sketch.Glow(kBall, 52, Rgb(0xFFF27A, 235)).Dot(kBall, 15, Rgb(0xFFF9B8)).Dot(kBall, 10, kWhite);
    });
    AnimateSwimmer(rig, tail, 1.8F);
    // Has to run after AnimateSwimmer, which makes SWIM and CATCH. Taking the length from the
    // animation fits the rod's swing to either loop.
    for (auto& [name, animation] : rig.Result().animations) {
        animation.bones["rod"].rotation = Sway(animation.seconds, 8, 0, 0.2F);
    }
    return rig;
}

Rig Tentacle() {
    static constexpr Color kSkin = Rgb(0xC8447E);
    const Joints arm{{"arm1", 30},  {"arm2", 60},       {"arm3", 90},  {"arm4", 120}, {"arm5", 150},
                     {"arm6", 178}, {"hit_point", 205}, {"arm7", 232}, {"arm8", 258}, {"hit_point2", 284}};
    Rig rig(Rig::kHeadUp);
    rig.Chain(arm).JointedPart(arm, [](Sketch& sketch) {
        sketch.Glow({}, 84, Rgb(0x0A0618, 230));
        sketch.Limb({{0, 0}, {0, 110}, {0, 220}, {0, 300}, {16, 340}, {42, 336}, {40, 314}}, 86, 5, kSkin).BothSides();
        for (int row = 0; row < 11; ++row) {
            const auto index = static_cast<float>(row);
            // The pairs climb from 15 to 295 and draw in from 21 to 10, while their radius shrinks
            // from 11.5 to 6, to keep pace with the tapering arm.
            const Point sucker{21 - 1.1F * index, 15 + 28 * index};
            const float radius = 11.5F - 0.55F * index;
            sketch.Inked(Oval(sucker, radius, radius), Rgb(0xFFD2C2)).Dot(sucker, radius / 2, kSkin.Darker(0.2F));
        }
    });
    Rig::Undulate(rig.Animate("INTO", 2), arm, 9, 0.12F);
    Rig::Undulate(rig.Animate("SWIM", 4), arm, 7, 0.09F);
    // The negative lag sends the wave along the arm in the opposite direction to INTO.
    Rig::Undulate(rig.Animate("LEAVE", 2), arm, 9, -0.12F);
    Rig::Undulate(rig.Animate("CATCH", kStruggleSeconds), arm, 9, 0.15F);
    return rig;
}

}  // namespace sample::king
