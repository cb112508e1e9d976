/*
 * Turns a layout file into a tree of nodes. The sprite sheets that the file names are loaded
 * first, because picture names are looked up in the frame cache while the nodes are made. For each
 * node its type chooses a maker, the common members are applied to the result, and the children
 * are built the same way and added. A ContentError at any depth gives up the whole tree.
 */
#include "platform/engine/ui/LayoutLoader.h"

#include <array>

#include "platform/engine/ContentFile.h"
#include "platform/engine/Log.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/graphics/SpriteFrameCache.h"
#include "platform/engine/ui/Widgets.h"

namespace morva::ui {
namespace {

// One node of a layout file.
struct Description {
    // Both members are references, so a description must not outlive the document or the file name
    // it was made from.
    const json::Value& members;
    const std::string& file;

    [[nodiscard]] std::string text(std::string_view name) const { return json::TextOr(members, name, ""); }

    [[nodiscard]] std::string picture(std::string_view name) const {
        const std::string value = text(name);
        // The name of a loaded frame goes before a file of the same name. Otherwise the name is
        // taken as a path beside the layout file.
        return SpriteFrameCache::getInstance().getSpriteFrameByName(value) ? value : resolveBeside(file, value);
    }

    [[nodiscard]] TextStyle style() const {
        const TextStyle standard;
        const std::string align = text("align");
        // Members that are absent keep the values of a default TextStyle, and an unknown alignment
        // counts as left.
        return {json::TextOr(members, "font", standard.font), json::FloatOr(members, "fontSize", standard.size),
                align == "center"  ? TextAlignment::Center
                : align == "right" ? TextAlignment::Right
                                   : TextAlignment::Left,
                json::FloatOr(members, "wrapWidth", standard.wrapWidth)};
    }
};

using NodePtr = std::shared_ptr<Node>;

NodePtr makeGroup(const Description& /*description*/) {
    auto node = Node::create();
    // A plain node shows nothing itself, so its colour and opacity are passed on to tint and fade
    // its children as a group.
    node->setCascadeColorEnabled(true);
    node->setCascadeOpacityEnabled(true);
    return node;
}

NodePtr makeSprite(const Description& description) {
    auto sprite = Sprite::create();
    sprite->setSpriteFrame(findPicture(description.picture("image")));
    sprite->setFlippedX(json::BoolOr(description.members, "flipX", false));
    sprite->setFlippedY(json::BoolOr(description.members, "flipY", false));
    return sprite;
}

NodePtr makePanel(const Description& description) {
    auto panel = Panel::create();
    panel->setBackgroundColor(readColor(description.members, "background", {}));
    return panel;
}

NodePtr makeImage(const Description& description) {
    return ImageView::create(description.picture("image"));
}

NodePtr makeButton(const Description& description) {
    auto button = Button::create(description.picture("image"), description.picture("pressedImage"),
                                 description.picture("disabledImage"));
    button->getTitleLabel().setStyle(description.style());
    // Just the red, green and blue are used; an alpha in the text colour has no effect.
    button->getTitleLabel().setColor(readColor(description.members, "textColor", kUntinted).rgb());
    button->setTitleText(description.text("text"));
    return button;
}

NodePtr makeText(const Description& description) {
    return Text::create(description.text("text"), description.style());
}

NodePtr makeTextField(const Description& description) {
    // Made directly, as TextField::create takes just a font and a size and would lose the
    // alignment and the wrap width.
    auto field = createNode<TextField>(description.text("placeholder"), description.style());
    field->setPasswordEnabled(json::BoolOr(description.members, "password", false));
    field->setString(description.text("text"));
    return field;
}

NodePtr makeLoadingBar(const Description& description) {
    auto bar = LoadingBar::create(description.picture("image"));
    bar->setPercent(json::FloatOr(description.members, "percent", LoadingBar::kFull));
    return bar;
}

// Ties the type name in a file to the function that makes such a node.
struct NodeType {
    std::string_view name;
    NodePtr (*make)(const Description&);
};

// The size must match the number of entries. A larger one would add entries with an empty name and
// a null function. A new type needs a maker and a line here.
constexpr std::array<NodeType, 8> kNodeTypes{{
    {"Node", makeGroup},
    {"Sprite", makeSprite},
    {"Panel", makePanel},
    {"Image", makeImage},
    {"Button", makeButton},
    {"Text", makeText},
    {"TextField", makeTextField},
    {"LoadingBar", makeLoadingBar},
}};

// Runs after the maker. Size, anchor point and touch fall back to what the node already has, so a
// node with a size of 64 by 32 and only a width of 200 in the file becomes 200 by 32. The other
// members fall back to fixed values and overwrite what a maker has set for them.
void applyCommonMembers(Node& node, const json::Value& members) {
    const Vec2 size = readPair(members, "width", "height", {node.getContentSize().width, node.getContentSize().height});
    const Vec2 scale = readPair(members, "scaleX", "scaleY", {1, 1});
    const Color4B color = readColor(members, "color", kUntinted);
    node.setName(json::TextOr(members, "name", ""));
    node.setTag(json::IntOr(members, "tag", Node::kNoTag));
    node.setLocalZOrder(json::IntOr(members, "z", 0));
    node.setPosition(readPair(members, "x", "y", {}));
    node.setContentSize({size.x, size.y});
    node.setAnchorPoint(readPair(members, "anchorX", "anchorY", node.getAnchorPoint()));
    node.setScale(scale.x, scale.y);
    node.setRotation(json::FloatOr(members, "rotation", 0));
    node.setVisible(json::BoolOr(members, "visible", true));
    node.setColor(color.rgb());
    // The opacity comes from the alpha of the colour; it has no member of its own.
    node.setOpacity(color.a);
    // Touch and the enabled state exist just for widgets, so for other nodes these members are
    // ignored.
    if (auto* widget = dynamic_cast<Widget*>(&node)) {
        widget->setTouchEnabled(json::BoolOr(members, "touch", widget->isTouchEnabled()));
        widget->setEnabled(json::BoolOr(members, "enabled", true));
    }
}

NodePtr buildNode(const Description& description) {
    // A node without a type is a plain group.
    const std::string typeName = json::TextOr(description.members, "type", "Node");
    const auto type = std::ranges::find(kNodeTypes, typeName, &NodeType::name);
    if (type == kNodeTypes.end()) {
        throw ContentError(description.file + " has a node of the unknown type " + typeName);
    }
    NodePtr node = type->make(description);
    applyCommonMembers(*node, description.members);
    for (const json::Value& child : json::Elements(json::Member(description.members, "children"))) {
        // Children are added in the order of the file, each with its own subtree complete. The
        // calls nest as deep as the layout does.
        node->addChild(buildNode({child, description.file}));
    }
    return node;
}

}  // namespace

std::shared_ptr<Node> loadLayout(const std::string& file) {
    try {
        const json::Document root = readContentFile(file, "a layout");
        for (const json::Value& sheet : json::Elements(json::Member(root, "sheets"))) {
            // The frames go into the shared cache, and nothing here takes them out again, even if
            // the build fails later.
            SpriteFrameCache::getInstance().addSpriteFramesWithFile(resolveBeside(file, json::TextOr(sheet, "")));
        }
        // The top of the file is itself the description of the root node, beside its list of
        // sheets.
        return buildNode({root, file});
    } catch (const ContentError& error) {
        log("cannot load a layout: %s", error.what());
        return nullptr;
    }
}

}  // namespace morva::ui
