/*
 * Holds a tree of widgets and turns it into the JSON of a layout. Setters collect named members in
 * a map, and ToJson visits each value, handing canvases to the caller's store function and writing
 * the file name it returns. The same function serves the whole tree, so a counter inside it runs
 * on through all the children.
 */
#include "desktop/sample/Layout.h"

#include <array>

namespace sample {
namespace {

struct MemberWriter {
    json::ObjectBuilder& object;
    const std::string& name;
    const std::function<std::string(const Canvas&)>& store;

    // Takes the types without an overload of their own: bool, int, double and string.
    void operator()(const auto& plain) const { object.Add(name, plain); }
    void operator()(const Canvas& canvas) const { object.Add(name, store(canvas)); }
    void operator()(const Color& color) const {
        object.Add(name, std::array<int, 4>{color.red, color.green, color.blue, color.alpha});
    }
    void operator()(const std::vector<std::string>& texts) const {
        json::Document array(rapidjson::kArrayType);
        for (const std::string& text : texts) {
            array.PushBack(json::Value(text, array.GetAllocator()), array.GetAllocator());
        }
        object.Add(name, array);
    }
};

}  // namespace

Widget::Widget(std::string type, std::string name) {
    Set("type", std::move(type)).Set("name", std::move(name));
}

Widget& Widget::Set(const std::string& member, Member value) {
    // A later value replaces an earlier one of the same name, even if its type differs.
    m_members.insert_or_assign(member, std::move(value));
    return *this;
}

Widget& Widget::Add(Widget child) {
    m_children.push_back(std::move(child));
    return *this;
}

Widget& Widget::Animate(const std::string& name, float seconds, Tracks nodes) {
    m_animations[name] = {seconds, std::move(nodes)};
    return *this;
}

json::ObjectBuilder Widget::ToJson(const std::function<std::string(const Canvas&)>& store) const {
    json::ObjectBuilder object;
    // The map is sorted by name, so pictures are stored in that order, a widget's own before those
    // of its children.
    for (const auto& [name, value] : m_members) {
        std::visit(MemberWriter{object, name, store}, value);
    }
    if (!m_animations.empty()) {
        json::ObjectBuilder animations;
        for (const auto& [name, animation] : m_animations) {
            animations.Add(
                name,
                json::ObjectBuilder().Add("duration", animation.seconds).Add("nodes", sample::ToJson(animation.nodes)));
        }
        object.Add("animations", animations);
    }
    std::vector<json::ObjectBuilder> children;
    children.reserve(m_children.size());
    for (const Widget& child : m_children) {
        children.push_back(child.ToJson(store));
    }
    // Written even if there are no children, unlike the animations.
    object.Add("children", children);
    return object;
}

}  // namespace sample
