/*
 * Keeps a stack of scenes, runs the top one and turns elapsed time into frames. The stack methods
 * edit only m_sceneStack; switchScene, called as a frame starts and by reset, compares its top
 * with m_runningScene and makes the exit and enter calls. Draw comes last in a frame, so that
 * m_drawList shows that frame's updates, and the captures rasterize this stored list without
 * advancing time.
 */
#include "platform/engine/Director.h"

#include <utility>

#include "platform/engine/Application.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Scene.h"
#include "platform/engine/graphics/Rasterizer.h"
#include "platform/engine/graphics/SpriteFrameCache.h"
#include "platform/engine/graphics/TextureCache.h"
#include "platform/engine/skeleton/SkeletonCache.h"

namespace morva {

Director& Director::getInstance() {
    // Never destroyed: threads may still post to it, and nodes leave it, while the process exits.
    static union Immortal {
        // A union neither constructs nor destroys such a member by itself: this builds the
        // director, and the empty destructor leaves it alive.
        Immortal() : director() {}
        ~Immortal() {}
        Director director;
    } instance;
    return instance.director;
}

void Director::runWithScene(std::shared_ptr<Scene> scene) {
    m_sceneStack = {std::move(scene)};
}

// With the stack [A, B], replacing with C gives [A, C]; an empty stack just gains C.
void Director::replaceScene(std::shared_ptr<Scene> scene) {
    if (!m_sceneStack.empty()) {
        m_sceneStack.pop_back();
    }
    pushScene(std::move(scene));
}

void Director::pushScene(std::shared_ptr<Scene> scene) {
    m_sceneStack.push_back(std::move(scene));
}

void Director::popToRootScene() {
    // The minimum keeps an empty stack empty, where a plain resize to 1 would add a null scene.
    m_sceneStack.resize(std::min<std::size_t>(m_sceneStack.size(), 1));
}

void Director::switchScene() {
    // Chosen before the callbacks, so a scene that onExit or onEnter pushes waits for the next
    // switch.
    const std::shared_ptr<Scene> next = m_sceneStack.empty() ? nullptr : m_sceneStack.back();
    if (next == m_runningScene) {
        return;
    }
    if (m_runningScene) {
        m_runningScene->onExit();
        // A scene that is merely covered by a pushed one stays in the stack and is not cleaned up,
        // since it may run again.
        if (std::ranges::find(m_sceneStack, m_runningScene) == m_sceneStack.end()) {
            m_runningScene->cleanup();
        }
    }
    m_runningScene = next;
    if (next) {
        next->onEnter();
    }
}

void Director::stopAnimation() {
    m_animating = false;
    // Without a last time, the first frame after a restart lasts m_animationInterval instead of
    // the whole pause.
    m_lastFrameTime.reset();
}

void Director::startAnimation() {
    m_animating = true;
}

void Director::runFrame() {
    if (!m_animating) {
        return;
    }
    const Clock::SteadyTime now = Clock::steady();
    const std::optional<Clock::SteadyTime> last = std::exchange(m_lastFrameTime, now);
    runFrame(last ? std::chrono::duration<float>(now - *last).count() : m_animationInterval);
}

void Director::runFrame(float seconds) {
    if (!m_animating) {
        return;
    }
    switchScene();
    m_eventDispatcher.dispatchCustomEvent(kEventBeforeUpdate);
    m_actionManager.update(seconds);
    m_scheduler.update(seconds);
    draw();
    ++m_totalFrames;
}

void Director::draw() {
    const Transform toFrame = currentView().getDesignToFrameTransform();
    m_drawList.begin(toFrame.bounds(Rect::of(getVisibleSize())));
    if (m_runningScene) {
        m_runningScene->visit(m_drawList, {toFrame});
    }
    m_drawList.finish();
}

Image Director::captureFrame() const {
    const Size size = currentView().getFrameSize();
    // Pixels that the draw list leaves uncovered stay black.
    Image image(static_cast<int>(size.width), static_cast<int>(size.height), Color4B::of(kBlack));
    rasterize(m_drawList, image);
    return image;
}

bool Director::captureScreen(const std::filesystem::path& file) const {
    return captureFrame().savePng(FileUtils::getInstance()->getWritablePath() / file, Image::Alpha::Drop);
}

void Director::reset() {
    m_sceneStack.clear();
    // With the stack empty, this exits and cleans up the running scene before the actions,
    // listeners and callbacks are cleared.
    switchScene();
    m_actionManager.clear();
    m_eventDispatcher.removeAllListeners();
    m_scheduler.clear();
    m_sceneStack.clear();  // An exit callback may have asked for another scene.
    m_drawList.begin({});
    SkeletonCache::getInstance().clear();
    SpriteFrameCache::getInstance().removeAllSpriteFrames();
    TextureCache::getInstance().removeAllTextures();

    Application::setOrientation(Application::kLandscape);
    Application::setWindowSize(kDefaultFrameSize);
    m_view.reset();
    m_lastFrameTime.reset();
    m_animationInterval = kDefaultAnimationInterval;
    m_totalFrames = 0;
    m_animating = true;
    m_ended = false;
}

}  // namespace morva
