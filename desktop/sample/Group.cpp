/*
 * Builds actions out of pictures, steps and paths, and turns a whole group into the bytes of a rom
 * file. The Action methods edit one record and return the action for chaining; canvases go to the
 * image list that the group's actions share, and the record keeps just an index. Build fills the
 * gaps, then hands images and actions to a RomWriter. Actions refer back to their group and
 * callers hold references to actions, so both containers are of kinds that leave their elements in
 * place when they grow.
 */
#include "desktop/sample/Group.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sample {
namespace {

constexpr std::string_view kDigits = "0123456789";
// Alphanumerics puts these behind the ten digits, so in an otherwise empty action 'a' is picture
// 10 and 'A' is picture 36.
constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

int Rounded(float value) {
    return static_cast<int>(std::lround(value));
}

float Length(Point point) {
    return std::hypot(point.x, point.y);
}

// The Catmull-Rom curve through the points; the position counts them, from 0.
Point OnCurve(const std::vector<Point>& points, float position) {
    const int last = static_cast<int>(points.size()) - 1;
    // The last point belongs to the span before it: with three points, position 2 gives span 1 and
    // t = 1, which yields the point itself. At least two points are needed.
    const int span = std::min(static_cast<int>(position), last - 1);
    const float t = position - static_cast<float>(span);
    const Point from = points[span];
    const Point to = points[span + 1];
    // Inner tangents are half the distance between the two neighbours. The span before and the
    // span after a point use the same one, so the curve has no kink there; at the ends the span's
    // own direction serves.
    const Point leaving = span > 0 ? (to - points[span - 1]) * 0.5F : to - from;
    const Point arriving = span + 1 < last ? (points[span + 2] - from) * 0.5F : to - from;
    const float rest = 1 - t;
    return from * (rest * rest * (1 + 2 * t)) + to * (t * t * (1 + 2 * rest)) + leaving * (t * rest * rest) -
           arriving * (t * t * rest);
}

}  // namespace

Action::Action(Group& group, std::string_view name) : m_group(group), m_record{.name = std::string(name)} {}

Action& Action::Base(int x, int y) {
    m_record.baseX = x;
    m_record.baseY = y;
    return *this;
}

Action& Action::Additive() {
    m_record.flags |= RomAction::kAdditive;
    return *this;
}

Action& Action::Picture(const Canvas& canvas, std::vector<Block> blocks) {
    return PictureAt(canvas.Centre(), canvas, std::move(blocks));
}

// The anchor loses its fraction. The record refers to the image by its index in the group, so
// equal canvases in several actions are stored once.
Action& Action::PictureAt(Point anchor, const Canvas& canvas, std::vector<Block> blocks) {
    m_record.pictures.push_back(
        {m_group.AddImage(canvas), static_cast<int>(anchor.x), static_cast<int>(anchor.y), std::move(blocks)});
    return *this;
}

Action& Action::Pictures(int count, const std::function<Canvas(int)>& paint, const std::vector<Block>& blocks) {
    for (int index = 0; index < count; ++index) {
        Picture(paint(index), blocks);
    }
    return *this;
}

// Draws one picture per char, so the characters have to be single bytes. The gradient runs from
// the lighter shade at the top to the plain colour at a depth of the font size.
Action& Action::Glyphs(std::string_view characters, float size, Color color) {
    constexpr float kHighlight = 0.6F;
    constexpr float kOutlineShade = 0.8F;
    const Paint paint = Paint::Vertical(0, color.Lighter(kHighlight), size, color);
    for (const char& character : characters) {
        Picture(Caption({&character, 1}, size, paint, color.Darker(kOutlineShade)));
    }
    return *this;
}

Action& Action::Digits(float size, Color color, std::string_view extras) {
    Glyphs(kDigits, size, color).Glyphs(extras, size, color);
    if (extras.starts_with(',')) {
        // A separator is drawn a whole step after its digit and half a step before the next, so it leans back.
        constexpr float kSeparatorLean = 0.15F;
        // Counts from the end to reach the first extra, because the action may have had pictures
        // before the digits. With "," and eleven pictures this is picture 10; size 32 moves its
        // anchor by 5.
        m_record.pictures[m_record.pictures.size() - extras.size()].anchorX += Rounded(size * kSeparatorLean);
    }
    return *this;
}

Action& Action::Alphanumerics(float size, Color color) {
    return Digits(size, color, kLetters);
}

Action& Action::AsciiFont(float size, Color color) {
    // Makes 94 pictures in code order, so the picture index is the code minus 33: 'A' is 32.
    for (char character = '!'; character <= '~'; ++character) {
        // The pen stands at a glyph's left edge.
        Glyphs({&character, 1}, size, color).m_record.pictures.back().anchorX = 0;
    }
    return *this;
}

Action& Action::Then(Step step) {
    m_record.steps.push_back(std::move(step));
    return *this;
}

// A count of 0 looks at the pictures present now, so the pictures have to be added before this
// call. Eight pictures at 4 ticks make a cycle of 32 ticks.
Action& Action::Cycle(int ticksPerPicture, int count) {
    const int pictures = count > 0 ? count : static_cast<int>(m_record.pictures.size());
    for (int picture = 0; picture < pictures; ++picture) {
        Then({.picture = picture, .ticks = ticksPerPicture});
    }
    return *this;
}

Action& Action::Tween(int steps, int ticksPerStep, float fromScale, float toScale, float fromOpacity, float toOpacity) {
    for (int step = 0; step < steps; ++step) {
        // Dividing by steps - 1 makes the last step reach the target exactly: five steps have the
        // shares 0, 0.25, 0.5, 0.75 and 1. A single step would divide by zero without the max; it
        // shows the starting values.
        const float share = static_cast<float>(step) / static_cast<float>(std::max(steps - 1, 1));
        const float scale = std::lerp(fromScale, toScale, share);
        Then({.ticks = ticksPerStep,
              .commands = {Scale(scale, scale), Opacity(std::lerp(fromOpacity, toOpacity, share))}});
    }
    return *this;
}

Action& Action::Path(const std::vector<Point>& points, float speed) {
    constexpr float kPixelsPerStep = 16;
    constexpr int kMostSteps = 250;
    constexpr int kLongestStep = 255;
    constexpr float kDegreesPerRadian = 180 / std::numbers::pi_v<float>;
    float length = 0;
    for (std::size_t index = 1; index < points.size(); ++index) {
        length += Length(points[index] - points[index - 1]);
    }
    // The length is that of the straight lines between the points. A length of 1429 gives 90
    // steps; above 4000 pixels the cap makes the steps longer instead. The cap also keeps a path
    // below the writer's limit of 256 steps.
    const int steps = std::min(static_cast<int>(std::ceil(length / kPixelsPerStep)), kMostSteps);
    // An empty list throws here. A single point sets the base and adds no steps.
    Point from = points.at(0);
    Base(Rounded(from.x), Rounded(from.y));
    for (int step = 1; step <= steps; ++step) {
        // The position advances evenly from point to point, not by distance, so steps are longer
        // where the points lie farther apart. Their ticks make up for it.
        const Point to = OnCurve(points, static_cast<float>((points.size() - 1) * step) / static_cast<float>(steps));
        const Point move = to - from;
        // At speed 2 a move of 16 pixels lasts 8 ticks. The offsets are differences of rounded
        // positions, so rounding errors do not add up: stops at 10.4, 20.8 and 31.2 give 10, 11
        // and 10, which end at 31, where rounding each move would end at 30.
        Then({.ticks = std::clamp(Rounded(Length(move) / speed), 1, kLongestStep),
              .dx = Rounded(to.x) - Rounded(from.x),
              .dy = Rounded(to.y) - Rounded(from.y),
              .commands = {Angle(Rounded(std::atan2(move.y, move.x) * kDegreesPerRadian))}});
        from = to;
    }
    return *this;
}

Action& Group::Add(std::string_view name) {
    const auto found = std::ranges::find_if(m_named, [&](Action& action) { return action.Record().name == name; });
    if (found == m_named.end()) {
        return m_named.emplace_back(*this, name);
    }
    // Resets the record in place, so the action keeps its position in the order and earlier
    // references show the new content. Images it had added stay in the group.
    found->Record() = {.name = std::string(name)};
    return *found;
}

// Unlike Add, this returns an existing action unchanged and ignores the name. Numbers start at 0,
// where Build begins to count.
Action& Group::At(int number, std::string_view name) {
    return m_numbered.try_emplace(number, *this, name).first->second;
}

int Group::AddImage(const Canvas& canvas) {
    // If no equal canvas is found, the index equals the list's size, which is the place the new
    // one takes.
    const auto index = std::ranges::find(m_images, canvas) - m_images.begin();
    if (index == std::ssize(m_images)) {
        m_images.push_back(canvas);
    }
    return static_cast<int>(index);
}

// Actions are written by position, so gaps need entries: with numbers 0 and 3 set, 1 and 2 become
// blanks and the first named action is number 4. The fillers stay in the group, and steps added
// after a build would follow them.
Bytes Group::Build() {
    std::vector<Action*> actions;
    const int numbered = m_numbered.empty() ? 0 : m_numbered.rbegin()->first + 1;
    actions.reserve(numbered + m_named.size());
    for (int number = 0; number < numbered; ++number) {
        actions.push_back(&At(number));
    }
    for (Action& action : m_named) {
        actions.push_back(&action);
    }
    // Has to come before the images are written, because a blank picture may add an image to the
    // group.
    for (Action* action : actions) {
        if (action->Record().pictures.empty()) {
            action->Picture(Canvas(1, 1));
        }
        if (action->Record().steps.empty()) {
            action->Then({});
        }
    }
    RomWriter writer;
    for (const Canvas& image : m_images) {
        writer.AddImage(image);
    }
    for (Action* action : actions) {
        writer.AddAction(action->Record());
    }
    return writer.Finish();
}

}  // namespace sample
