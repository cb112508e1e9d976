/*
 * Builds the stock actions out of tweens, callbacks, sequences and endless repeats. A factory
 * captures its parameters alone; the node's own values are read when the action starts, so a
 * restarted action sets out from wherever the node then is. Time left over by one step goes to the
 * next.
 */
#include "platform/engine/actions/Actions.h"

#include "platform/engine/Node.h"

namespace morva::actions {
namespace {

// Given the node as it is at the start, the plan says what to do at each point of the progress.
class Tween : public TimedAction {
public:
    using Apply = std::function<void(Node&, float progress)>;
    using Plan = std::function<Apply(const Node&)>;

    Tween(float seconds, Plan plan) : TimedAction(seconds), m_plan(std::move(plan)) {}

    void start(Node& target) override {
        TimedAction::start(target);
        // Planned anew at each start, because the function that moving() returns changes its own
        // state as it runs.
        m_apply = m_plan(target);
    }

private:
    void apply(Node& target, float progress) override { m_apply(target, progress); }

    Plan m_plan;
    Apply m_apply;
};

// With a length of 0 it finishes on its first step, so the callback runs once per start and the
// time passes through unused.
class Call : public TimedAction {
public:
    explicit Call(std::function<void()> callback) : TimedAction(0), m_callback(std::move(callback)) {}

private:
    void apply(Node& /*target*/, float /*progress*/) override {
        if (m_callback) {
            m_callback();
        }
    }

    std::function<void()> m_callback;
};

class Sequence : public Action {
public:
    // repeatForever() gives null for a null action, so nulls are dropped here.
    explicit Sequence(std::vector<ActionPtr> steps) : m_steps(std::move(steps)) { std::erase(m_steps, nullptr); }

    void start(Node& target) override {
        m_target = &target;
        moveOnTo(0);
    }

    // With a 0.25-second move and then a call, step(0.4) ends the move, runs the call in the same
    // frame and returns 0.15.
    float step(float seconds) override {
        while (!isDone()) {
            const std::size_t current = m_current;
            seconds = m_steps[current]->step(seconds);
            // A callback may restart this sequence from inside the step. Then m_current has
            // changed, or the first step is no longer done, and moving on would skip a step.
            if (m_current != current || !m_steps[current]->isDone()) {
                return 0;
            }
            moveOnTo(current + 1);
        }
        return seconds;
    }

    [[nodiscard]] bool isDone() const override { return m_current == m_steps.size(); }

private:
    void moveOnTo(std::size_t index) {
        m_current = index;
        if (!isDone()) {
            m_steps[index]->start(*m_target);
        }
    }

    std::vector<ActionPtr> m_steps;
    std::size_t m_current = 0;
    Node* m_target = nullptr;
};

class RepeatForever : public Action {
public:
    explicit RepeatForever(ActionPtr action) : m_action(std::move(action)) {}

    void start(Node& target) override {
        m_target = &target;
        m_action->start(target);
    }

    // A 0.1-second action stepped by 0.25 ends two passes and goes about 0.05 into a third.
    float step(float seconds) override {
        for (;;) {
            const float leftOver = m_action->step(seconds);
            if (!m_action->isDone()) {
                return 0;
            }
            m_action->start(*m_target);
            // A pass that takes no time runs once per frame.
            if (leftOver >= seconds) {
                // No time was used up, so going on would loop without end.
                return 0;
            }
            seconds = leftOver;
        }
    }

    [[nodiscard]] bool isDone() const override { return false; }

private:
    ActionPtr m_action;
    Node* m_target = nullptr;
};

ActionPtr tween(float seconds, Tween::Plan plan) {
    return std::make_shared<Tween>(seconds, std::move(plan));
}

// Whatever moved the node since the last call shifts both ends of the path. On the way from 0 to
// 10 it is put at 5; if something else then takes it to 7, the ends become 2 and 12, and it
// finishes at 12.
Tween::Apply moving(Vec2 from, Vec2 to) {
    return [from, to, last = from](Node& node, float progress) mutable {
        const Vec2 movedByOthers = node.getPosition() - last;
        from = from + movedByOthers;
        to = to + movedByOthers;
        last = {std::lerp(from.x, to.x, progress), std::lerp(from.y, to.y, progress)};
        node.setPosition(last);
    };
}

Tween::Apply turning(float from, float degrees) {
    return [=](Node& node, float progress) { node.setRotation(from + degrees * progress); };
}

}  // namespace

ActionPtr moveTo(float seconds, Vec2 position) {
    return tween(seconds, [=](const Node& node) { return moving(node.getPosition(), position); });
}

ActionPtr moveBy(float seconds, Vec2 distance) {
    return tween(seconds, [=](const Node& node) { return moving(node.getPosition(), node.getPosition() + distance); });
}

ActionPtr scaleTo(float seconds, float scale) {
    return tween(seconds, [=](const Node& start) {
        return [scale, x = start.getScaleX(), y = start.getScaleY()](Node& node, float progress) {
            node.setScale(std::lerp(x, scale, progress), std::lerp(y, scale, progress));
        };
    });
}

ActionPtr fadeTo(float seconds, std::uint8_t opacity) {
    return tween(seconds, [=](const Node& start) {
        return [opacity, from = start.getOpacity()](Node& node, float progress) {
            // The cast drops the fraction, so half way from 0 to 255 gives 127; at progress 1 lerp
            // returns the end value exactly.
            node.setOpacity(static_cast<std::uint8_t>(std::lerp(from, opacity, progress)));
        };
    });
}

ActionPtr fadeIn(float seconds) {
    return fadeTo(seconds, kOpaque);
}

ActionPtr fadeOut(float seconds) {
    return fadeTo(seconds, 0);
}

ActionPtr rotateTo(float seconds, float degrees) {
    return tween(seconds, [=](const Node& node) {
        // The remainder is the signed turn of at most half a circle: from 350 to 10, -340 becomes
        // 20, and the node ends at 370.
        return turning(node.getRotation(), std::remainder(degrees - node.getRotation(), kFullTurn));
    });
}

ActionPtr rotateBy(float seconds, float degrees) {
    // Whole turns are dropped from the start angle, so repeats don't let it grow until floats lose
    // precision; `degrees` may still be several turns.
    return tween(seconds, [=](const Node& node) { return turning(std::fmod(node.getRotation(), kFullTurn), degrees); });
}

ActionPtr delay(float seconds) {
    return tween(seconds, [](const Node&) { return [](Node&, float) {}; });
}

ActionPtr call(std::function<void()> callback) {
    return std::make_shared<Call>(std::move(callback));
}

ActionPtr sequence(std::vector<ActionPtr> steps) {
    return std::make_shared<Sequence>(std::move(steps));
}

ActionPtr repeatForever(ActionPtr action) {
    return action ? std::make_shared<RepeatForever>(std::move(action)) : nullptr;
}

}  // namespace morva::actions
