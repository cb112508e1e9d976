#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/engine/Scheduler.h"
#include "platform/engine/View.h"
#include "platform/engine/actions/ActionManager.h"
#include "platform/engine/events/EventDispatcher.h"
#include "platform/engine/graphics/DrawList.h"
#include "platform/engine/graphics/Image.h"

namespace morva {

class Scene;

// Owns the running scene and makes frames. Main thread only, except getInstance and getScheduler.
class Director {
public:
    // The custom event sent in every frame before the scheduled updates.
    static constexpr std::string_view kEventBeforeUpdate = "director_before_update";
    static constexpr float kDefaultAnimationInterval = 1.0F / 60;

    [[nodiscard]] static Director& getInstance();

    [[nodiscard]] Scheduler& getScheduler() { return m_scheduler; }
    [[nodiscard]] EventDispatcher& getEventDispatcher() { return m_eventDispatcher; }
    [[nodiscard]] ActionManager& getActionManager() { return m_actionManager; }

    // Null until one is set.
    [[nodiscard]] const std::shared_ptr<View>& getView() const { return m_view; }
    void setView(std::shared_ptr<View> view) { m_view = std::move(view); }
    // The view that was set, or else one of the window's size.
    [[nodiscard]] const View& currentView() const { return m_view ? *m_view : m_defaultView; }
    // The whole design area is visible, so this is its size.
    [[nodiscard]] Size getVisibleSize() const { return currentView().getDesignResolutionSize(); }
    [[nodiscard]] Vec2 getVisibleOrigin() const { return {}; }

    // Changes to the stack of scenes take effect at the start of the next frame.
    void runWithScene(std::shared_ptr<Scene> scene);
    void replaceScene(std::shared_ptr<Scene> scene);
    void pushScene(std::shared_ptr<Scene> scene);
    void popToRootScene();
    [[nodiscard]] const std::shared_ptr<Scene>& getRunningScene() const { return m_runningScene; }

    void setAnimationInterval(float seconds) { m_animationInterval = seconds; }
    [[nodiscard]] float getAnimationInterval() const { return m_animationInterval; }
    // No frames are made while stopped, and that time is not made up for.
    void stopAnimation();
    void startAnimation();
    [[nodiscard]] bool isAnimating() const { return m_animating; }
    // Asks the host to close the app.
    void end() { m_ended = true; }
    [[nodiscard]] bool hasEnded() const { return m_ended; }

    // One frame, as long as the time that the clock has moved since the last.
    void runFrame();
    // One frame of the given length: scene change, before-update event, actions, scheduler, draw list.
    void runFrame(float seconds);
    [[nodiscard]] unsigned long getTotalFrames() const { return m_totalFrames; }

    // What the last frame drew.
    [[nodiscard]] const DrawList& getDrawList() const { return m_drawList; }
    [[nodiscard]] Image captureFrame() const;
    // Saves the last frame as a PNG; a relative name lies in the writable folder.
    bool captureScreen(const std::filesystem::path& file) const;

    // Back to the state at process start: no scene, view, callback, listener, action or cached picture.
    void reset();

private:
    Director() = default;

    void switchScene();
    void draw();

    Scheduler m_scheduler;
    EventDispatcher m_eventDispatcher;
    ActionManager m_actionManager;
    DrawList m_drawList;
    std::shared_ptr<View> m_view;
    const View m_defaultView{"Pelmora"};
    std::vector<std::shared_ptr<Scene>> m_sceneStack;
    std::shared_ptr<Scene> m_runningScene;
    std::optional<Clock::SteadyTime> m_lastFrameTime;
    float m_animationInterval = kDefaultAnimationInterval;
    unsigned long m_totalFrames = 0;
    bool m_animating = true;
    bool m_ended = false;
};

}  // namespace morva
