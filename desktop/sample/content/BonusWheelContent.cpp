// The prize wheel of the wheel crab. All its pictures share one position, the hub.
#include <array>
#include <vector>

#include "desktop/sample/content/BonusArt.h"

namespace sample::bonus {
namespace {

// One ring of the prize wheel, cut into equal segments. The angle counts from the top, unlike
// those of Polar, which start at the right.
struct Wheel {
    const char* font;
    int segments;
    float firstAngle;  // of the middle of segment 0, clockwise from the top
    float innerRadius;
    float outerRadius;
    Color color;

    [[nodiscard]] float MiddleRadius() const { return (innerRadius + outerRadius) / 2; }
};

// The rings are listed from the outside in, and each inner radius is the next one's outer radius.
// Frame takes the last entry as the innermost. The place in this list is also the picture number
// in Wheel_Plate and Wheel_HitLight.
constexpr auto kWheels = std::to_array<Wheel>({
    {"Wheel_Num_0", 8, -22.5F, 156, 208, Rgb(0x1F6FC4)},
    {"Wheel_Num_1", 6, 0, 104, 156, Rgb(0x1E9E5A)},
    {"Wheel_Num_2", 3, 0, 52, 104, Rgb(0xC0392B)},
});
constexpr float kFrameRadius = 216;
// The game picks the pointer of a wheel by a base picture that is a multiple of this.
constexpr int kPicturesPerPointer = 23;

Canvas Disc(float radius) {
    // The 4 extra pixels leave a margin around the edge: radius 208 gives a side of 420.
    const int side = 2 * static_cast<int>(radius) + 4;
    return {side, side};
}

void PaintSegment(Canvas& canvas, const Wheel& wheel, int segment, Color color) {
    constexpr int kArcSteps = 16;
    const float width = 360.0F / static_cast<float>(wheel.segments);
    // Taking off 90 degrees turns an angle from the top into one for Polar, and the half width
    // steps back from the segment's middle to its first edge. For segment 0 of the outer ring that
    // is -22.5 - 90 - 22.5 = -135, so the segment ends at -90, the top.
    const float start = wheel.firstAngle - 90 + width * (static_cast<float>(segment) - 0.5F);
    // The outer arc fills the corners from the front and the inner arc from the back, so the
    // outline runs round without crossing itself. Step 0 sets corners 0 and 33, and step 16 sets
    // 16 and 17.
    std::vector<Point> corners(2 * (kArcSteps + 1));
    for (int step = 0; step <= kArcSteps; ++step) {
        const float angle = start + width * static_cast<float>(step) / kArcSteps;
        corners[step] = canvas.Centre() + Polar(wheel.outerRadius, angle);
        corners[corners.size() - 1 - step] = canvas.Centre() + Polar(wheel.innerRadius, angle);
    }
    // The first and last corners are the two ends of the segment's first edge, so each segment
    // draws just one dividing line.
    canvas.Polygon(corners, color).Line(corners.front(), corners.back(), 2, kGold);
}

Canvas Face(int index) {
    const Wheel& wheel = kWheels[index];
    Canvas canvas = Disc(wheel.outerRadius);
    for (int segment = 0; segment < wheel.segments; ++segment) {
        PaintSegment(canvas, wheel, segment, wheel.color.Darker(segment % 2 == 0 ? 0.4F : 0));
    }
    return canvas;
}

Canvas Frame() {
    Canvas canvas = Disc(kFrameRadius + 8);
    const Point hub = canvas.Centre();
    // The hub disc fills the hole inside the innermost ring. The space from there to the rim stays
    // clear, so faces show through a frame laid over them.
    canvas.Circle(hub, kWheels.back().innerRadius, Rgb(0x3A1F0B)).Ring(hub, kFrameRadius - 2, 16, kGold.Darker(0.35F));
    for (const Wheel& wheel : kWheels) {
        // Each thin ring hides the joint between a wheel and what lies inside it.
        canvas.Ring(hub, wheel.innerRadius, 4, kGold);
    }
    for (int lamp = 0; lamp < 24; ++lamp) {
        canvas.Circle(hub + Polar(kFrameRadius - 2, static_cast<float>(lamp * 15)), 4, kGold.Lighter(0.7F));
    }
    return canvas;
}

Canvas HitLight(int index) {
    Canvas canvas = Disc(kWheels[index].outerRadius);
    // Only segment 0 is painted. To light segment n, the picture has to be turned by n segment
    // widths, 45 degrees each on the outer ring.
    PaintSegment(canvas, kWheels[index], 0, kGold.WithAlpha(170));
    return canvas;
}

Canvas Arrow(Color color) {
    Canvas canvas(28, 26);
    // The smaller arrow on top leaves the black one visible as an outline.
    return canvas.Polygon({{0, 0}, {28, 0}, {14, 26}}, kBlack).Polygon({{3, 2}, {25, 2}, {14, 22}}, color);
}

Canvas Jewel(Color color) {
    Canvas canvas(64, 64);
    canvas.Glow(canvas.Centre(), 32, color);
    canvas.Polygon({{22, 17}, {42, 17}, {51, 28}, {32, 50}, {13, 28}},
                   Paint::Vertical(17, color.Lighter(0.7F), 50, color));
    return canvas.Polygon({{25, 28}, {39, 28}, {32, 50}}, kWhite.WithAlpha(110));
}

Canvas Ingots() {
    Canvas canvas(96, 96);
    // The third bar is painted last, so it rests on the two below.
    for (const Point at : {Point{31, 44}, Point{65, 44}, Point{48, 27}}) {
        const std::vector bar{at + Point{-11, -8}, at + Point{11, -8}, at + Point{16, 8}, at + Point{-16, 8}};
        canvas.Polygon(bar, Paint::Vertical(at.y - 8, kGold.Lighter(0.6F), at.y + 8, kGold.Darker(0.25F)));
    }
    return canvas.Text("600", {48, 70}, 24, kGold, kBlack);
}

}  // namespace

void AddWheel(Content& content) {
    Group& games = content.Rom("FeverGame.rom");
    // The faces become pictures 0 to 2 and the frame picture 3.
    games.Add("Wheel_Plate").Pictures(kWheels.size(), Face).Picture(Frame());
    games.Add("Wheel_HitLight").Pictures(kWheels.size(), HitLight).Tween(8, 2, 1, 1, 1, 0.4F);

    // Both references stay in use while the loop adds more actions, so the group must keep its
    // actions in place.
    Action& idle = games.Add("Wheel_Pointer_Idle");
    Action& checking = games.Add("Wheel_Pointer_Check");
    for (const Wheel& wheel : kWheels) {
        // The numbers sit at the middle of their ring, which is 182, 130 and 78 from the hub.
        Raise(games.Add(wheel.font).Digits(25, kWhite, "").Picture(Arrow(kGold)),
              static_cast<int>(wheel.MiddleRadius()));
        // Identical copies fill each wheel's block, so the pointers start at pictures 0, 23 and
        // 46. Both actions get the same layout, so a base picture fits either.
        for (int copy = 0; copy < kPicturesPerPointer; ++copy) {
            PictureOffset(idle, {0, -wheel.outerRadius}, Arrow(kWhite));
            PictureOffset(checking, {0, -wheel.outerRadius}, Arrow(Rgb(0xFF3030)));
        }
    }

    // The jewel sits 22 above the frame's edge, 238 from the hub.
    constexpr Point kCrown{0, -kFrameRadius - 22};
    games.Add("Jewelry_Popout").Picture(Jewel(kSpark));
    PictureOffset(games.Add("Jewelry_Moveup"), kCrown, Jewel(kSpark));
    PictureOffset(games.Add("Jewelry_Idle_Fire"), kCrown, Jewel(kFire));
    games.Add("GoldIngots_Idle").Picture(Ingots());
    games.Add("GoldIngots_Hit").Picture(Ingots()).Tween(10, 2, 1.4F, 1, 1, 1);

    Canvas rays = Disc(kFrameRadius);
    rays.Star(rays.Centre(), kFrameRadius, 50, 12,
              Paint::Radial(rays.Centre(), kFrameRadius, kWhite, kGold.WithAlpha(60)));
    games.Add("Wheel_FinalEff").Additive().Picture(rays);
}

}  // namespace sample::bonus
