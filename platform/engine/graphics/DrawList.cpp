/*
 * Collects the quads of a frame into one array, and batches that each cover a run of it with the
 * same texture, blend mode, clip and global z order. begin comes first, then the add calls, which
 * take their slots from nextQuad, then finish, which puts the batches in drawing order. The quads
 * themselves stay where they were added. m_stateChanged forces a fresh look at the batch before
 * the next quad.
 */
#include "platform/engine/graphics/DrawList.h"

#include <algorithm>

namespace morva {
namespace {

constexpr std::size_t kFirstCapacity = 256;

// The corners of an area, anticlockwise from its lower left.
inline void placeCorners(Quad& quad, const Rect& area, const Transform& transform, Color4B color) {
    // One point is transformed and the others follow by adding the scaled axes, which holds
    // because the transform is affine.
    const Vec2 corner = transform.apply({area.x, area.y});
    const Vec2 across = transform.xAxis * area.width;
    const Vec2 up = transform.yAxis * area.height;
    quad[0].position = corner;
    quad[1].position = corner + across;
    quad[2].position = corner + across + up;
    quad[3].position = corner + up;
    quad[0].color = quad[1].color = quad[2].color = quad[3].color = color;
}

}  // namespace

FrameCorners FrameCorners::of(const SpriteFrame& frame, bool flippedX, bool flippedY) {
    FrameCorners corners;
    if (!frame.texture) {
        return corners;
    }
    // Finds where the trimmed picture lies in its untrimmed size. For an original of 100 by 80, a
    // rect of 60 by 40 and an offset of (10, 5), the corner is (50 + 10 - 30, 40 + 5 - 20) = (30,
    // 25).
    const Vec2 corner = frame.originalSize.center() + frame.offset - frame.rect.size().center();
    corners.area = {corner.x, corner.y, frame.rect.width, frame.rect.height};
    const Vec2 texel = frame.texture->getTexelSize();
    const Rect& rect = frame.rect;
    const Size size = frame.rotated ? Size{rect.height, rect.width} : rect.size();
    const float left = rect.x * texel.x;
    const float top = rect.y * texel.y;
    const float right = (rect.x + size.width) * texel.x;
    const float bottom = (rect.y + size.height) * texel.y;
    // A rotated frame lies a quarter turn clockwise in the texture, so its lower left corner takes
    // the texture's left top: each coordinate moves on by one corner and the last wraps round to
    // 0.
    const int turn = frame.rotated ? 1 : 0;
    std::array<Vec2, 4>& texCoords = corners.texCoords;
    texCoords[turn] = {left, bottom};
    texCoords[turn + 1] = {right, bottom};
    texCoords[turn + 2] = {right, top};
    texCoords[(turn + 3) % 4] = {left, top};
    Rect& area = corners.area;
    // Mirrors within the original size, not the trimmed one: with the numbers above, x becomes 100
    // - 30 - 60 = 10.
    if (flippedX) {
        area.x = frame.originalSize.width - area.x - area.width;
        std::swap(texCoords[0], texCoords[1]);
        std::swap(texCoords[2], texCoords[3]);
    }
    if (flippedY) {
        area.y = frame.originalSize.height - area.y - area.height;
        std::swap(texCoords[0], texCoords[3]);
        std::swap(texCoords[1], texCoords[2]);
    }
    corners.textureRevision = frame.texture->getRevision();
    return corners;
}

void DrawList::begin(const Rect& viewport) {
    m_batches.clear();
    m_quadCount = 0;
    m_clip = viewport;
    m_globalZOrder = 0;
    // Makes the first quad go through chooseBatch; without it, nextQuad would call back() on an
    // empty list.
    m_stateChanged = true;
}

void DrawList::finish() {
    // firstQuad breaks ties, so batches of equal z order stay in the order they were added even
    // though the sort is not stable.
    const auto drawingOrder = [](const Batch& batch) { return std::pair(batch.globalZOrder, batch.firstQuad); };
    if (!std::ranges::is_sorted(m_batches, {}, drawingOrder)) {
        std::ranges::sort(m_batches, {}, drawingOrder);
    }
    m_stateChanged = true;
}

inline Quad& DrawList::nextQuad(const std::shared_ptr<Texture>& texture, BlendMode mode) {
    // Clip and z order are not compared here, so a change to either must set m_stateChanged to be
    // noticed.
    if (m_stateChanged || m_batches.back().texture != texture || m_batches.back().blendMode != mode) [[unlikely]] {
        chooseBatch(texture, mode);
    }
    if (m_quadCount == m_quads.size()) [[unlikely]] {
        // Grows to 256, 512, 1024 and so on. This may move the array, so the reference returned is
        // good only until the next call.
        m_quads.resize(std::max(kFirstCapacity, 2 * m_quadCount));
    }
    ++m_batches.back().quadCount;
    return m_quads[m_quadCount++];
}

void DrawList::chooseBatch(const std::shared_ptr<Texture>& texture, BlendMode mode) {
    m_stateChanged = false;
    if (!m_batches.empty()) {
        const Batch& last = m_batches.back();
        // A state that was changed and set back carries on with the same batch. The last test
        // requires the batch to end where the next quad goes, as a batch is one unbroken run.
        if (last.texture == texture && last.blendMode == mode && last.clip == m_clip &&
            last.globalZOrder == m_globalZOrder && last.firstQuad + last.quadCount == m_quadCount) {
            return;
        }
    }
    m_batches.push_back({texture, mode, m_clip, m_globalZOrder, m_quadCount});
}

void DrawList::addFrame(const std::shared_ptr<Texture>& texture, const FrameCorners& corners,
                        const Transform& transform, Color4B tint, BlendMode mode) {
    Quad& quad = nextQuad(texture, mode);
    placeCorners(quad, corners.area, transform, tint);
    for (std::size_t corner = 0; corner < quad.size(); ++corner) {
        quad[corner].texCoord = corners.texCoords[corner];
    }
}

void DrawList::addFrame(const SpriteFrame& frame, const Rect& area, const Transform& transform, Color4B tint) {
    const Size size = frame.originalSize;
    // Guards the divisions below; a frame without a size draws nothing.
    if (size.width > 0 && size.height > 0) {
        const Vec2 stretch{area.width / size.width, area.height / size.height};
        addFrame(frame, transform * Transform::place({area.x, area.y}, 0, stretch), tint, BlendMode::Alpha);
    }
}

void DrawList::addRect(const Rect& area, const Transform& transform, Color4B color) {
    if (color.a != 0) {
        Quad quad;
        placeCorners(quad, area, transform, color);
        addQuad(nullptr, BlendMode::Alpha, quad);
    }
}

void DrawList::addQuad(const std::shared_ptr<Texture>& texture, BlendMode mode, const Quad& quad) {
    nextQuad(texture, mode) = quad;
}

void DrawList::addTriangle(const std::shared_ptr<Texture>& texture, BlendMode mode,
                           const std::array<Vertex, 3>& corners) {
    // Repeating the last corner leaves the quad's other half without area, whichever diagonal
    // splits it.
    addQuad(texture, mode, {corners[0], corners[1], corners[2], corners[2]});
}

}  // namespace morva
