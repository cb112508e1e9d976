/*
 * Keeps a tree of nodes in which parents share ownership of their children, while children point
 * back with plain pointers. Adding and removing a child carry the running state down its subtree,
 * and that state together with the pause flag decides whether a node's scheduled callbacks run.
 * Enter and exit callbacks may change the tree midway, so the methods hold nodes alive, walk
 * copies of the child list and check again before each step. Drawing goes down the same tree
 * through visit, which hands on transform and tint.
 */
#include "platform/engine/Node.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>

#include "platform/engine/Director.h"

namespace morva {
namespace {

// Shared by all nodes; it orders siblings of equal z order by who came last.
std::uint64_t g_lastArrival = 0;

Scheduler& scheduler() {
    return Director::getInstance().getScheduler();
}

ActionManager& actionManager() {
    return Director::getInstance().getActionManager();
}

}  // namespace

Node::~Node() {
    if (m_usesScheduler) {
        scheduler().unscheduleAll(this);
    }
    stopAllActions();
    if (m_usesListeners) {
        Director::getInstance().getEventDispatcher().removeListenersOf(*this);
    }
    // Children with other owners outlive this node, and their plain pointer to it would dangle.
    for (const auto& child : m_children) {
        child->m_parent = nullptr;
    }
}

// By value, so that the child lives through its own onEnter whatever that does.
void Node::addChild(std::shared_ptr<Node> child) {  // NOLINT(performance-unnecessary-value-param)
    if (!child) {
        throw std::invalid_argument("cannot add a child: it is null");
    }
    // Starts at this node itself, so adding a node to itself is refused as well.
    for (const Node* ancestor = this; ancestor != nullptr; ancestor = ancestor->m_parent) {
        if (ancestor == child.get()) {
            throw std::invalid_argument("cannot add a child: it would be its own ancestor");
        }
    }
    // A loop, because an exit callback may put the child under yet another parent. It uses detach
    // and not removeFromParent, so a child that moves keeps its actions and schedules.
    while (child->m_parent != nullptr) {
        child->m_parent->detach(*child);
    }
    child->m_parent = this;
    child->m_arrival = ++g_lastArrival;
    m_children.push_back(child);
    m_childrenSorted = false;
    if (m_running) {
        child->onEnter();
    }
}

// A null child passes through these overloads to the plain one, which throws.
void Node::addChild(std::shared_ptr<Node> child, int localZOrder) {
    if (child) {
        child->setLocalZOrder(localZOrder);
    }
    addChild(std::move(child));
}

void Node::addChild(std::shared_ptr<Node> child, int localZOrder, int tag) {
    if (child) {
        child->setTag(tag);
    }
    addChild(std::move(child), localZOrder);
}

void Node::addChild(std::shared_ptr<Node> child, int localZOrder, std::string name) {
    if (child) {
        child->setName(std::move(name));
    }
    addChild(std::move(child), localZOrder);
}

void Node::detach(Node& child) {
    // The exit callbacks may drop either node, or remove the child themselves.
    const auto self = weak_from_this().lock();
    const auto held = child.shared_from_this();
    if (child.m_running) {
        child.onExit();
    }
    if (child.m_parent == this) {
        child.m_parent = nullptr;
        std::erase(m_children, held);
    }
}

void Node::removeChild(const std::shared_ptr<Node>& child) {
    if (child && child->m_parent == this) {
        child->removeFromParent();
    }
}

void Node::removeAllChildren() {
    const auto self = weak_from_this().lock();
    // Walks a copy, since each removal changes m_children.
    for (const auto& child : std::vector(m_children)) {
        removeChild(child);
    }
}

void Node::removeFromParent() {
    if (m_parent != nullptr) {
        // The parent's list may hold the last reference, and cleanup still needs the node after
        // detaching.
        const auto self = shared_from_this();
        m_parent->detach(*this);
        cleanup();
    }
}

const std::vector<std::shared_ptr<Node>>& Node::getChildren() const {
    if (!m_childrenSorted) {
        // Sorted only when asked for after a change. Orders 0, 0 and -1 with arrivals 5, 7 and 9
        // come out as arrivals 9, 5, 7.
        std::ranges::sort(m_children, {},
                          [](const auto& child) { return std::pair(child->m_localZOrder, child->m_arrival); });
        m_childrenSorted = true;
    }
    return m_children;
}

std::shared_ptr<Node> Node::getChildByTag(int tag) const {
    const auto found = std::ranges::find(m_children, tag, &Node::m_tag);
    return found == m_children.end() ? nullptr : *found;
}

std::shared_ptr<Node> Node::getChildByName(std::string_view name) const {
    const auto found = std::ranges::find(m_children, name, &Node::m_name);
    return found == m_children.end() ? nullptr : *found;
}

std::shared_ptr<Node> Node::findDescendant(std::string_view name) const {
    // Direct children are tried before any deeper node; after that each child's subtree is
    // searched in turn.
    std::shared_ptr<Node> found = getChildByName(name);
    for (auto child = m_children.begin(); !found && child != m_children.end(); ++child) {
        found = (*child)->findDescendant(name);
    }
    return found;
}

void Node::setLocalZOrder(int order) {
    if (order == m_localZOrder) {
        return;
    }
    m_localZOrder = order;
    // A node that changes its order goes after the siblings already there; setting the same order
    // again keeps its place.
    m_arrival = ++g_lastArrival;
    if (m_parent != nullptr) {
        m_parent->m_childrenSorted = false;
    }
}

Transform Node::getNodeToParentTransform() const {
    const Vec2 pivot{m_anchor.x * m_contentSize.width, m_anchor.y * m_contentSize.height};
    Transform transform =
        Transform::place(m_ignoresAnchorForPosition ? m_position + pivot : m_position, m_turn, m_scale);
    // Moves the origin so that the anchor lands on the position. With size 100 by 40, a centre
    // anchor, scale 2 and position (200, 100), the pivot (50, 20) maps to (100, 40) and the origin
    // becomes (100, 60). With the anchor ignored, an unscaled and unturned node has its lower left
    // corner at the position.
    transform.origin = transform.origin - transform.applyToVector(pivot);
    return transform;
}

Transform Node::getNodeToWorldTransform() const {
    const Transform own = getNodeToParentTransform();
    return m_parent != nullptr ? m_parent->getNodeToWorldTransform() * own : own;
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return getNodeToWorldTransform().inverse().apply(worldPoint);
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().bounds(Rect::of(m_contentSize));
}

void Node::onEnter() {
    setRunning(true);
    // Copied, so that the callback may replace itself while it runs.
    if (const auto callback = m_onEnter) {
        callback();
    }
    for (const auto& child : std::vector(m_children)) {
        // The callback or an earlier sibling may have stopped this node or moved the child. A
        // child added during the callback has already entered through addChild and must not enter
        // twice.
        if (m_running && child->m_parent == this && !child->m_running) {
            child->onEnter();
        }
    }
}

void Node::onExit() {
    setRunning(false);
    if (const auto callback = m_onExit) {
        callback();
    }
    for (const auto& child : std::vector(m_children)) {
        if (!m_running && child->m_parent == this && child->m_running) {
            child->onExit();
        }
    }
}

void Node::setRunning(bool running) {
    m_running = running;
    syncSchedulerPause();
}

void Node::syncSchedulerPause() {
    if (m_usesScheduler) {
        // Both conditions count: resuming a node outside the running tree leaves its callbacks
        // paused, and so does entering while paused.
        scheduler().setPaused(this, m_paused || !m_running);
    }
}

// A node may remove itself from within its own callback.
std::function<void(float)> Node::keepingAlive(std::function<void(float)> callback) {
    // Tells the destructor, cleanup and syncSchedulerPause that the scheduler knows this node. It
    // is set before the schedule call, and the sync after that call applies the current pause to
    // the new entry.
    m_usesScheduler = true;
    return [this, callback = std::move(callback)](float seconds) {
        // Locked only for the length of the call, so a schedule by itself does not keep the node
        // alive.
        const auto self = weak_from_this().lock();
        callback(seconds);
    };
}

void Node::scheduleUpdate(int priority) {
    scheduler().scheduleUpdate(this, priority, keepingAlive([this](float seconds) { update(seconds); }));
    syncSchedulerPause();
}

void Node::unscheduleUpdate() {
    scheduler().unscheduleUpdate(this);
}

void Node::schedule(std::string key, float intervalSeconds, std::function<void(float)> callback) {
    scheduler().schedule(this, std::move(key), intervalSeconds, keepingAlive(std::move(callback)));
    syncSchedulerPause();
}

void Node::scheduleOnce(std::string key, float delaySeconds, std::function<void(float)> callback) {
    scheduler().scheduleOnce(this, std::move(key), delaySeconds, keepingAlive(std::move(callback)));
    syncSchedulerPause();
}

void Node::unschedule(std::string_view key) {
    scheduler().unschedule(this, key);
}

void Node::runAction(std::shared_ptr<Action> action) {
    if (!action) {
        throw std::invalid_argument("cannot run an action: it is null");
    }
    m_usesActions = true;
    actionManager().add(*this, std::move(action));
}

void Node::stopAction(const std::shared_ptr<Action>& action) {
    if (action) {
        actionManager().remove(*this, *action);
    }
}

void Node::stopAllActions() {
    if (m_usesActions) {
        actionManager().removeAll(*this);
    }
}

std::size_t Node::getNumberOfRunningActions() const {
    return actionManager().count(*this);
}

void Node::pause() {
    // Touches this node alone; its children keep their own flags.
    m_paused = true;
    syncSchedulerPause();
}

void Node::resume() {
    m_paused = false;
    syncSchedulerPause();
}

void Node::cleanup() {
    // Dropping actions and callbacks may release the last owner of this node.
    const auto self = weak_from_this().lock();
    stopAllActions();
    if (m_usesScheduler) {
        scheduler().unscheduleAll(this);
    }
    for (const auto& child : std::vector(m_children)) {
        child->cleanup();
    }
}

void Node::visit(DrawList& list, const Placement& parent) {
    // Hides the whole subtree, since the children are visited from here.
    if (!m_visible) {
        return;
    }
    const Placement own{parent.transform * getNodeToParentTransform(),
                        parent.tint == kUntinted ? m_tint : m_tint * parent.tint};
    if (m_children.empty()) {
        drawIfSeen(list, own);
    } else {
        visitWithChildren(list, own);
    }
}

void Node::visitWithChildren(DrawList& list, const Placement& own) {
    // Children get the parent's colour or opacity only where it cascades; otherwise white or full
    // opacity, which leaves theirs as it is.
    const Placement inherited{own.transform, Color4B::of(m_cascadesColor ? own.tint.rgb() : kWhite,
                                                         m_cascadesOpacity ? own.tint.a : kOpaque)};
    const auto& children = getChildren();
    std::size_t next = 0;
    // Relies on the sorted list: with orders -1, 0 and 3, the first child is drawn before this
    // node and the other two after it.
    for (; next < children.size() && children[next]->m_localZOrder < 0; ++next) {
        children[next]->visit(list, inherited);
    }
    drawIfSeen(list, own);
    for (; next < children.size(); ++next) {
        children[next]->visit(list, inherited);
    }
}

void Node::drawIfSeen(DrawList& list, const Placement& own) {
    // The mask holds back only this node's own drawing; its children are still visited.
    if ((m_cameraMask & kDefaultCameraMask) != 0) {
        list.setGlobalZOrder(m_globalZOrder);
        draw(list, own);
    }
}

}  // namespace morva
