// Describes a layout file. Coordinates are the engine's, with y upwards; docs/formats.md lists the members.
//
//     content.WriteLayout("box/Box.csb", Widget("Node").Add(
//         Widget("Button", "btn_ok").At(568, 220).Image(Plate(160, 60, green)).Text("OK", 28)));
#pragma once

#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "desktop/sample/Canvas.h"
#include "desktop/sample/Keyframes.h"

namespace sample {

class Widget {
public:
    // A canvas becomes an image file beside the layout.
    using Member = std::variant<bool, int, double, std::string, Color, Canvas, std::vector<std::string>>;

    explicit Widget(std::string type, std::string name = {});

    Widget& Set(const std::string& member, Member value);
    Widget& At(double x, double y) { return Set("x", x).Set("y", y); }
    Widget& Size(double width, double height) { return Set("width", width).Set("height", height); }
    Widget& Image(Canvas canvas) { return Set("image", std::move(canvas)); }
    Widget& Text(std::string text, double size) { return Set("text", std::move(text)).Set("fontSize", size); }
    Widget& Add(Widget child);
    // An animation of the timeline. Only the root has one.
    Widget& Animate(const std::string& name, float seconds, Tracks nodes);

    // The function stores a picture and answers its file name.
    [[nodiscard]] json::ObjectBuilder ToJson(const std::function<std::string(const Canvas&)>& store) const;

private:
    struct Animation {
        float seconds = 0;
        Tracks nodes;
    };

    std::map<std::string, Member> m_members;
    std::map<std::string, Animation> m_animations;
    std::vector<Widget> m_children;
};

}  // namespace sample
