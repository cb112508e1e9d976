/*
 * Gives scripts the engine: a few global services, the scene nodes, the pictures and widgets built
 * on them, and a camera. OpenEngineLibrary runs four binders, and each adds to the table of the
 * same name. What a script passes is read by the parameter types of the bound callable, and what
 * the callable returns goes back the same way. Lambdas stand between the two where a script's
 * plain numbers have to become an engine value, or where an engine value has to become several
 * results.
 */
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/FullDisk.h"
#include "platform/engine/Label.h"
#include "platform/engine/Layer.h"
#include "platform/engine/ReadBounds.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/model/Camera.h"
#include "platform/engine/ui/Widgets.h"
#include "platform/lua/Binding.h"
#include "platform/lua/Libraries.h"

namespace lua {
namespace {

using morva::Director;
using morva::Label;
using morva::LayerColor;
using morva::Node;
using morva::Sprite;
using morva::ui::Button;
using Channel = std::uint8_t;

constexpr char kTable[] = "morva";
// The alpha of a LayerColor when the script passes none: create(255, 0, 0) is solid red,
// create(255, 0, 0, 128) about half transparent.
constexpr Channel kOpaque = 255;

// The owner of the scripts' timers.
constexpr char kScripts = 0;

void BindDirector() {
    // Looks the scheduler up on each call instead of holding it. The [=] closures below copy this
    // lambda, which captures nothing, so they stay valid after BindDirector returns; capturing the
    // local by reference would leave them dangling.
    const auto scheduler = []() -> morva::Scheduler& { return Director::getInstance().getScheduler(); };
    Table(kTable)
        .Function("getRunningScene", [] { return std::shared_ptr<Node>(Director::getInstance().getRunningScene()); })
        .Function("getVisibleSize",
                  [] {
                      // A tuple becomes several Lua results, so a script writes: local width,
                      // height = morva.getVisibleSize().
                      const morva::Size size = Director::getInstance().getVisibleSize();
                      return std::tuple(size.width, size.height);
                  })
        .Function("getWritablePath", [] { return morva::FileUtils::getInstance()->getWritablePath(); })
        // Nil, with a line, for what is no regular file, such as a FIFO, whose open would wait for a writer, and for a
        // file past files.maxScriptReadBytes.
        .Function("readFile",
                  [](const std::string& path) {
                      return morva::FileUtils::getInstance()->readFile(path, morva::scriptReadBound());
                  })
        .Function("writeFile",
                  [](const std::string& path, const std::string& bytes) {
                      return morva::FileUtils::getInstance()->writeRegularFile(path, bytes);
                  })
        .Function("isDiskFull", &morva::hasDiskFilledUp)
        .Function("schedule", [=](const std::string& key, float seconds,
                                  const Ref& callback) { scheduler().schedule(&kScripts, key, seconds, callback); })
        .Function("scheduleOnce",
                  [=](const std::string& key, float seconds, const Ref& callback) {
                      // The address of kScripts marks the owner, its value is never read.
                      // Repeating and one-time timers go under that one owner, so two scripts that
                      // both use the key "tick" name the same pair, and unschedule passes that
                      // pair for either kind.
                      scheduler().scheduleOnce(&kScripts, key, seconds, callback);
                  })
        .Function("unschedule", [=](const std::string& key) { scheduler().unschedule(&kScripts, key); });
}

// A member pointer is bound as it is where its parameters already suit a script. A lambda takes
// over where two floats form a point or size, or where an argument may be left out:
// addChild(child) uses z 0.
void BindNode() {
    Table(kTable)
        .Class<Node>("Node")
        .Function("create", &Node::create)
        .Method("addChild", [](Node& node, std::shared_ptr<Node> child,
                               std::optional<int> z) { node.addChild(std::move(child), z.value_or(0)); })
        .Method("removeFromParent", &Node::removeFromParent)
        .Method("removeAllChildren", &Node::removeAllChildren)
        .Method("getChildren", &Node::getChildren)
        .Method("getChildByName", [](const Node& node, const std::string& name) { return node.getChildByName(name); })
        .Method("setName", &Node::setName)
        .Method("getName", &Node::getName)
        .Method("setPosition", [](Node& node, float x, float y) { node.setPosition(x, y); })
        .Method("setAnchorPoint",
                [](Node& node, float x, float y) {
                    node.setAnchorPoint({x, y});
                })
        .Method("setContentSize",
                [](Node& node, float width, float height) {
                    node.setContentSize({width, height});
                })
        .Method("getContentSize",
                [](const Node& node) {
                    // Returned in the order that setContentSize takes them, so a script can write
                    // a:setContentSize(b:getContentSize()).
                    const morva::Size size = node.getContentSize();
                    return std::tuple(size.width, size.height);
                })
        .Method("setScale", [](Node& node, float scale) { node.setScale(scale); })
        .Method("setRotation", &Node::setRotation)
        .Method("setColor",
                [](Node& node, Channel red, Channel green, Channel blue) {
                    node.setColor({red, green, blue});
                })
        .Method("setOpacity", &Node::setOpacity)
        .Method("setVisible", &Node::setVisible)
        .Method("isVisible", &Node::isVisible);
}

// The listener outlives this call, so it captures its own copy of the Ref; the parameter is only a
// reference. The script's function gets no arguments, neither the button nor the phase, and runs
// for the Ended phase alone.
void SetClickCallback(Button& button, const Ref& callback) {
    button.addTouchEventListener([callback](morva::ui::Widget&, morva::TouchPhase phase) {
        if (phase == morva::TouchPhase::Ended) {
            callback();
        }
    });
}

// Each class here names Node as its base, so only what it adds to a node is bound.
void BindPictures() {
    Table(kTable)
        .Class<LayerColor, Node>("LayerColor")
        .Function("create", [](Channel red, Channel green, Channel blue, std::optional<Channel> alpha) {
            return LayerColor::create({red, green, blue, alpha.value_or(kOpaque)});
        });
    Table(kTable).Class<Sprite, Node>("Sprite").Function("create",
                                                         [](const std::string& file) { return Sprite::create(file); });
    // Scripts choose the text and the size; the second argument of createWithSystemFont is always
    // passed as its default value.
    Table(kTable)
        .Class<Label, Node>("Label")
        .Function("create",
                  [](const std::string& text, float size) { return Label::createWithSystemFont(text, {}, size); })
        .Method("setString", &Label::setString)
        .Method("setStringWithin", &Label::setStringWithin)
        .Method("getString", &Label::getString);
    Table(kTable)
        .Class<Button, Node>("Button")
        .Function("create", [](const std::string& picture) { return Button::create(picture); })
        .Method("setTitleText", &Button::setTitleText)
        .Method("setEnabled", &Button::setEnabled)
        .Method("setClickCallback", &SetClickCallback);
}

// Takes seven numbers: the eye's position, the target's position, then the field of view. The
// camera is returned by value, unlike the nodes, and has no base class.
void BindCamera() {
    Table(kTable).Class<morva::Camera>("Camera").Function(
        "create",
        [](float eyeX, float eyeY, float eyeZ, float targetX, float targetY, float targetZ, float fieldOfView) {
            return morva::Camera({eyeX, eyeY, eyeZ}, {targetX, targetY, targetZ}, fieldOfView);
        });
}

}  // namespace

// BindNode comes before BindPictures, whose classes name Node as their base; keep that order when
// adding a binder.
void OpenEngineLibrary() {
    BindDirector();
    BindNode();
    BindPictures();
    BindCamera();
}

}  // namespace lua
