/*
 * Maps a design area onto a frame and back. Both sizes have area from construction on, as the
 * setters ignore others, so the scale never divides by zero.
 */
#include "platform/engine/View.h"

#include <algorithm>

#include "platform/engine/Application.h"

namespace morva {
namespace {

GLContextAttrs g_contextAttributes;

bool hasArea(Size size) {
    return size.width > 0 && size.height > 0;
}

}  // namespace

View::View(std::string name) : m_name(std::move(name)) {
    setFrameSize(Application::getWindowSize());
    // Copied after the frame size has settled, which is the default one if the window has no area.
    m_designSize = m_frameSize;
}

std::shared_ptr<View> View::create(std::string name) {
    return std::make_shared<View>(std::move(name));
}

void View::setGLContextAttrs(const GLContextAttrs& attributes) {
    g_contextAttributes = attributes;
}

const GLContextAttrs& View::getGLContextAttrs() {
    return g_contextAttributes;
}

void View::setFrameSize(Size size) {
    if (hasArea(size)) {
        m_frameSize = size;
    }
}

void View::setDesignResolutionSize(Size size) {
    if (hasArea(size)) {
        m_designSize = size;
    }
}

Transform View::getDesignToFrameTransform() const {
    const float scale = std::min(m_frameSize.width / m_designSize.width, m_frameSize.height / m_designSize.height);
    // The negative y scale turns the picture over, as frame y grows downwards. A 568x640 design in
    // an 1136x640 frame gets scale 1 and its origin at (284, 640).
    Transform transform = Transform::place({}, 0, {scale, -scale});
    transform.origin = m_frameSize.center() - transform.applyToVector(m_designSize.center());
    return transform;
}

Vec2 View::convertToDesign(Vec2 framePoint) const {
    return getDesignToFrameTransform().inverse().apply(framePoint);
}

}  // namespace morva
