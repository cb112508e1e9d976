// The four sea floors, seen from above, with the map-change screen and the boss banners.
#include <cmath>
#include <random>

#include "desktop/sample/content/Modules.h"

namespace sample {
namespace {

// Backgrounds are painted at half size: the blur suits water, and the files stay small.
constexpr float kZoom = 2;
// A little more than the screen, so that a quake shows no edge.
constexpr int kFloorWidth = 620;
constexpr int kFloorHeight = 360;
// The octopus's floor turns, so it spans the screen's diagonal.
constexpr int kTurningFloorSize = 700;

// The same scatter on every machine: the standard fixes this generator, but not its distributions.
class Scatter {
public:
    // The seed is unsigned, so the product wraps instead of overflowing. The standard turns a seed
    // of 0 into 1 for this generator, so it never gets stuck at zero.
    explicit Scatter(unsigned seed) : m_generator(seed * 7919) {}

    // The remainder runs from 0 to 999, so low can come up but high cannot: Between(10, 26) ends
    // at 25.984.
    float Between(float low, float high) { return low + (high - low) * (m_generator() % 1000) / 1000; }
    // Braces fix the order of the two draws, x before y. Ordinary call arguments would leave it to
    // the compiler, and the picture could differ between machines.
    Point On(const Canvas& canvas) { return {Between(0, canvas.Width()), Between(0, canvas.Height())}; }

private:
    // Each draw moves this on, so helpers take the Scatter by reference; a copy would deal the
    // same numbers again. One draw more or less shifts whatever is painted after it from the same
    // Scatter.
    std::minstd_rand m_generator;
};

// Besides colouring, the red parts of light and rock seed the scatter in Floor and Shores, so a
// changed tint also moves ripples, pebbles and reefs.
struct Palette {
    Color light;
    Color deep;
    Color rock;
    Color plant;
    Color coral;
};

constexpr Palette kLagoon{Rgb(0x58C7C9), Rgb(0x0F5F8E), Rgb(0x3F7C8C), Rgb(0x2FA37A), Rgb(0xE98A7A)};
constexpr Palette kSwamp{Rgb(0x62B596), Rgb(0x124D55), Rgb(0x3C6058), Rgb(0x4C9A45), Rgb(0xD9B65A)};
constexpr Palette kCrater{Rgb(0x5F7FC7), Rgb(0x1C2560), Rgb(0x44497F), Rgb(0x3F9AA8), Rgb(0xC473B8)};
// Here the coral colour also serves, nearly transparent, for the lights of AddAnglerMap.
constexpr Palette kAbyss{Rgb(0x21679B), Rgb(0x081F42), Rgb(0x1F3A5C), Rgb(0x1F7F88), Rgb(0x6FE3E0)};

void PaintRock(Canvas& canvas, Point at, float size, Color color, float degrees) {
    // The shadow goes first and a little down to the right, so that the rock covers most of it.
    // The highlight sits up to the left to match.
    canvas.Glow(at + Point{3, 5}, size * 1.6F, kBlack.WithAlpha(110));
    canvas.Ellipse(at, size, size * 0.76F,
                   Paint::Radial(at - Point{size, size} * 0.3F, size * 1.4F, color.Lighter(0.25F), color.Darker(0.45F)),
                   degrees);
}

void PaintTuft(Canvas& canvas, Point at, float size, Color color, Scatter& scatter) {
    // The last step of the loop is random too, so a tuft has 9 to 15 blades, and the number of
    // draws it takes from the scatter varies with it.
    for (float degrees = 0; degrees < 360; degrees += scatter.Between(24, 44)) {
        const float length = size * scatter.Between(0.6F, 1);
        // The ellipse is centred half a blade out, so that its near end lies on the root. The
        // gradient is centred on the root itself and runs from dark there to light at the tips.
        canvas.Ellipse(at + Polar(length / 2, degrees), length / 2, size / 10,
                       Paint::Radial(at, size, color.Darker(0.5F), color.Lighter(0.15F)), degrees);
    }
}

// A rock with plants and coral at its foot.
void PaintReef(Canvas& canvas, Point at, float size, const Palette& palette, Scatter& scatter) {
    // The plants come before the rock, which hides their inner blades; the coral comes after it
    // and lies over its edge. With their centre one size away and blades of 1.1 sizes, the plants
    // reach 2.1 sizes from the middle of the reef.
    PaintTuft(canvas, at + Polar(size, scatter.Between(0, 360)), size * 1.1F, palette.plant, scatter);
    PaintRock(canvas, at, size, palette.rock, scatter.Between(0, 180));
    PaintTuft(canvas, at + Polar(size * 0.7F, scatter.Between(0, 360)), size * 0.5F, palette.coral, scatter);
}

Canvas Floor(int width, int height, const Palette& palette) {
    Canvas canvas(width, height);
    Scatter scatter(palette.light.red);
    canvas.Fill(Paint::Radial(canvas.Centre(), width * 0.6F, palette.light, palette.deep));
    // The count follows the area, so that larger floors look no emptier: 620 by 360 gives 148
    // ripples, 700 by 700 gives 326.
    for (int ripple = 0; ripple < width * height / 1500; ++ripple) {
        const Point at = scatter.On(canvas);
        const float length = scatter.Between(10, 26);
        // The dark stroke lies two pixels below the pale one and is painted first, as its shade.
        canvas.Ellipse(at + Point{0, 2}, length, 2, palette.deep.WithAlpha(26), -18);
        canvas.Ellipse(at, length, 1.5F, kWhite.WithAlpha(16), -18);
    }
    for (int pebble = 0; pebble < 36; ++pebble) {
        const Point at = scatter.On(canvas);
        PaintRock(canvas, at, scatter.Between(2, 5), palette.rock.Lighter(0.15F), pebble * 40);
    }
    for (int starfish = 0; starfish < 7; ++starfish) {
        canvas.Star(scatter.On(canvas), 7, 3, 5, palette.coral.Mixed(palette.deep, 0.35F), starfish * 20);
    }
    return canvas;
}

// Reefs along the top and the bottom of the screen.
Canvas Shores(const Palette& palette) {
    Canvas canvas(kFloorWidth, kFloorHeight);
    Scatter scatter(palette.rock.red);
    // One scatter serves both rows, so they differ. The offset below keeps the reef centres
    // between 12 and 36 at the top and between 328 and 352 at the bottom.
    for (const float y : {22.0F, kFloorHeight - 22.0F}) {
        // Steps of 35 to 85 pixels put 7 to 16 reefs in a row.
        for (float x = 45; x < kFloorWidth - 45; x += scatter.Between(35, 85)) {
            const Point at{x, y + scatter.Between(-10, 14)};
            PaintReef(canvas, at, scatter.Between(12, 22), palette, scatter);
        }
    }
    return canvas;
}

Canvas ReefRing(float radius, int count, float size, const Palette& palette) {
    // A reef reaches 2.1 sizes from its centre, so 2.4 leaves a margin and no blade is cut off.
    // Radius 225 with size 24 gives a side of 565.
    const int side = static_cast<int>(2 * (radius + 2.4F * size));
    Canvas canvas(side, side);
    Scatter scatter(static_cast<unsigned>(radius));
    for (int reef = 0; reef < count; ++reef) {
        // The radius doubles as the starting angle, so that the rings of one map do not begin in
        // line. The jitter stays under 0.4 of a slot, so the reefs keep their order: with five
        // reefs a slot is 72 degrees and the jitter less than 29.
        const Point at = canvas.Centre() + Polar(radius, radius + (reef + scatter.Between(0, 0.4F)) * 360 / count);
        PaintReef(canvas, at, size * scatter.Between(0.7F, 1), palette, scatter);
    }
    return canvas;
}

Canvas Lights(Color color, int count) {
    Canvas canvas(kFloorWidth, kFloorHeight);
    Scatter scatter(count);
    for (int light = 0; light < count; ++light) {
        const Point at = scatter.On(canvas);
        canvas.Glow(at, scatter.Between(14, 44), color);
    }
    return canvas;
}

Step Zoomed(Step step = {}) {
    // The scale goes behind the commands that the step already has, so in the gate's moves it
    // follows the jump. Pictures painted at half size need it to fill their place on the screen.
    step.commands.push_back(Scale(kZoom, kZoom));
    return step;
}

// The action is returned so that a caller can add further pictures to it, as the octopus's floor
// does.
Action& AddLayer(Group& group, std::string_view name, const Canvas& canvas, int x = 568) {
    return group.Add(name).Base(x, 320).Picture(canvas).Then(Zoomed());
}

void AddCrabMap(Group& group) {
    AddLayer(group, "BackGround_00", Floor(kFloorWidth, kFloorHeight, kLagoon).Draw(Shores(kLagoon), 0, 0));
    // Zoomed, the ring has a radius of 450, more than the 320 from the middle of the screen to its
    // top, so it shows only at the sides.
    AddLayer(group, "BackGround_01", ReefRing(225, 20, 24, kLagoon));
}

// A bank of reefs that slides aside for the boss phase, and back. Both moves end in the action of rest.
void AddGate(Group& group, int number, const std::string& name, int x, int direction) {
    Canvas bank(130, kFloorHeight);
    // Seeding by position gives the two banks different reefs.
    Scatter scatter(x);
    for (float y = 10; y < kFloorHeight; y += 38) {
        const Point at{65 + scatter.Between(-12, 12), y};
        PaintReef(bank, at, scatter.Between(17, 25), kSwamp, scatter);
    }
    group.At(number, name).Base(x, 320).Picture(bank).Then(Zoomed());
    // Both moves share the ticks, the repeat and the size of dx, so the way back is as long as the
    // way out. Change them together, or the bank will jump when the action of rest takes over.
    for (const auto& [suffix, dx] : {std::pair{"_Move", direction}, {"_Back", -direction}}) {
        group.Add(name + suffix)
            .Picture(bank)
            .Then(Zoomed({.ticks = 2, .repeat = 140, .dx = dx, .commands = {JumpTo(number)}}));
    }
}

void AddCrocMap(Group& group) {
    AddLayer(group, "BackGround_00", Floor(kFloorWidth, kFloorHeight, kSwamp));
    AddLayer(group, "BackGround_01", Lights(Rgb(0xF4FFB0, 30), 26));
    AddLayer(group, "BackGround_02", Shores(kSwamp));
    // The banks stand at 110 and 1026, equally far from the two screen edges, and each opens
    // towards its own edge. The numbers 0 and 1 are what their moves jump back to.
    AddGate(group, 0, "BackGround_03", 110, -1);
    AddGate(group, 1, "BackGround_04", 1026, 1);
}

void AddOctopusMap(Group& group) {
    constexpr float kHoleRadius = 72;
    constexpr Color kSkin = Rgb(0xA8386B);
    Canvas floor = Floor(kTurningFloorSize, kTurningFloorSize, kCrater);
    // The shade reaches twice as far as the hole, so the floor is already dark at the rim.
    floor.Glow(floor.Centre(), kHoleRadius * 2, kCrater.deep.Darker(0.6F));
    // The first picture has a hole, through which the head below shows.
    AddLayer(group, "BackGround_00", Canvas(floor).Erase(floor.Centre(), kHoleRadius)).Picture(floor);

    struct Ring {
        float radius;
        int count;
        float size;
    };
    // The innermost ring sits just outside the hole of radius 72. Its 22 reefs are about 23 pixels
    // apart and its rocks 20 to 28 wide, which makes a nearly closed wreath over the rim; the next
    // ring has only five reefs.
    constexpr Ring kRings[] = {{82, 22, 14}, {135, 5, 11}, {175, 5, 14}, {215, 6, 17}, {255, 8, 20}, {295, 14, 24}};
    for (int layer = 1; const Ring& ring : kRings) {
        AddLayer(group, "BackGround_0" + std::to_string(layer++),
                 ReefRing(ring.radius, ring.count, ring.size, kCrater));
    }

    // Head and eyes are separate layers of one size and position, so the eyes fall into place over
    // the head. Alone, the head has just two slanted lines where the eyes would be.
    Canvas head(230, 230);
    Canvas eyes(230, 230);
    const Point centre = head.Centre();
    // The fill covers the whole canvas, 230 wide against a hole of 144, so that nothing but dark
    // water shows around the head.
    head.Fill(kCrater.deep.Darker(0.7F));
    head.Ellipse(centre, 62, 68, Paint::Radial(centre - Point{12, 24}, 90, kSkin, kSkin.Darker(0.8F)));
    for (const float side : {-1.0F, 1.0F}) {
        const Point eye = centre + Point{side * 24, 18};
        head.Line(eye - Point{11, side * -3}, eye + Point{11, side * -3}, 3, kSkin.Darker(0.8F));
        eyes.Glow(eye, 26, Rgb(0xFFB020, 170))
            .Ellipse(eye, 13, 9, Rgb(0xFFE060), side * -15)
            .Ellipse(eye, 3, 8, kBlack);
    }
    AddLayer(group, "TacoHead", head);
    AddLayer(group, "TacoEye", eyes);
}

// While it scrolls, a mirrored copy follows each layer, edge to edge.
void AddAnglerMap(Group& group) {
    // Zoomed, the floor is 1248 wide and spans -22 to 1226, so it covers the 1136 of the screen
    // before it starts to scroll.
    constexpr int kStartX = 602;
    AddLayer(group, "BackGround_00", Floor(kFloorWidth + 4, kFloorHeight, kAbyss), kStartX);
    AddLayer(group, "BackGround_01", Lights(kAbyss.coral.WithAlpha(26), 18).Draw(Shores(kAbyss), 0, 0), kStartX);
    // A flat colour loses nothing by scaling: 128 by 80 becomes 1280 by 800, more than the screen.
    group.Add("BackGround_Mask")
        .Base(568, 320)
        .Picture(Canvas(128, 80).Fill(Rgb(0x01040C)))
        .Then({.commands = {Scale(10, 10)}});
}

// Three of these scroll past, edge to edge.
void AddMapChangeStrip(Group& group) {
    constexpr int kSide = 260;
    Canvas strip(kSide, kSide);
    Scatter scatter(kSide);
    strip.Fill(Paint::Vertical(0, kLagoon.light, kSide, kAbyss.deep));
    for (int bubble = 0; bubble < 26; ++bubble) {
        // Bubbles have a radius below 9 and keep 14 away from the left and right sides, so none is
        // cut there.
        const Point at{scatter.Between(14, kSide - 14), scatter.Between(0, kSide)};
        const float radius = scatter.Between(2, 9);
        strip.Circle(at, radius, kWhite.WithAlpha(24)).Ring(at, radius, 1, kWhite.WithAlpha(110));
    }
    AddLayer(group, "BackGround_00", strip);
}

void AddTitles(Group& group) {
    constexpr Color kGold = Rgb(0xFFC83C);
    const Paint shine = Paint::Vertical(0, kWhite, 64, kGold);
    group.Add("Trans_Title")
        .Picture(Caption("NEW WATERS", 60, shine))
        .Picture(Canvas(140, 140).Glow({70, 70}, 70, kGold.WithAlpha(140)).Star({70, 70}, 52, 22, 5, kGold));

    // From the right of the screen to its middle, a pause, and out at the left. The scene places
    // the banner after its first move.
    Action& banner = group.Add("GameTitle_In").Base(568, 320);
    // The order of the titles is the order of the action's pictures. The plates share one size, so
    // one slide suits them all.
    for (const char* title : {"FISH TIDE", "BOSS", "KING CRAB", "KING OCTOPUS", "KING CROC", "KING ANGLER"}) {
        banner.Picture(Plate(640, 110, Rgb(0x9B1B30), title));
    }
    // Fifteen moves of 67 make 1005. A banner 640 wide is out of sight once its middle is 888 from
    // that of the screen, so one slide is enough either way.
    const Step slide{.repeat = 15, .dx = -67};
    banner.Then(slide).Then({.ticks = 100}).Then(slide);
}

}  // namespace

void AddSceneContent(Content& content) {
    AddCrabMap(content.Rom("Scene_KingCrab.rom"));
    AddCrocMap(content.Rom("Scene_KingCroc.rom"));
    AddOctopusMap(content.Rom("Scene_KingOctop.rom"));
    AddAnglerMap(content.Rom("Scene_KingAngler.rom"));
    AddMapChangeStrip(content.Rom("Scene_Trans.rom"));
    // AddSeatContent asks for LanguageUI.rom as well and adds its hint there.
    AddTitles(content.LocalizedRom("LanguageUI.rom"));
}

}  // namespace sample
