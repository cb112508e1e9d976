// Every kind of fish: its pictures with their hit circles, its marching paths, or its skeleton.

#include <cmath>

#include "desktop/sample/content/Modules.h"
#include "desktop/sample/content/fish/Creatures.h"
#include "desktop/sample/content/fish/Effects.h"
#include "desktop/sample/content/fish/Kings.h"

namespace sample {
namespace {

// The swimming action comes first in its group, so that others can jump back to it.
constexpr int kSwimAction = 0;
// In a creature's units the head end is at y = 50 and the tail end at -50, so the scale is the
// length in pixels divided by 100.
constexpr float kCreatureLength = 100;
constexpr Color kGold = Rgb(0xFFCF3F);

// In a creature's units.
struct Circle {
    float x;
    float y;
    float radius;
};
using Circles = std::vector<Circle>;

// The pictures share out one swimming cycle, which lasts pictures * ticks * stepsPerPicture ticks.
// The sea turtle's {12, 1, 6} makes 72 steps of one tick, which gives finer step numbers than 12
// steps of 6 ticks.
struct Stroke {
    int pictures = 8;
    int ticks = 4;
    int stepsPerPicture = 1;  // for the fish that are pushed at a certain step
};

// What AddSwim and AddPose need to animate a creature. They don't read the rom, so the pieces of
// the kings leave it null and go into a group chosen by the caller.
struct Species {
    const char* rom;
    std::function<void(Sketch&, float phase)> paint;
    float length;  // in pixels
    float wag;     // how far the tail swings
    Circles hits;
    Stroke stroke;
    bool golden = false;  // a giant has an aura
};

// Several kinds share these shapes whatever their size, since AddPicture scales the circles along
// with the picture.
const Circles kSpindle{{0, 28, 20}, {0, 2, 18}, {0, -26, 13}};
const Circles kSlim{{0, 34, 11}, {0, 14, 13}, {0, -8, 11}, {0, -30, 8}};
const Circles kRound{{0, 10, 36}, {0, -32, 13}};
const Circles kCrab{{0, -2, 32}, {30, 32, 14}, {-30, 32, 14}};

// An entry without a stroke takes the default of 8 pictures for 4 ticks each.
const Species kSwimmers[] = {
    {"00_Gurnard.rom", creature::Gurnard, 42, 10, {{0, 10, 42}}, {8, 3}},
    {"01_ClownFish.rom", creature::ClownFish, 50, 13, {{0, 20, 28}, {0, -18, 22}}, {8, 3}},
    {"02_ButterflyFish.rom", creature::ButterflyFish, 70, 11, kSpindle, {8, 3}},
    {"03_PufferFish.rom", creature::PufferFish, 76, 8, kRound},
    {"04_LionFish.rom", creature::LionFish, 86, 9, {{0, 12, 38}, {0, -30, 14}}},
    {"05_FlatFish.rom", creature::FlatFish, 106, 6, kRound},
    {"06_Lobster.rom", creature::Lobster, 98, 3, {{0, 22, 28}, {0, -8, 16}, {0, -34, 13}}},
    {"07_SailFish.rom", creature::SailFish, 150, 9, kSlim},
    {"08_Octopus.rom", creature::Octopus, 106, 0, {{0, 26, 24}, {0, -16, 28}}, {10, 2, 3}},
    {"09_AnglerFish.rom", creature::AnglerFish, 112, 8, kRound},
    {"10_SeaTurtle.rom", creature::SeaTurtle, 136, 0, {{0, -3, 30}, {0, 38, 11}}, {12, 1, 6}},
    {"11_SawtoothShark.rom", creature::SawShark, 244, 9, kSlim, {12, 4}},
    {"12_MantaRay.rom", creature::MantaRay, 140, 0, {{0, 12, 30}, {38, 10, 17}, {-38, 10, 17}}, {12, 6}},
    {"13_GinatClown.rom", creature::ClownFish, 240, 11, kSpindle, {12, 4}, true},
    {"14_GiantButterfly.rom", creature::ButterflyFish, 250, 9, kSpindle, {12, 4}, true},
    {"15_GinatPuffer.rom", creature::PufferFish, 260, 6, kRound, {12, 4}, true},
    {"16_Shark.rom", creature::GoldenShark, 272, 9, kSlim, {12, 4}, true},
    {"19_BombCrab.rom", creature::BombCrab, 104, 0, kCrab, {8, 2}},
    {"20_LaserCrab.rom", creature::LaserCrab, 104, 0, kCrab, {8, 2}},
    {"21_DrillCrab.rom", creature::DrillCrab, 114, 0, kCrab, {8, 2}},
    {"22_WheelCrab.rom", creature::WheelCrab, 114, 0, kCrab, {8, 2}},
};

int Rounded(float value) {
    // Halves round away from zero on both sides, so mirrored circles stay mirrored: at a scale of
    // 1.04, x = 30 and x = -30 become 31 and -31.
    return static_cast<int>(std::lround(value));
}

void AddPicture(Action& action, const Sketch& sketch, const Circles& hits, float scale) {
    std::vector<Block> blocks;
    for (const auto [x, y, radius] : hits) {
        // The circles are measured from the creature's origin, which is why the origin has to be
        // the picture's anchor below. With a length of 70, the radius 20 becomes 14.
        blocks.push_back({Rounded(x * scale), Rounded(y * scale), Rounded(radius * scale)});
    }
    const Drawing drawing = sketch.Render();
    action.PictureAt(drawing.origin, drawing.canvas, std::move(blocks));
}

// A wave runs down the body and grows towards the tail.
void AddPose(Action& action, const Species& species, float phase) {
    const float scale = species.length / kCreatureLength;
    Sketch sketch(scale, [&](Point point) {
        const float aft = 0.5F - point.y / kCreatureLength;
        // The factor is -0.08 at the head and 0.92 at the tail, so the head sways slightly against
        // the tail. It is 0 at an aft of about 0.28, where the body stays still. The tail lags the
        // head by 0.6 of a cycle.
        return Point{point.x + species.wag * (aft * aft - 0.08F) * Wave(phase - 0.6F * aft), point.y};
    });
    // The aura goes in before the creature, so it lies behind it.
    if (species.golden) {
        sketch.Glow({0, 8}, 52, kGold.WithAlpha(170));
    }
    species.paint(sketch, phase);
    AddPicture(action, sketch, species.hits, scale);
}

Action& AddSwim(Group& group, const char* name, const Species& species) {
    const auto [pictures, ticks, stepsPerPicture] = species.stroke;
    Action& action = group.Add(name);
    for (int picture = 0; picture < pictures; ++picture) {
        // The phase stops short of 1, which would repeat the first pose: 8 pictures run from 0 to
        // 0.875.
        AddPose(action, species, static_cast<float>(picture) / static_cast<float>(pictures));
        for (int step = 0; step < stepsPerPicture; ++step) {
            action.Then({.picture = picture, .ticks = ticks});
        }
    }
    return action;
}

// An action without steps yet, that has the pictures of another.
Action& Borrow(Group& group, const char* name, Action& lender) {
    // The borrower gets a copy of its own, so later changes to the lender do not reach it.
    const std::vector<RomPicture> pictures = lender.Record().pictures;
    Action& action = group.Add(name);
    action.Record().pictures = pictures;
    return action;
}

// The marches count on two pixels a tick. Each path is longer than the screen is wide.
void AddPaths(Group& group) {
    constexpr int kStraightSteps = 100;
    constexpr int kStraightTicks = 10;
    constexpr int kWaveSteps = 200;
    constexpr int kWaveTicks = 5;
    constexpr int kStepsPerWave = 36;
    constexpr float kWaveHeight = 26;
    constexpr int kRight = 270;

    for (const auto& [name, speed] : {std::pair{"path_01", 2}, {"path_swim_02", 2}, {"bomb_path_01", 1}}) {
        Action& path = group.Add(name);
        for (int step = 0; step < kStraightSteps; ++step) {
            // At speed 2 a step moves 20 pixels in 10 ticks, and the 100 steps make 2000.
            path.Then({.ticks = kStraightTicks, .dy = speed * kStraightTicks});
        }
    }
    // Heights are rounded before they are subtracted, so the rounding errors of the steps cancel
    // out and the path does not drift.
    const auto height = [](int step) { return Rounded(kWaveHeight * Wave(static_cast<float>(step) / kStepsPerWave)); };
    Action& wave = group.Add("path_02_01");
    for (int step = 0; step < kWaveSteps; ++step) {
        // The fish points along the curve. A quarter cycle ahead, the wave gives the slope, taken
        // at the middle of the step. At its steepest the path climbs about 26 * 2 * pi / 36 = 4.5
        // pixels for 10 across, which is some 24 degrees.
        const int slant = Rounded(24 * Wave((static_cast<float>(step) + 0.5F) / kStepsPerWave + 0.25F));
        wave.Then({.ticks = kWaveTicks,
                   .dx = 2 * kWaveTicks,
                   .dy = height(step + 1) - height(step),
                   .commands = {Angle(kRight + slant)}});
    }
}

void AddInflation(Action& inflate) {
    constexpr int kSteps = 32;
    for (int step = 0; step < kSteps; ++step) {
        // The steps cover half a wave, so the fish swells, stays at 1.4 where the limit cuts the
        // wave off, and shrinks back.
        const float size = 1 + std::min(0.4F, 0.8F * Wave(static_cast<float>(step) / (2 * kSteps)));
        // The 8 must match the number of pictures in the puffer fish's stroke, since this action
        // borrows them.
        inflate.Then({.picture = step % 8, .ticks = 4, .commands = {Scale(size, size)}});
    }
    // The last step leads back to swimming, which works only while swim is the first action of the
    // group.
    inflate.Record().steps.back().commands.push_back(JumpTo(kSwimAction));
}

void AddSwimmer(Content& content, const Species& species) {
    Group& group = content.Rom(species.rom);
    // Swim has to be added before anything else here, as JumpTo finds it by its number.
    Action& swim = AddSwim(group, "swim", species);
    Borrow(group, "getted", swim).Cycle(1);
    // The view makes this a comparison of the text; two plain pointers would compare addresses.
    if (species.rom == std::string_view("03_PufferFish.rom")) {
        AddInflation(Borrow(group, "inflate", swim));
    }
    AddPaths(group);
}

// ---- Kings ----

// The picture of a caught king: a medallion that shows what lies within `reach` of `centre`, head upwards.
void AddPortrait(Group& group, const Rig::Painter& paint, Point centre, float reach) {
    constexpr float kRadius = 76;
    constexpr Point kAboveScore{0, -76};
    const float scale = kRadius / reach;
    // Subtracting the point turns the picture half round, and the centre lands 76 pixels from the
    // anchor. That shift is divided by the scale because the sketch scales what this returns. For
    // the king crab, a reach of 56 gives a scale of about 1.36.
    Sketch sketch(scale, [=](Point point) { return centre - point + kAboveScore * (1 / scale); });
    // The blue ball is a tenth smaller than the gold one, which leaves a gold rim. The king is
    // painted over both.
    sketch.Glow(centre, reach * 1.4F, kGold).Ball(centre, reach, kGold).Ball(centre, reach * 0.9F, Rgb(0x1A5FA8));
    paint(sketch);
    AddPicture(group.Add("getted"), sketch, {{0, 0, reach}}, scale);
}

void AddKingCrab(Group& group) {
    constexpr float kSize = 330;
    constexpr Stroke kStroke{8, 3};
    // The other claw is the same one mirrored and half a cycle later, so the two do not move in
    // step.
    const auto otherClaw = [](Sketch& sketch, float phase) {
        creature::KingCrabClaw(sketch.OtherSide(), phase + 0.5F);
    };
    struct Piece {
        const char* swim;
        const char* dead;
        Species species;
    };
    // The first hit circle is where the crab is said to be.
    const Piece pieces[] = {
        {"swim",
         "dead",
         {nullptr, creature::KingCrabBody, kSize, 0, {{0, -2, 27}, {32, -12, 14}, {-32, -12, 14}}, kStroke}},
        {"swim_left", "dead_left", {nullptr, creature::KingCrabClaw, kSize, 0, {{30, 34, 13}}, kStroke}},
        {"swim_right", "dead_right", {nullptr, otherClaw, kSize, 0, {{-30, 34, 13}}, kStroke}},
    };
    for (const auto& [swim, dead, species] : pieces) {
        // The swimming action is added before the dead one that borrows from it, so they
        // alternate: swim is 0, dead 1, swim_left 2 and so on.
        Borrow(group, dead, AddSwim(group, swim, species)).Cycle(1);
    }
    const auto whole = [](Sketch& sketch) {
        creature::KingCrabClaw(sketch.BothSides(), 0);
        creature::KingCrabBody(sketch, 0);
    };
    AddPortrait(group, whole, {0, 6}, 56);
}

void AddKingCroc(Group& group) {
    // The jaws snap shut at step 35, and the game lets go at step 40.
    constexpr int kOpenSteps = 35;
    constexpr int kBiteSteps = 44;
    constexpr int kGapes = 5;

    // The painter keeps its own copy of the gape, since it is called after this function has
    // returned.
    const auto gaping = [](float gape) {
        return Species{nullptr,
                       [=](Sketch& sketch, float phase) { creature::Crocodile(sketch, phase, gape); },
                       460,
                       7,
                       {{0, 6, 11}, {0, 24, 8}, {0, 40, 7}, {0, -12, 9}, {0, -28, 6}},
                       {12, 6}};
    };
    // This comes first because the bite's last step jumps to action 0.
    AddSwim(group, "swim", gaping(0));
    Action& bite = group.Add("bite");
    for (int gape = 0; gape < kGapes; ++gape) {
        // The five pictures open the jaws by 0, 0.25, 0.5, 0.75 and 1.
        AddPose(bite, gaping(static_cast<float>(gape) / (kGapes - 1)), 0);
    }
    for (int step = 0; step < kBiteSteps; ++step) {
        // The jaws open one picture every 4 steps and stay wide open from step 16 to 34. Picture
        // 0, with the jaws shut, follows from step 35. Steps last 1 and 2 ticks in turn, so the 44
        // steps take 66 ticks.
        bite.Then({.picture = step < kOpenSteps ? std::min(step / 4, kGapes - 1) : 0, .ticks = step % 2 + 1});
    }
    bite.Record().steps.back().commands.push_back(JumpTo(kSwimAction));
    AddPortrait(
        group, [](Sketch& sketch) { creature::Crocodile(sketch, 0.25F, 0.6F); }, {}, 46);
}

void WriteRig(const Content& content, const std::string& stem, Rig& rig) {
    content.WriteSkeleton("spine/" + stem + ".json", "spine/" + stem + ".atlas.txt", rig.Result());
}

void AddDragon(Content& content, const char* rom, const char* stem, const king::DragonColors& colors) {
    // The same colours go to the skeleton and to the portrait, so the caught dragon matches the
    // swimming one.
    Rig rig = king::Dragon(colors);
    WriteRig(content, stem, rig);
    AddPortrait(
        content.Rom(rom), [&](Sketch& sketch) { king::DragonHead(sketch, colors); }, {}, 105);
}

void AddSkeletons(Content& content) {
    // A king without a portrait rom gets only its skeleton files, as both whales do.
    struct King {
        Rig rig;
        const char* stem;
        const char* portraitRom = nullptr;
        Point centre;
        float reach = 0;
    };
    King kings[] = {
        {king::KillerWhale(), "KillerWhale/KILL"},
        {king::HumpbackWhale(), "HumpbackWhale/OGx2_appx0313"},
        {king::TurtleDragon(), "DragonTurtle/dragon_turtle", "25_DragonTurtle.rom", {}, 310},
        {king::Lantern(), "KingLatern/dark_monster", "28_KingAngler.rom", {0, -6}, 190},
        {king::Tentacle(), "KingTaco/tentacle", "29_KingTaco.rom", {0, 150}, 195},
    };
    for (King& king : kings) {
        WriteRig(content, king.stem, king.rig);
        if (king.portraitRom != nullptr) {
            // The portrait poses the same rig that has just been written, so its result must leave
            // the rig fit to draw.
            AddPortrait(
                content.Rom(king.portraitRom), [&](Sketch& sketch) { king.rig.Pose(sketch); }, king.centre, king.reach);
        }
    }
    AddDragon(content, "23_ThunderDragon.rom", "ThunderDragon/Dragon_thunder_spine",
              {Rgb(0x3C6FE8), Rgb(0xD6F6FF), Rgb(0x62E3FF)});
    // The flame dragon's skeleton has another file name and other colours in the second content,
    // but its portrait goes into the same group.
    if (content.IsSecond()) {
        AddDragon(content, "24_FlameDragon.rom", "FlameDragon/Dragon_color_fire",
                  {Rgb(0xB83AD6), kGold, Rgb(0xFF7A3C)});
    } else {
        AddDragon(content, "24_FlameDragon.rom", "FlameDragon/Dragon_fire_spine",
                  {Rgb(0xDD3524), kGold, Rgb(0xFF9A1E)});
    }
}

}  // namespace

void AddFishContent(Content& content) {
    for (const Species& species : kSwimmers) {
        AddSwimmer(content, species);
    }
    // The killer whale gets marching paths here but no swimming pictures, as its looks come from a
    // skeleton.
    AddPaths(content.Rom("17_KillerWhale.rom"));
    AddKingCrab(content.Rom("26_KingCrab.rom"));
    AddKingCroc(content.Rom("27_KingCroc.rom"));
    AddSkeletons(content);
    AddLanternMask(content.Rom("28_KingAngler.rom"));
    AddTentacleTarget(content.Rom("29_KingTaco.rom"));
    AddFishEffects(content.Rom("FishEffect.rom"));
    if (content.IsSecond()) {
        AddBossAttacks(content);
    }
}

}  // namespace sample
