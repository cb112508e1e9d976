/*
 * Builds the step patterns and small pictures that other content reuses. The pattern helpers
 * append steps to the action they are given, or shift its pictures, and return the same action, so
 * calls can be chained. Order matters: steps play after those already there, and only pictures
 * added before a shift are moved. The painters keep no state and return a new canvas or paint,
 * with Shiny giving coin and fish their gradients.
 */
#include "desktop/sample/content/Shows.h"

namespace sample {

// A filler step marks itself and loops back, so it holds until a jump comes. At least one is
// added, then more until there are `step` of them, and the plain step lands at that index: from an
// empty action and step 3, fillers take 0 to 2 and the plain one 3. An action that already has
// that many steps gets it later.
Action& WaitForJumpTo(Action& action, int step) {
    do {
        action.Then({.commands = {LoopMark(0), LoopBack()}});
    } while (std::ssize(action.Record().steps) < step);
    return action.Then({});
}

Action& PopIn(Action& action) {
    // The first tween overshoots to 1.2 and the second settles back to 1; five and three steps
    // make the eight.
    return action.Tween(5, 2, 0.2F, 1.2F, 0.3F, 1).Tween(3, 2, 1.15F, 1, 1, 1);
}

Action& FadeAway(Action& action) {
    // The hidden step loops on itself, so the picture does not come back when the fade ends.
    return action.Tween(6, 2, 1, 0.6F, 1, 0.1F).Then({.hidden = true, .commands = {LoopMark(0), LoopBack()}});
}

Action& Burst(Action& action, int ticks, int blankTicks) {
    // At two ticks a step, a sixth and a third of the ticks add up to the whole: 24 gives 4 and 8
    // steps, or 8 and 16 ticks. The divisions round down, so multiples of six keep the exact
    // length, and fewer than six leave no steps to grow in.
    return action.Tween(ticks / 6, 2, 0.4F, 1, 1, 1)
        .Tween(ticks / 3, 2, 1, 1.1F, 1, 0.1F)
        .Then({.ticks = blankTicks, .hidden = true});
}

Action& Raise(Action& action, int pixels) {
    for (RomPicture& picture : action.Record().pictures) {
        picture.anchorY += pixels;
    }
    return action;
}

Paint Shiny(Color color, float top, float bottom) {
    return Paint::Vertical(top, color.Lighter(0.5F), bottom, color.Darker(0.35F));
}

Canvas PaintCoin(int size, float width) {
    Canvas canvas(size, size);
    const Point centre = canvas.Centre();
    const float radius = centre.x - 1;
    // The extra pixel keeps a thin rim in sight when the coin is edge on and the width near 0. The
    // star is left out from half width down, where it would be a smear.
    canvas.Ellipse(centre, radius * width + 1, radius, kGold.Darker(0.45F))
        .Ellipse(centre, radius * width * 0.88F, radius * 0.88F, Shiny(kGold, 0, 2.6F * radius));
    if (width > 0.5F) {
        canvas.Star(centre, radius * 0.6F * width, radius * 0.26F * width, 5, kGold.Lighter(0.75F));
    }
    return canvas;
}

Canvas PaintFishSign(int size, Color color) {
    Canvas canvas(size, size);
    // All measures are tenths of the size, so the sign keeps its shape at any size.
    const auto unit = static_cast<float>(size) / 10;
    canvas.Polygon({{3.5F * unit, 5 * unit}, {unit, 3 * unit}, {unit, 7 * unit}}, color.Darker(0.2F))
        .Ellipse({5.8F * unit, 5 * unit}, 3.2F * unit, 2.1F * unit, Shiny(color, 3 * unit, 8 * unit))
        .Circle({7.4F * unit, 4.5F * unit}, 0.45F * unit, kBlack);
    return canvas;
}

}  // namespace sample
