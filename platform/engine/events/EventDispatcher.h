#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/events/Input.h"

namespace morva {

class Node;

// A listener's answer to a new touch. It hears the rest of a touch that it shares or swallows.
enum class TouchClaim { Ignore, Share, Swallow };

// Any of the callbacks may be empty.
struct TouchListener {
    std::function<TouchClaim(const Touch&)> onBegan;
    std::function<void(const Touch&)> onMoved;
    std::function<void(const Touch&)> onEnded;
    std::function<void(const Touch&)> onCancelled;
};

struct KeyListener {
    std::function<void(KeyCode)> onPressed;
    std::function<void(KeyCode)> onReleased;
    std::function<void(std::string_view utf8)> onText;
};

enum class ListenerId : std::uint64_t { None = 0 };

// Offers each event to the listeners with a negative priority, then to those of nodes from the topmost down, then to
// the other priorities, lowest first. A node's listener hears only while the node runs, and goes with it.
// Listeners may be added and removed during a dispatch. Main thread only.
class EventDispatcher {
public:
    using CustomCallback = std::function<void(const std::any& data)>;

    ListenerId addTouchListener(TouchListener listener, Node& node);
    ListenerId addTouchListener(TouchListener listener, int priority);
    ListenerId addKeyListener(KeyListener listener, Node& node);
    ListenerId addCustomListener(std::string_view eventName, CustomCallback callback, int priority = 1);

    // An id that is not in use is ignored.
    void removeListener(ListenerId id);
    void removeCustomListeners(std::string_view eventName);
    void removeListenersOf(const Node& node);
    void removeAllListeners();

    void dispatchTouch(TouchPhase phase, const Touch& touch);
    void dispatchKey(KeyCode key, bool pressed);
    void dispatchText(std::string_view utf8);
    void dispatchCustomEvent(std::string_view eventName, const std::any& data = {});

private:
    struct Entry;
    using Entries = std::vector<std::shared_ptr<Entry>>;

    ListenerId add(Entry entry);
    void beginTouch(const Touch& touch);
    void continueTouch(TouchPhase phase, const Touch& touch);
    void removeIf(const std::function<bool(const Entry&)>& matches);
    // Calls the visitor for each matching listener in order, until it returns true.
    void offer(const std::function<bool(const Entry&)>& matches, const std::function<bool(Entry&)>& visitor);

    Entries m_entries;
    std::uint64_t m_lastId = 0;
};

}  // namespace morva
