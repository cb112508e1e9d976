#pragma once

#include <array>
#include <span>
#include <vector>

#include "platform/engine/graphics/SpriteFrame.h"

namespace morva {

struct Vertex {
    Vec2 position;  // pixels from the output's top left
    Color4B color;
    Vec2 texCoord;  // 0 to 1 from the texture's top left
};

// Four corners in order around the shape. A triangle repeats its last corner.
using Quad = std::array<Vertex, 4>;

// Where a frame's picture lies in the frame's own space and in its texture. A sprite keeps it, so that drawing the
// same frame again costs only the transform.
struct FrameCorners {
    Rect area;
    std::array<Vec2, 4> texCoords;  // of the corners in order around the area
    unsigned textureRevision = 0;   // the texture's, when this was worked out

    // A flip mirrors the picture within the frame's original size.
    [[nodiscard]] static FrameCorners of(const SpriteFrame& frame, bool flippedX = false, bool flippedY = false);
};

// Everything that one frame draws, as runs of quads that each take one draw call. It needs no window, and once it has
// grown to the size of a frame it allocates nothing.
class DrawList {
public:
    struct Batch {
        std::shared_ptr<Texture> texture;  // null: plain colour
        BlendMode blendMode = BlendMode::Alpha;
        Rect clip;
        float globalZOrder = 0;
        std::size_t firstQuad = 0;
        std::size_t quadCount = 0;
    };

    // Empties the list for an output of which the given part may be drawn on.
    void begin(const Rect& viewport);
    // Puts the batches in their global order.
    void finish();

    // These two hold for what is added next.
    void setGlobalZOrder(float order) {
        if (order != m_globalZOrder) {
            m_globalZOrder = order;
            m_stateChanged = true;
        }
    }
    void setClip(const Rect& clip) {
        m_clip = clip;
        m_stateChanged = true;
    }
    [[nodiscard]] const Rect& getClip() const { return m_clip; }

    // The frame with its border covers (0, 0) to its original size in the space that the transform maps.
    void addFrame(const SpriteFrame& frame, const Transform& transform, Color4B tint, BlendMode mode) {
        if (frame.texture) {
            addFrame(frame.texture, FrameCorners::of(frame), transform, tint, mode);
        }
    }
    void addFrame(const std::shared_ptr<Texture>& texture, const FrameCorners& corners, const Transform& transform,
                  Color4B tint, BlendMode mode);
    // The frame stretched over an area.
    void addFrame(const SpriteFrame& frame, const Rect& area, const Transform& transform, Color4B tint);
    void addRect(const Rect& area, const Transform& transform, Color4B color);
    void addQuad(const std::shared_ptr<Texture>& texture, BlendMode mode, const Quad& quad);
    void addTriangle(const std::shared_ptr<Texture>& texture, BlendMode mode, const std::array<Vertex, 3>& corners);

    [[nodiscard]] std::span<const Batch> batches() const { return m_batches; }
    [[nodiscard]] std::span<const Quad> quads() const { return {m_quads.data(), m_quadCount}; }

private:
    [[nodiscard]] Quad& nextQuad(const std::shared_ptr<Texture>& texture, BlendMode mode);
    void chooseBatch(const std::shared_ptr<Texture>& texture, BlendMode mode);

    std::vector<Batch> m_batches;
    std::vector<Quad> m_quads;  // only grows; the first m_quadCount are in use
    std::size_t m_quadCount = 0;
    Rect m_clip;
    float m_globalZOrder = 0;
    bool m_stateChanged = true;  // the last batch may not have the current clip and order
};

}  // namespace morva
