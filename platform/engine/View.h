#pragma once

#include <memory>
#include <string>

#include "platform/engine/Geometry.h"

namespace morva {

inline constexpr Size kDefaultFrameSize{1136, 640};

// Bits per pixel that the window's surface is asked for.
struct GLContextAttrs {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 0;
    int stencilBits = 0;
    int multisamplingCount = 0;
};

// Fits the design area into the frame: all of it is shown, scaled uniformly and centred.
// Frame coordinates are pixels from the top left.
class View {
public:
    // Frame and design area start at the application's window size.
    explicit View(std::string name);
    [[nodiscard]] static std::shared_ptr<View> create(std::string name);

    static void setGLContextAttrs(const GLContextAttrs& attributes);
    [[nodiscard]] static const GLContextAttrs& getGLContextAttrs();

    [[nodiscard]] const std::string& getName() const { return m_name; }
    // Both setters ignore a size without area.
    void setFrameSize(Size size);
    [[nodiscard]] Size getFrameSize() const { return m_frameSize; }
    void setDesignResolutionSize(Size size);
    [[nodiscard]] Size getDesignResolutionSize() const { return m_designSize; }

    [[nodiscard]] Transform getDesignToFrameTransform() const;
    [[nodiscard]] Vec2 convertToDesign(Vec2 framePoint) const;

private:
    std::string m_name;
    Size m_frameSize = kDefaultFrameSize;
    Size m_designSize;
};

}  // namespace morva
