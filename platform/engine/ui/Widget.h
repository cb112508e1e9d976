#pragma once

#include "platform/engine/Node.h"
#include "platform/engine/events/EventDispatcher.h"

namespace morva::ui {

// A node that can be touched within its content rectangle. Its anchor starts at the centre, and its colour and
// opacity cascade. It takes no touch while it or an ancestor is hidden or disabled.
class Widget : public Node {
public:
    // A touch that is lifted outside the widget ends as Cancelled.
    using TouchCallback = std::function<void(Widget& sender, TouchPhase phase)>;

    Widget();

    // Replaces the earlier callback.
    void addTouchEventListener(TouchCallback callback) { m_callback = std::move(callback); }
    // Off at first, except for buttons and text fields.
    void setTouchEnabled(bool enabled);
    [[nodiscard]] bool isTouchEnabled() const { return m_listener != ListenerId::None; }
    // On at first.
    void setSwallowTouches(bool swallow) { m_swallowsTouches = swallow; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    [[nodiscard]] bool isEnabled() const { return m_enabled; }
    // Only the look: a widget that is not bright still takes touches.
    void setBright(bool bright) { m_bright = bright; }
    [[nodiscard]] bool isBright() const { return m_bright; }
    // True while a finger is down on it.
    [[nodiscard]] bool isHighlighted() const { return m_highlighted; }
    [[nodiscard]] bool hitTest(Vec2 worldPoint) const;

    // A copy without a parent, with the same callback and with copies of the children that are widgets.
    [[nodiscard]] std::shared_ptr<Widget> clone() const;

    void onExit() override;

protected:
    // A new widget of the same class with what that class adds.
    [[nodiscard]] virtual std::shared_ptr<Widget> cloneContent() const = 0;
    // Called for every new touch that gets as far as this widget, on it or not.
    virtual void onTouchOffered(bool /*inside*/) {}
    // Draws a node that belongs to the widget's look and is not among its children.
    void drawPart(Node& part, DrawList& list, const Placement& placement) const {
        part.setGlobalZOrder(getGlobalZOrder());
        part.visit(list, placement);
    }

private:
    [[nodiscard]] bool isReachable() const;
    TouchClaim beginTouch(const Touch& touch);
    void notify(TouchPhase phase, bool highlighted);

    TouchCallback m_callback;
    ListenerId m_listener = ListenerId::None;
    bool m_swallowsTouches = true;
    bool m_enabled = true;
    bool m_bright = true;
    bool m_highlighted = false;
};

}  // namespace morva::ui
