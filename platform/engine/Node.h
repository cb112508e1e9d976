#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Geometry.h"

namespace morva {

class Action;
class DrawList;

// What a node inherits while it is drawn: the map from its space to the output's pixels, and a tint.
struct Placement {
    Transform transform;
    Color4B tint = kUntinted;
};

// Makes a node of any class and runs its init(). Null when that fails.
template <typename NodeType, typename... Arguments>
[[nodiscard]] std::shared_ptr<NodeType> createNode(Arguments&&... arguments) {
    auto node = std::make_shared<NodeType>(std::forward<Arguments>(arguments)...);
    return node->init() ? node : nullptr;
}

// An element of the scene graph. A parent shares the ownership of its children; a node's actions, timers and
// listeners work only while it is part of the running scene, and end with it. Main thread only.
class Node : public std::enable_shared_from_this<Node> {
public:
    static constexpr int kNoTag = -1;
    // The one camera sees the nodes that have this bit in their mask.
    static constexpr std::uint16_t kDefaultCameraMask = 1;

    Node() = default;
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    [[nodiscard]] static std::shared_ptr<Node> create() { return createNode<Node>(); }
    virtual bool init() { return true; }

    void setName(std::string name) { m_name = std::move(name); }
    [[nodiscard]] const std::string& getName() const { return m_name; }
    void setTag(int tag) { m_tag = tag; }
    [[nodiscard]] int getTag() const { return m_tag; }

    // Takes the child from its former parent. Throws std::invalid_argument for null, this node or an ancestor.
    void addChild(std::shared_ptr<Node> child);
    void addChild(std::shared_ptr<Node> child, int localZOrder);
    void addChild(std::shared_ptr<Node> child, int localZOrder, int tag);
    void addChild(std::shared_ptr<Node> child, int localZOrder, std::string name);
    // Removal also stops the actions and timers of the child and its descendants. An absent child is ignored.
    void removeChild(const std::shared_ptr<Node>& child);
    void removeChildByName(std::string_view name) { removeChild(getChildByName(name)); }
    void removeChildByTag(int tag) { removeChild(getChildByTag(tag)); }
    void removeAllChildren();
    void removeFromParent();
    [[nodiscard]] Node* getParent() const { return m_parent; }
    // In drawing order.
    [[nodiscard]] const std::vector<std::shared_ptr<Node>>& getChildren() const;
    // The look-ups give null when there is no such node, or it is of another class.
    [[nodiscard]] std::shared_ptr<Node> getChildByTag(int tag) const;
    [[nodiscard]] std::shared_ptr<Node> getChildByName(std::string_view name) const;
    template <typename NodeType>
    [[nodiscard]] std::shared_ptr<NodeType> getChildByName(std::string_view name) const {
        return std::dynamic_pointer_cast<NodeType>(getChildByName(name));
    }
    // Looks among the children first, then below each of them.
    [[nodiscard]] std::shared_ptr<Node> findDescendant(std::string_view name) const;
    template <typename NodeType>
    [[nodiscard]] std::shared_ptr<NodeType> findDescendant(std::string_view name) const {
        return std::dynamic_pointer_cast<NodeType>(findDescendant(name));
    }

    // Children below 0 are drawn before their parent. Among equals, the one added or reordered last is on top.
    void setLocalZOrder(int order);
    [[nodiscard]] int getLocalZOrder() const { return m_localZOrder; }
    // Overrules the tree's order, for this node alone.
    void setGlobalZOrder(float order) { m_globalZOrder = order; }
    [[nodiscard]] float getGlobalZOrder() const { return m_globalZOrder; }

    void setPosition(Vec2 position) { m_position = position; }
    void setPosition(float x, float y) { m_position = {x, y}; }
    [[nodiscard]] Vec2 getPosition() const { return m_position; }
    // The projection is parallel, so depth does not move a node on the screen.
    void setPositionZ(float z) { m_positionZ = z; }
    [[nodiscard]] float getPositionZ() const { return m_positionZ; }
    void setRotation(float degrees) {
        if (degrees != m_rotation) {
            m_rotation = degrees;
            m_turn = PlaneTurn::of(degrees);
        }
    }
    [[nodiscard]] float getRotation() const { return m_rotation; }
    void setScale(float scale) { m_scale = {scale, scale}; }
    void setScale(float x, float y) { m_scale = {x, y}; }
    void setScaleX(float scale) { m_scale.x = scale; }
    void setScaleY(float scale) { m_scale.y = scale; }
    [[nodiscard]] float getScaleX() const { return m_scale.x; }
    [[nodiscard]] float getScaleY() const { return m_scale.y; }
    // The point, in parts of the content size, that lies at the position and about which the node turns and scales.
    void setAnchorPoint(Vec2 anchor) { m_anchor = anchor; }
    [[nodiscard]] Vec2 getAnchorPoint() const { return m_anchor; }
    // When set, the position is that of the lower left corner, and the anchor only the pivot.
    void setIgnoreAnchorPointForPosition(bool ignore) { m_ignoresAnchorForPosition = ignore; }
    void setContentSize(Size size) { m_contentSize = size; }
    [[nodiscard]] Size getContentSize() const { return m_contentSize; }

    [[nodiscard]] Transform getNodeToParentTransform() const;
    [[nodiscard]] Transform getNodeToWorldTransform() const;
    [[nodiscard]] Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    [[nodiscard]] Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    // In the parent's space.
    [[nodiscard]] Rect getBoundingBox() const;

    void setVisible(bool visible) { m_visible = visible; }
    [[nodiscard]] bool isVisible() const { return m_visible; }
    void setCameraMask(std::uint16_t mask) { m_cameraMask = mask; }
    [[nodiscard]] std::uint16_t getCameraMask() const { return m_cameraMask; }
    void setColor(Color3B color) { m_tint = Color4B::of(color, m_tint.a); }
    [[nodiscard]] Color3B getColor() const { return m_tint.rgb(); }
    void setOpacity(std::uint8_t opacity) { m_tint.a = opacity; }
    [[nodiscard]] std::uint8_t getOpacity() const { return m_tint.a; }
    // Whether the children are tinted by this node's colour, or its opacity.
    void setCascadeColorEnabled(bool enabled) { m_cascadesColor = enabled; }
    void setCascadeOpacityEnabled(bool enabled) { m_cascadesOpacity = enabled; }

    // Called when the node joins and leaves the running scene. An override calls its base.
    virtual void onEnter();
    virtual void onExit();
    void setOnEnterCallback(std::function<void()> callback) { m_onEnter = std::move(callback); }
    void setOnExitCallback(std::function<void()> callback) { m_onExit = std::move(callback); }
    [[nodiscard]] bool isRunning() const { return m_running; }

    // Called once per frame after scheduleUpdate().
    virtual void update(float /*seconds*/) {}
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    void schedule(std::string key, float intervalSeconds, std::function<void(float)> callback);
    void scheduleOnce(std::string key, float delaySeconds, std::function<void(float)> callback);
    void unschedule(std::string_view key);

    void runAction(std::shared_ptr<Action> action);
    void stopAction(const std::shared_ptr<Action>& action);
    void stopAllActions();
    [[nodiscard]] std::size_t getNumberOfRunningActions() const;

    // Holds this node's update, timers, actions and listeners; its children go on.
    void pause();
    void resume();
    [[nodiscard]] bool isPaused() const { return m_paused; }
    // Stops the actions and timers of this node and its descendants.
    void cleanup();

    // Draws this node and its children. The tree must not lose nodes meanwhile.
    virtual void visit(DrawList& list, const Placement& parent);

protected:
    // Draws this node's own picture.
    virtual void draw(DrawList& /*list*/, const Placement& /*placement*/) {}

private:
    friend class EventDispatcher;

    void detach(Node& child);
    void setRunning(bool running);
    void syncSchedulerPause();
    void visitWithChildren(DrawList& list, const Placement& own);
    void drawIfSeen(DrawList& list, const Placement& own);
    [[nodiscard]] std::function<void(float)> keepingAlive(std::function<void(float)> callback);

    // What drawing reads comes first, to share cache lines.
    Vec2 m_position;
    Vec2 m_scale{1, 1};
    Vec2 m_anchor;
    Size m_contentSize;
    float m_rotation = 0;
    PlaneTurn m_turn;  // of m_rotation, so that a node pays for the sine only when it turns
    float m_globalZOrder = 0;
    Color4B m_tint = kUntinted;
    int m_localZOrder = 0;
    std::uint16_t m_cameraMask = kDefaultCameraMask;
    bool m_visible = true;
    bool m_ignoresAnchorForPosition = false;
    bool m_cascadesColor = false;
    bool m_cascadesOpacity = false;
    mutable bool m_childrenSorted = true;
    mutable std::vector<std::shared_ptr<Node>> m_children;

    Node* m_parent = nullptr;
    std::uint64_t m_arrival = 0;
    float m_positionZ = 0;
    int m_tag = kNoTag;
    bool m_running = false;
    bool m_paused = false;
    // These spare the many plain sprites a search of the director's tables.
    bool m_usesScheduler = false;
    bool m_usesActions = false;
    bool m_usesListeners = false;
    std::string m_name;
    std::function<void()> m_onEnter;
    std::function<void()> m_onExit;
};

}  // namespace morva
