/*
 * Describes the marches as short tables of formations and expands them into single fish. Each
 * script function hands its rows to Compose, which walks every repeat and member, lets Place work
 * out the fish's start, angle, tick and path, and then sorts the result by tick. MarchScriptList
 * builds all scripts on its first call and afterwards returns references into the same array. The
 * id runs are written by hand beside the rows, so a change to repeats or members must be carried
 * over to them.
 */
#include "Classes/Game/scene/MarchScripts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "Classes/Action/utils.h"
#include "Classes/Game/Pictures.h"

namespace GAME_VARIANT {
namespace {

using enum enumFishType;

// The pace of the marching paths. A fish that is to swim behind another starts that much later.
constexpr float kPixelsPerTick = 2;
constexpr float kFullTurn = 360;

// Headings: at 0 a fish swims down the screen.
constexpr float kDown = 0;
constexpr float kLeft = 90;
constexpr float kUp = 180;
constexpr float kRight = 270;

// Where the middle of a formation enters the screen.
struct Entry {
    float x;
    float y;
    float heading;
};

constexpr float kSmallFishMargin = 50;
constexpr float kBigFishMargin = 170;

// The entry lies outside the screen by the margin, so a fish swims into view instead of popping
// up. A larger margin also means a later arrival: 170 instead of 50 costs 120 pixels, or 60 ticks.
constexpr Entry FromLeft(float y, float margin = kSmallFishMargin) {
    return {-margin, y, kRight};
}

constexpr Entry FromRight(float y, float margin = kSmallFishMargin) {
    return {picture::kScreenWidth + margin, y, kLeft};
}

constexpr Entry kFromTop{picture::kScreenCentre.x, -kSmallFishMargin, kDown};
constexpr Entry kFromBottom{picture::kScreenCentre.x, picture::kScreenHeight + kSmallFishMargin, kUp};
constexpr Entry kFromCentre{picture::kScreenCentre.x, picture::kScreenCentre.y, kDown};

enum class Shape {
    Line,   // abreast, `size` apart
    Wave,   // the same, swimming in waves
    Wedge,  // the same, with the wings trailing
    Ring,   // of radius `size`, about the point that enters at the formation's tick
    Burst,  // outward in all directions from the entry
};

// One shape of one type of fish, sent several times.
struct Formation {
    enumFishType type;
    Shape shape;
    Entry entry;
    int repeats;
    int members;
    float size;
    // Counts from the start of the march. In a ring the foremost fish start size / 2 ticks before
    // this, so it must be at least that much to keep their ticks from going negative.
    int firstTick;
    int interval;
};

using Formations = std::vector<Formation>;
using enum Shape;

// Works in the formation's own frame: sideways becomes an offset on the screen, while a distance
// behind becomes a delay, since all fish of a formation start on the same line.
MarchFish Place(const Formation& formation, int repeat, int member) {
    const float x = formation.entry.x;
    const float y = formation.entry.y;
    const float heading = formation.entry.heading;
    const int tick = formation.firstTick + repeat * formation.interval;
    const auto placed = [&](float sideways, float behind, float angle, const char* path) {
        // Only the sideways part is turned, so the row lies along x for fish going up or down and
        // along y for fish going left or right.
        const ActionVector offset = VRotate2D(heading, {sideways, 0, 0});
        const int delay = static_cast<int>(std::lround(behind / kPixelsPerTick));
        // Rounding removes the tiny errors that the rotation leaves in the coordinates.
        return MarchFish{formation.type, std::round(x + offset.x), std::round(y + offset.y), angle, tick + delay, path};
    };
    // Centres the row on the entry: 12 members 24 apart run from -132 to 132. A lone member gets 0
    // whatever the size.
    const float abreast = (member - (formation.members - 1) / 2.0f) * formation.size;
    const float share = static_cast<float>(member) / formation.members;

    switch (formation.shape) {
        case Line:
            return placed(abreast, 0, heading, "path_01");
        // Takes the path's own heading off: a fish going right (270) gets angle 0, one going left
        // (90) gets 180. The added full turn keeps the result from being negative.
        case Wave:
            // This path is drawn swimming to the right.
            return placed(abreast, 0, std::fmod(heading - kRight + kFullTurn, kFullTurn), "path_02_01");
        // The delay grows with the distance from the middle, so the middle leads. At 132 pixels to
        // the side a fish starts 66 ticks later.
        case Wedge:
            return placed(abreast, std::abs(abreast), heading, "path_swim_02");
        case Ring: {
            // Member 0 is the rearmost: with radius 270 it starts 135 ticks after the formation's
            // tick, and the member opposite starts 135 ticks before it.
            const float radians = 2 * std::numbers::pi_v<float> * share;
            return placed(formation.size * std::sin(radians), formation.size * std::cos(radians), heading, "path_01");
        }
        case Burst:
            break;
    }
    // Every second burst fills the gaps of the one before it.
    const float stagger = repeat % 2 * 0.5f / formation.members;
    // With 20 members the directions are 18 degrees apart, and every odd repeat is turned by a
    // further 9. All fish start at the entry itself.
    return placed(0, 0, std::round((share + stagger) * kFullTurn), "bomb_path_01");
}

// lastTick is taken as given and not derived from the fish, so it has to lie beyond the last start
// in the rows.
MarchScript Compose(int lastTick, std::vector<MarchIdRun> idRuns, const Formations& formations) {
    MarchScript script{lastTick, std::move(idRuns), {}};
    for (const Formation& formation : formations) {
        for (int repeat = 0; repeat < formation.repeats; ++repeat) {
            for (int member = 0; member < formation.members; ++member) {
                script.fish.push_back(Place(formation, repeat, member));
            }
        }
    }
    // Rows overlap in time and delays mix the members, so ticks are out of order until here. A
    // stable sort keeps fish with equal ticks in row, repeat and member order, which makes the
    // list the same on every run.
    std::ranges::stable_sort(script.fish, {}, &MarchFish::tick);
    return script;
}

// The columns of the formations below: type, shape, entry, repeats, members, size, first tick, interval.

MarchScript CrossingStreams(int lastTick, enumFishType giant) {
    // Each run counts the repeats times members of all rows of its type: the two Gurnard streams
    // give 120 + 120 = 240, the two giant rows 3 + 3 = 6.
    return Compose(lastTick, {{Gurnard, 240}, {Octopus, 10}, {AnglerFish, 10}, {giant, 6}},
                   {{Gurnard, Wave, FromLeft(217, 29), 120, 1, 0, 0, 10},
                    {Octopus, Line, FromLeft(195, 65), 10, 1, 0, 0, 130},
                    {Gurnard, Wave, FromRight(410, 31), 120, 1, 0, 0, 10},
                    {AnglerFish, Line, FromRight(433, 81), 10, 1, 0, 0, 130},
                    {giant, Line, FromRight(80, kBigFishMargin), 3, 1, 0, 100, 400},
                    {giant, Line, FromLeft(560, kBigFishMargin), 3, 1, 0, 100, 400}});
}

// The giant swims in the middle of both rings. It starts 60 ticks before the rings' centre but 120
// pixels farther out, and at 2 pixels per tick it reaches their entry line at tick 140, just when
// the centre does.
MarchScript GuardedGiants(enumFishType inner, enumFishType outer, enumFishType giant) {
    return Compose(2280, {{inner, 108}, {outer, 108}, {giant, 3}},
                   {{outer, Ring, FromLeft(320), 3, 36, 270, 140, 700},
                    {inner, Ring, FromLeft(320), 3, 36, 205, 140, 700},
                    {giant, Line, FromLeft(320, kBigFishMargin), 3, 1, 0, 80, 700}});
}

MarchScript SharkHunt() {
    return Compose(1440, {{Gurnard, 96}, {Butterfly, 48}, {Shark, 8}},
                   {{Gurnard, Wedge, FromLeft(165), 4, 12, 24, 0, 340},
                    {Butterfly, Line, FromLeft(165), 4, 6, 44, 100, 340},
                    {Shark, Line, FromLeft(165, kBigFishMargin), 4, 1, 0, 150, 340},
                    {Gurnard, Wedge, FromRight(475), 4, 12, 24, 0, 340},
                    {Butterfly, Line, FromRight(475), 4, 6, 44, 100, 340},
                    {Shark, Line, FromRight(475, kBigFishMargin), 4, 1, 0, 150, 340}});
}

// Two members make two lanes about the entry: a size of 540 puts the Gurnards at y 50 and 590, 290
// puts the sharks at 175 and 465, and 50 keeps the Nemos in the middle.
MarchScript SharkAvenue() {
    return Compose(2180, {{Gurnard, 192}, {Nemo, 96}, {Shark, 30}},
                   {{Gurnard, Wave, FromLeft(320), 96, 2, 540, 0, 22},
                    {Nemo, Line, FromRight(320), 48, 2, 50, 0, 44},
                    {Shark, Line, FromLeft(320, kBigFishMargin), 15, 2, 290, 0, 150}});
}

MarchScript WhaleCourt() {
    // The runs need not follow the order of the rows, as KillerWhale shows; the order that counts
    // is the one in which the server reserves ids.
    return Compose(1680, {{Gurnard, 192}, {Nemo, 96}, {GiantButterfly, 6}, {KillerWhale, 2}},
                   {{Gurnard, Ring, FromLeft(320), 2, 48, 280, 150, 900},
                    {Nemo, Ring, FromLeft(320), 2, 48, 225, 150, 900},
                    {KillerWhale, Line, FromLeft(320, kBigFishMargin), 2, 1, 0, 90, 900},
                    {Gurnard, Wave, FromRight(320), 48, 2, 580, 0, 32},
                    {GiantButterfly, Line, FromRight(320, kBigFishMargin), 3, 2, 440, 300, 500}});
}

// The last fish to start are the SailFish of the fourth repeat, at 570 + 3 * 650 = 2520, so both
// lengths in use, 2700 and 3000, leave them time to swim.
MarchScript GrandParade(int lastTick, enumFishType giant) {
    return Compose(lastTick,
                   {{Gurnard, 72},
                    {Nemo, 72},
                    {Butterfly, 24},
                    {LionFish, 40},
                    {PufferFish, 24},
                    {FlatFish, 40},
                    {Lobster, 56},
                    {SailFish, 24},
                    {giant, 4}},
                   {{Gurnard, Ring, FromLeft(320), 4, 18, 250, 130, 650},
                    {Nemo, Ring, FromLeft(320), 4, 18, 210, 130, 650},
                    {Butterfly, Ring, FromLeft(320), 4, 6, 170, 130, 650},
                    {giant, Line, FromLeft(320, kBigFishMargin), 4, 1, 0, 70, 650},
                    {LionFish, Wedge, FromLeft(320), 4, 10, 56, 300, 650},
                    {PufferFish, Wedge, FromLeft(320), 4, 6, 80, 400, 650},
                    {SailFish, Line, FromLeft(320, 80), 4, 6, 70, 570, 650},
                    {FlatFish, Line, FromRight(320, 60), 20, 2, 460, 0, 130},
                    {Lobster, Line, FromRight(320), 28, 2, 580, 0, 93}});
}

MarchScript Curtains() {
    return Compose(1500, {{Gurnard, 168}, {Nemo, 84}, {Butterfly, 72}, {KillerWhale, 2}},
                   {{Gurnard, Line, kFromTop, 12, 14, 80, 0, 120},
                    {Nemo, Wedge, kFromBottom, 6, 14, 60, 0, 240},
                    {Butterfly, Wave, FromLeft(320), 36, 2, 420, 0, 40},
                    {KillerWhale, Line, FromLeft(320, kBigFishMargin), 1, 1, 0, 150, 0},
                    {KillerWhale, Line, FromRight(320, kBigFishMargin), 1, 1, 0, 900, 0}});
}

MarchScript ButterflyBraid() {
    return Compose(1200, {{Gurnard, 264}, {Butterfly, 48}, {GiantButterfly, 12}},
                   {{Gurnard, Wave, FromLeft(320), 66, 2, 540, 0, 18},
                    {Gurnard, Wave, FromRight(320), 66, 2, 400, 0, 18},
                    {Butterfly, Wedge, FromLeft(320), 6, 8, 36, 0, 200},
                    {GiantButterfly, Line, FromLeft(320, kBigFishMargin), 6, 2, 150, 60, 200}});
}

MarchScript Weave() {
    return Compose(1220, {{Nemo, 144}, {PufferFish, 147}, {LionFish, 144}},
                   {{Nemo, Line, kFromTop, 12, 12, 92, 0, 110},
                    {PufferFish, Line, FromLeft(320), 21, 7, 90, 0, 60},
                    {LionFish, Line, kFromBottom, 12, 12, 92, 0, 110}});
}

MarchScript BombBurst(enumFishType type, int bursts) {
    // The bursts must divide this evenly, or fewer fish are made than the run reserves; 2 bursts
    // send 20 each and 4 send 10.
    constexpr int kFish = 40;
    return Compose(2650, {{type, kFish}}, {{type, Burst, kFromCentre, bursts, kFish / bursts, 0, 0, 20}});
}

}  // namespace

const MarchScript& MarchScriptList(int march) {
    // Built once, on the first call, and kept until the program ends, so callers may hold on to
    // the reference.
    static const std::array<MarchScript, kMarchCount> scripts = {
        CrossingStreams(1280, GiantButterfly),
        GuardedGiants(Nemo, Gurnard, GiantButterfly),
        SharkHunt(),
        SharkAvenue(),
        WhaleCourt(),
        GrandParade(2700, GiantPufferFish),
        Curtains(),
        ButterflyBraid(),
        Weave(),
        CrossingStreams(1500, Shark),
        GuardedGiants(Gurnard, Nemo, Shark),
        GrandParade(3000, Shark),
        BombBurst(Nemo, 2),
        BombBurst(Gurnard, 4),
    };
    // at() throws for an index outside the array; a negative march converts to a huge index and
    // throws as well.
    return scripts.at(march);
}

}  // namespace GAME_VARIANT
