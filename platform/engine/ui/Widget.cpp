/*
 * Turns the dispatcher's touches into a widget's highlight and calls of its callback, and copies
 * widgets. There is no flag for touching: it is on exactly while m_listener holds an id. A touch
 * that beginTouch() accepts goes on through the other listener functions, and each phase reaches
 * the callback through notify().
 */
#include "platform/engine/ui/Widget.h"

#include <utility>

#include "platform/engine/Director.h"

namespace morva::ui {

Widget::Widget() {
    setAnchorPoint(kAnchorCenter);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
}

void Widget::setTouchEnabled(bool enabled) {
    // Without this check, enabling twice would add a second listener and lose the id of the first.
    if (enabled == isTouchEnabled()) {
        return;
    }
    EventDispatcher& dispatcher = Director::getInstance().getEventDispatcher();
    if (!enabled) {
        dispatcher.removeListener(std::exchange(m_listener, ListenerId::None));
        // No stale pressed look may remain once the widget has stopped listening.
        m_highlighted = false;
        return;
    }
    m_listener = dispatcher.addTouchListener(
        {.onBegan = [this](const Touch& touch) { return beginTouch(touch); },
         .onMoved = [this](const Touch& touch) { notify(TouchPhase::Moved, hitTest(touch.location)); },
         .onEnded =
             [this](const Touch& touch) {
                 notify(hitTest(touch.location) ? TouchPhase::Ended : TouchPhase::Cancelled, false);
             },
         .onCancelled = [this](const Touch&) { notify(TouchPhase::Cancelled, false); }},
        *this);
}

bool Widget::hitTest(Vec2 worldPoint) const {
    return Rect::of(getContentSize()).containsPoint(convertToNodeSpace(worldPoint));
}

bool Widget::isReachable() const {
    for (const Node* node = this; node != nullptr; node = node->getParent()) {
        // Plain nodes on the way to the root count by their visibility alone.
        const auto* widget = dynamic_cast<const Widget*>(node);
        if (!node->isVisible() || (widget != nullptr && !widget->m_enabled)) {
            return false;
        }
    }
    return true;
}

TouchClaim Widget::beginTouch(const Touch& touch) {
    const bool inside = isReachable() && hitTest(touch.location);
    // Comes before the early return, so that a subclass also hears of touches elsewhere. A hidden
    // or disabled widget is told false even for a touch on it.
    onTouchOffered(inside);
    if (!inside) {
        return TouchClaim::Ignore;
    }
    notify(TouchPhase::Began, true);
    return m_swallowsTouches ? TouchClaim::Swallow : TouchClaim::Share;
}

void Widget::notify(TouchPhase phase, bool highlighted) {
    // Set first, so that the callback already sees the new state.
    m_highlighted = highlighted;
    // A copy, because the callback may replace itself.
    if (const TouchCallback callback = m_callback) {
        callback(*this, phase);
    }
}

void Widget::onExit() {
    m_highlighted = false;
    Node::onExit();
}

std::shared_ptr<Widget> Widget::clone() const {
    std::shared_ptr<Widget> copy = cloneContent();
    copy->setName(getName());
    copy->setTag(getTag());
    copy->setLocalZOrder(getLocalZOrder());
    copy->setPosition(getPosition());
    copy->setRotation(getRotation());
    copy->setScale(getScaleX(), getScaleY());
    copy->setAnchorPoint(getAnchorPoint());
    // Must follow cloneContent(), which sizes some copies to their picture or text; a stretched
    // size would be lost.
    copy->setContentSize(getContentSize());
    copy->setVisible(isVisible());
    copy->setColor(getColor());
    copy->setOpacity(getOpacity());
    // False matters too: a copied button has switched touching on in its constructor.
    copy->setTouchEnabled(isTouchEnabled());
    copy->m_callback = m_callback;
    copy->m_swallowsTouches = m_swallowsTouches;
    copy->m_enabled = m_enabled;
    copy->m_bright = m_bright;
    for (const auto& child : getChildren()) {
        if (const auto* widget = dynamic_cast<const Widget*>(child.get())) {
            copy->addChild(widget->clone());
        }
    }
    return copy;
}

}  // namespace morva::ui
