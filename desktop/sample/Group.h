// Builds an asset group from painted pictures.
//
//     group.Add("Coin").Pictures(8, PaintCoin).Cycle(4);
//     group.Add("Bullet").Picture(bullet, {{.radius = 12}});
//     group.Add("Score").Digits(32, gold, ",");
//     group.At(3).Path({{-100, 300}, {560, 120}, {1250, 400}}, 2.0F);
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/sample/Canvas.h"
#include "desktop/sample/RomWriter.h"

namespace sample {

class Group;

// One action. Without steps it shows its first picture; without pictures that one is transparent.
class Action {
public:
    Action(Group& group, std::string_view name);

    // Where ktaction_iActive puts it, and where a path starts.
    Action& Base(int x, int y);
    Action& Additive();

    // Anchored at its centre.
    Action& Picture(const Canvas& canvas, std::vector<Block> blocks = {});
    Action& PictureAt(Point anchor, const Canvas& canvas, std::vector<Block> blocks = {});
    Action& Pictures(int count, const std::function<Canvas(int index)>& paint, const std::vector<Block>& blocks = {});
    // A font for object strings: the ten digits, then one picture per extra character, which 'a', 'b' and so on print.
    Action& Digits(float size, Color color, std::string_view extras = ",");
    // A font for object strings with every digit and letter.
    Action& Alphanumerics(float size, Color color);
    // A font for ASCII texts.
    Action& AsciiFont(float size, Color color);

    Action& Then(Step step);
    // One step for each of the first pictures; with a count of 0, for each picture so far.
    Action& Cycle(int ticksPerPicture, int count = 0);
    // Steps that go from one scale and opacity to another, on the first picture.
    Action& Tween(int steps, int ticksPerStep, float fromScale, float toScale, float fromOpacity, float toOpacity);
    // Starts at the first point and follows a smooth curve through the others at about so many pixels a tick.
    // Every step carries its heading as its angle: 0 is to the right, 90 down.
    Action& Path(const std::vector<Point>& points, float speed);

    [[nodiscard]] RomAction& Record() { return m_record; }

private:
    Action& Glyphs(std::string_view characters, float size, Color color);

    Group& m_group;
    RomAction m_record;
};

class Group {
public:
    Group() = default;
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;

    // An action that is found by its name, of at most 20 characters. It replaces an earlier one of that name.
    Action& Add(std::string_view name);
    // An action that is found by its number. Numbers that nobody sets become blank actions.
    Action& At(int number, std::string_view name = {});

    // Equal canvases share one image.
    int AddImage(const Canvas& canvas);

    // The numbered actions come first, then the named ones in the order of their adding.
    [[nodiscard]] Bytes Build();

private:
    std::vector<Canvas> m_images;
    std::map<int, Action> m_numbered;
    std::deque<Action> m_named;
};

}  // namespace sample
