#pragma once

#include <span>
#include <vector>

#include "platform/engine/actions/Action.h"

namespace morva {

// Steps the actions of all running nodes. An action may start and stop actions, and remove its own node.
class ActionManager {
public:
    // Nodes call these four.
    void add(Node& target, ActionPtr action);
    void remove(const Node& target, const Action& action);
    void removeAll(const Node& target);
    [[nodiscard]] std::size_t count(const Node& target) const;

    // Holds every action that is running now, and returns their nodes.
    std::vector<std::shared_ptr<Node>> pauseAllRunningActions();
    void resumeTargets(std::span<const std::shared_ptr<Node>> targets);

    void update(float seconds);
    void clear();

private:
    struct Entry {
        Node* target = nullptr;  // null once stopped
        ActionPtr action;
        bool paused = false;
    };

    std::vector<Entry> m_entries;
};

}  // namespace morva
