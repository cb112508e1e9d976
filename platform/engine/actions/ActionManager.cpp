/*
 * Keeps a flat list of node and action pairs and steps them once per update. remove() and
 * removeAll() null an entry's target instead of erasing it, so indices stay valid while update()
 * walks the list, and the end of update() drops such entries. Targets are raw pointers, so a
 * node's entries must be stopped before it dies.
 */
#include "platform/engine/actions/ActionManager.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Node.h"

namespace morva {

void ActionManager::add(Node& target, ActionPtr action) {
    for (Entry& entry : m_entries) {
        // An action holds the state of one run, so its older entry is retired, even on another
        // node, or it would be stepped twice a frame.
        if (entry.action == action) {
            entry.target = nullptr;
        }
    }
    action->start(target);
    m_entries.push_back({&target, std::move(action)});
}

void ActionManager::remove(const Node& target, const Action& action) {
    for (Entry& entry : m_entries) {
        if (entry.target == &target && entry.action.get() == &action) {
            entry.target = nullptr;
        }
    }
}

void ActionManager::removeAll(const Node& target) {
    for (Entry& entry : m_entries) {
        if (entry.target == &target) {
            entry.target = nullptr;
        }
    }
}

std::size_t ActionManager::count(const Node& target) const {
    return std::ranges::count(m_entries, &target, &Entry::target);
}

std::vector<std::shared_ptr<Node>> ActionManager::pauseAllRunningActions() {
    std::vector<std::shared_ptr<Node>> targets;
    for (Entry& entry : m_entries) {
        // Entries paused earlier are skipped, so a second call returns just the nodes of newly
        // paused ones.
        if (entry.target == nullptr || std::exchange(entry.paused, true)) {
            continue;
        }
        if (auto target = entry.target->shared_from_this(); std::ranges::find(targets, target) == targets.end()) {
            targets.push_back(std::move(target));
        }
    }
    return targets;
}

void ActionManager::resumeTargets(std::span<const std::shared_ptr<Node>> targets) {
    for (Entry& entry : m_entries) {
        if (std::ranges::find(targets, entry.target, &std::shared_ptr<Node>::get) != targets.end()) {
            entry.paused = false;
        }
    }
}

void ActionManager::update(float seconds) {
    // By index and on copies, because a step may add entries. Those first run in the next frame.
    for (std::size_t index = 0, count = m_entries.size(); index < count; ++index) {
        const Entry entry = m_entries[index];
        if (entry.target == nullptr || entry.paused || !entry.target->isRunning() || entry.target->isPaused()) {
            continue;
        }
        // Keeps the node alive through the step, which may drop the last other reference to it.
        const auto heldTarget = entry.target->weak_from_this().lock();
        entry.action->step(seconds);
        if (entry.action->isDone()) {
            m_entries[index].target = nullptr;
        }
    }

    // Destroyed only after the erasure, because an action may own nodes that stop their actions as they die.
    std::vector<ActionPtr> stopped;
    for (Entry& entry : m_entries) {
        if (entry.target == nullptr) {
            // The move leaves the action null, which is what the erasure looks for.
            stopped.push_back(std::move(entry.action));
        }
    }
    std::erase_if(m_entries, [](const Entry& entry) { return !entry.action; });
}

void ActionManager::clear() {
    // The list is emptied before the old entries die, so destructors that call back find no
    // entries.
    std::exchange(m_entries, {});
}

}  // namespace morva
