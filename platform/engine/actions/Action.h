#pragma once

#include <memory>

namespace morva {

class Node;

// A change to a node over time. It runs on one node at a time, and may be started again.
class Action {
public:
    virtual ~Action() = default;

    virtual void start(Node& target) = 0;
    // Returns the part of the time that was left over after finishing.
    virtual float step(float seconds) = 0;
    [[nodiscard]] virtual bool isDone() const = 0;
};

using ActionPtr = std::shared_ptr<Action>;

// An action of a fixed length, told by what it does at each point of its progress from 0 to 1.
class TimedAction : public Action {
public:
    explicit TimedAction(float seconds) : m_duration(seconds) {}

    void start(Node& target) override;
    float step(float seconds) override;
    [[nodiscard]] bool isDone() const override { return m_done; }

protected:
    virtual void apply(Node& target, float progress) = 0;

private:
    Node* m_target = nullptr;
    float m_duration;
    float m_elapsed = 0;
    bool m_done = false;
};

}  // namespace morva
