/*
 * Paints the pictures that several bonus games share and hangs them on actions. The crab goes onto
 * a canvas that the caller supplies, while flames and lightning make a square canvas of their own
 * that just holds their radius. The shapes follow from the arguments alone, without a random
 * source, so a frame looks the same each time it is painted.
 */
#include "desktop/sample/content/BonusArt.h"

#include <cmath>

namespace sample::bonus {
namespace {

Canvas SquareAround(float radius) {
    return {static_cast<int>(2 * radius), static_cast<int>(2 * radius)};
}

}  // namespace

void PaintCrab(Canvas& canvas, Point centre, float size, Color shell, float wave) {
    for (const float side : {-1.0F, 1.0F}) {
        // Places are shares of the size, and the side mirrors x only. With size 120, (0.44, 0.28)
        // lies 52.8 to the side and 33.6 below the centre.
        const auto at = [&](float x, float y) { return centre + Point{side * x, y} * size; };
        for (const float y : {0.0F, 0.14F, 0.28F}) {
            canvas.Line(at(0.2F, y / 2), at(0.44F, y), size * 0.06F, shell.Darker(0.35F));
            canvas.Line(at(0.44F, y), at(0.5F, y + 0.14F), size * 0.045F, shell.Darker(0.35F));
        }
        // Only the claw end moves with the wave, which is in pixels and not scaled by size; the
        // arm stretches to reach it.
        const Point claw = at(0.38F, -0.3F) - Point{0, wave};
        canvas.Line(at(0.2F, -0.08F), claw, size * 0.08F, shell.Darker(0.2F));
        canvas.Ellipse(claw, size * 0.11F, size * 0.15F, shell.Lighter(0.15F));
        canvas.Line(claw, claw - Point{0, size * 0.13F}, size * 0.025F, shell.Darker(0.7F));
    }
    // The shell comes after the limbs, so it covers their inner ends.
    canvas.Ellipse(centre, size * 0.32F, size * 0.24F,
                   Paint::Radial(centre, size * 0.32F, shell.Lighter(0.4F), shell.Darker(0.2F)));
    for (const float side : {-1.0F, 1.0F}) {
        const Point eye = centre + Point{side * 0.15F, -0.2F} * size;
        canvas.Circle(eye, size * 0.055F, kWhite).Circle(eye, size * 0.028F, kBlack);
    }
}

Canvas FlameRing(float radius, float degrees) {
    Canvas canvas = SquareAround(radius);
    const Point centre = canvas.Centre();
    // Both stars fade to nothing at the centre, which leaves the middle of the ring clear. They
    // turn in opposite directions.
    canvas.Star(centre, radius, radius * 0.68F, 14, Paint::Radial(centre, radius, kGold.WithAlpha(0), kFire), degrees);
    canvas.Star(centre, radius * 0.8F, radius * 0.55F, 14,
                Paint::Radial(centre, radius * 0.8F, kFire.WithAlpha(0), kGold), -degrees);
    return canvas;
}

Canvas Lightning(float radius, int frame) {
    constexpr int kBolts = 9;
    constexpr int kJoints = 5;
    Canvas canvas = SquareAround(radius);
    canvas.Glow(canvas.Centre(), radius, kSpark.WithAlpha(170));
    for (int bolt = 0; bolt < kBolts; ++bolt) {
        Point from = canvas.Centre();
        for (int joint = 1; joint <= kJoints; ++joint) {
            // The sine of whole numbers serves as a repeatable jitter of up to 16 degrees. Bolts
            // start 40 degrees apart, so at the same joint two neighbours stay at least 8 degrees
            // apart.
            const float jag = 16 * std::sin(static_cast<float>(bolt * 7 + joint * 3 + frame * 5));
            const float distance = radius * 0.95F * static_cast<float>(joint) / kJoints;
            const Point to = canvas.Centre() + Polar(distance, static_cast<float>(bolt) * 360 / kBolts + jag);
            canvas.Line(from, to, radius / 45, kSpark.Lighter(0.7F));
            from = to;
        }
    }
    return canvas;
}

Action& PictureOffset(Action& action, Point offset, const Canvas& canvas) {
    // The anchor is the point of the picture that falls on the action's position. For an offset of
    // (0, -66) and a canvas of 68 by 68 it is (34, 100), below the picture, which puts the centre
    // 66 higher.
    return action.PictureAt(canvas.Centre() - offset, canvas);
}

}  // namespace sample::bonus
