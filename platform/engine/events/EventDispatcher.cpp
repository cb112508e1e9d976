/*
 * Keeps touch, key and custom listeners in one list and hands each event to those that match, in
 * the order of comesFirst. Dispatches go through offer, which works on a sorted snapshot, so
 * callbacks may add or remove listeners while it runs. Removals go through removeIf, which marks
 * an entry as well as erasing it, and the mark tells a running offer to skip it. Entries remember
 * the touches they claimed, so the later phases of a touch reach just those listeners.
 */
#include "platform/engine/events/EventDispatcher.h"

#include <algorithm>
#include <set>
#include <tuple>
#include <variant>

#include "platform/engine/Node.h"

namespace morva {
namespace {

struct CustomListener {
    std::string eventName;
    EventDispatcher::CustomCallback callback;
};

void callIfSet(const auto& callback, const auto& argument) {
    if (callback) {
        callback(argument);
    }
}

// Of two nodes, the one with the greater path is drawn later.
std::vector<std::ptrdiff_t> drawingPath(const Node& node) {
    // A node's own picture comes after its children below 0 and before the others.
    std::vector<std::ptrdiff_t> path{0};
    // Each step up records a place among siblings: negative below 0, at least 1 otherwise, so the
    // parent's own 0 falls between them. Under a root with three children, the first, at z order
    // -1, gets {-3, 0}, the root has {0}, and the second, at z order 0, gets {2, 0}.
    for (const Node* child = &node; child->getParent() != nullptr; child = child->getParent()) {
        const auto& siblings = child->getParent()->getChildren();
        const auto place = std::ranges::find(siblings, child, &std::shared_ptr<Node>::get);
        path.push_back(child->getLocalZOrder() < 0 ? place - siblings.end() : place - siblings.begin() + 1);
    }
    // Collected from the node up, but compared from the root down.
    std::ranges::reverse(path);
    return path;
}

}  // namespace

struct EventDispatcher::Entry {
    std::variant<TouchListener, KeyListener, CustomListener> listener;
    // Null for a listener with a priority of its own. Not owned, so it must not be followed once
    // the entry is removed.
    Node* node = nullptr;
    int priority = 0;  // 0 for a node's listener
    ListenerId id = ListenerId::None;
    std::set<int> claimedTouches;
    bool removed = false;

    [[nodiscard]] bool isHearing() const { return node == nullptr || (node->isRunning() && !node->isPaused()); }
    [[nodiscard]] bool hearsKeys() const { return std::holds_alternative<KeyListener>(listener) && isHearing(); }
    [[nodiscard]] bool isFor(std::string_view eventName) const {
        const auto* custom = std::get_if<CustomListener>(&listener);
        return custom != nullptr && custom->eventName == eventName;
    }

    static bool comesFirst(const std::shared_ptr<Entry>& left, const std::shared_ptr<Entry>& right) {
        // A node's listener counts as priority 0 but goes before a plain listener of priority 0:
        // the pairs sort as (-1, true), (0, false), (0, true), (1, true).
        if (left->node == nullptr || right->node == nullptr) {
            return std::pair(left->priority, left->node == nullptr) <
                   std::pair(right->priority, right->node == nullptr);
        }
        return std::pair(left->node->getGlobalZOrder(), drawingPath(*left->node)) >
               std::pair(right->node->getGlobalZOrder(), drawingPath(*right->node));
    }
};

ListenerId EventDispatcher::addTouchListener(TouchListener listener, Node& node) {
    return add({.listener = std::move(listener), .node = &node});
}

ListenerId EventDispatcher::addTouchListener(TouchListener listener, int priority) {
    return add({.listener = std::move(listener), .priority = priority});
}

ListenerId EventDispatcher::addKeyListener(KeyListener listener, Node& node) {
    return add({.listener = std::move(listener), .node = &node});
}

ListenerId EventDispatcher::addCustomListener(std::string_view eventName, CustomCallback callback, int priority) {
    return add({.listener = CustomListener{std::string(eventName), std::move(callback)}, .priority = priority});
}

ListenerId EventDispatcher::add(Entry entry) {
    if (entry.node != nullptr) {
        entry.node->m_usesListeners = true;
    }
    // Incremented first, so ids start at 1 and None is not handed out.
    entry.id = ListenerId{++m_lastId};
    return m_entries.emplace_back(std::make_shared<Entry>(std::move(entry)))->id;
}

void EventDispatcher::removeListener(ListenerId id) {
    removeIf([&](const Entry& entry) { return entry.id == id; });
}

void EventDispatcher::removeCustomListeners(std::string_view eventName) {
    removeIf([&](const Entry& entry) { return entry.isFor(eventName); });
}

void EventDispatcher::removeListenersOf(const Node& node) {
    removeIf([&](const Entry& entry) { return entry.node == &node; });
}

void EventDispatcher::removeAllListeners() {
    removeIf([](const Entry&) { return true; });
}

void EventDispatcher::removeIf(const std::function<bool(const Entry&)>& matches) {
    // Destroyed only after the erasure, because a listener may own nodes that remove theirs as they die.
    Entries removed;
    for (const auto& entry : m_entries) {
        if (matches(*entry)) {
            // An offer under way holds its own pointers to the entries, so erasing alone would not
            // keep it from calling this listener.
            entry->removed = true;
            removed.push_back(entry);
        }
    }
    std::erase_if(m_entries, [](const auto& entry) { return entry->removed; });
}

void EventDispatcher::offer(const std::function<bool(const Entry&)>& matches,
                            const std::function<bool(Entry&)>& visitor) {
    // Sharing ownership keeps a callback alive while it removes its own listener. Listeners added
    // meanwhile are not in this list and miss the current event.
    Entries audience;
    std::ranges::copy_if(m_entries, std::back_inserter(audience), [&](const auto& entry) { return matches(*entry); });
    // Stable, so that listeners of equal rank hear in the order they were added.
    std::ranges::stable_sort(audience, Entry::comesFirst);
    for (const auto& entry : audience) {
        // An earlier callback may have removed this entry or paused its node. The mark is tested
        // first, because matches may follow the node pointer, which is not to be used after
        // removal.
        if (entry->removed || !matches(*entry)) {
            continue;
        }
        // Keeps the node alive through its callback, which may drop the last other reference to
        // it.
        const auto heldNode = entry->node != nullptr ? entry->node->weak_from_this().lock() : nullptr;
        if (visitor(*entry)) {
            return;
        }
    }
}

void EventDispatcher::beginTouch(const Touch& touch) {
    offer([](const Entry& entry) { return std::holds_alternative<TouchListener>(entry.listener) && entry.isHearing(); },
          [&](Entry& entry) {
              const auto& onBegan = std::get<TouchListener>(entry.listener).onBegan;
              const TouchClaim claim = onBegan ? onBegan(touch) : TouchClaim::Ignore;
              // Listeners that shared the touch before another swallowed it keep their claims;
              // those after the swallower get neither this phase nor the later ones.
              if (claim != TouchClaim::Ignore) {
                  entry.claimedTouches.insert(touch.id);
              }
              return claim == TouchClaim::Swallow;
          });
}

void EventDispatcher::continueTouch(TouchPhase phase, const Touch& touch) {
    offer([&](const Entry& entry) { return entry.claimedTouches.contains(touch.id); },
          [&](Entry& entry) {
              // Dropped before the callback, and even when the node is paused, so that a claim
              // does not outlast its touch. A move keeps the claim: a listener paused meanwhile
              // hears the rest once its node resumes.
              if (phase != TouchPhase::Moved) {
                  entry.claimedTouches.erase(touch.id);
              }
              if (entry.isHearing()) {
                  const auto& listener = std::get<TouchListener>(entry.listener);
                  const auto& onFinished = phase == TouchPhase::Ended ? listener.onEnded : listener.onCancelled;
                  callIfSet(phase == TouchPhase::Moved ? listener.onMoved : onFinished, touch);
              }
              return false;
          });
}

void EventDispatcher::dispatchTouch(TouchPhase phase, const Touch& touch) {
    // When id 0 begins twice in a row, its claimants hear onCancelled before the second onBegan is
    // offered.
    if (phase == TouchPhase::Began) {
        // A finger that comes down again was lifted unseen.
        continueTouch(TouchPhase::Cancelled, touch);
        beginTouch(touch);
    } else {
        continueTouch(phase, touch);
    }
}

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    offer(&Entry::hearsKeys, [&](Entry& entry) {
        const auto& listener = std::get<KeyListener>(entry.listener);
        callIfSet(pressed ? listener.onPressed : listener.onReleased, key);
        return false;
    });
}

void EventDispatcher::dispatchText(std::string_view utf8) {
    offer(&Entry::hearsKeys, [&](Entry& entry) {
        callIfSet(std::get<KeyListener>(entry.listener).onText, utf8);
        return false;
    });
}

void EventDispatcher::dispatchCustomEvent(std::string_view eventName, const std::any& data) {
    offer([&](const Entry& entry) { return entry.isFor(eventName); },
          [&](Entry& entry) {
              callIfSet(std::get<CustomListener>(entry.listener).callback, data);
              return false;
          });
}

}  // namespace morva
