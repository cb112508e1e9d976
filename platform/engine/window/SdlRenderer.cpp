/*
 * Clears the device to black and draws a DrawList batch by batch, keeping an uploaded copy of the
 * textures it meets. upload() renews a copy when the texture's revision has changed. The copies
 * are keyed by weak pointers, so they keep no texture alive, and draw() first throws out those
 * whose texture has ended.
 */
#include "platform/engine/window/SdlRenderer.h"

#include <algorithm>
#include <array>

#include "platform/engine/Log.h"

namespace morva {
namespace {

// Two triangles that share the diagonal from corner 0 to corner 2, so a quad's corners must follow
// each other around its edge.
constexpr std::array kQuadIndices{0, 1, 2, 0, 2, 3};
// In the order of BlendMode.
constexpr std::array kBlendModes{SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD, SDL_BLENDMODE_MOD, SDL_BLENDMODE_NONE};

SDL_Rect nearestPixels(const Rect& rect) {
    const auto nearest = [](float value) { return static_cast<int>(std::lround(value)); };
    // Rounds the edges, not the width, so that rectangles that touch still touch in pixels. With x
    // 0.4 and width 10.2 the edges are 0 and 11, which gives 11 pixels; the width alone would
    // round to 10.
    return {nearest(rect.x), nearest(rect.y), nearest(rect.x + rect.width) - nearest(rect.x),
            nearest(rect.y + rect.height) - nearest(rect.y)};
}

// SDL refuses a whole call for one texture coordinate that is a rounding error beyond the edge.
SDL_Vertex toSdl(const Vertex& vertex) {
    return {{vertex.position.x, vertex.position.y},
            {vertex.color.r, vertex.color.g, vertex.color.b, vertex.color.a},
            {std::clamp(vertex.texCoord.x, 0.0F, 1.0F), std::clamp(vertex.texCoord.y, 0.0F, 1.0F)}};
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer& device) : m_device(&device) {
    if (SDL_RendererInfo info{};
        SDL_GetRendererInfo(m_device, &info) == 0 && info.max_texture_width > 0 && info.max_texture_height > 0) {
        Image::limitSides(std::min(info.max_texture_width, info.max_texture_height));
    }
}

void SdlRenderer::draw(const DrawList& list) {
    std::erase_if(m_uploads, [](const auto& entry) { return entry.first.expired(); });
    SDL_SetRenderDrawColor(m_device, 0, 0, 0, kOpaque);
    SDL_RenderClear(m_device);
    for (const DrawList::Batch& batch : list.batches()) {
        drawBatch(batch, list.quads().subspan(batch.firstQuad, batch.quadCount));
    }
}

SDL_Texture* SdlRenderer::upload(const std::shared_ptr<Texture>& texture) {
    // A picture of no pixels, such as that of a text of zero-width characters, covers nothing: the device takes none.
    if (texture->getSize().width <= 0 || texture->getSize().height <= 0) {
        return nullptr;
    }
    Upload& copy = m_uploads[texture];
    if (copy.revision != texture->getRevision()) {
        // Noted before the attempt, so that a texture the device refuses is not tried and logged
        // again on every frame, but only after it changes or the uploads are forgotten.
        copy.revision = texture->getRevision();
        copy.texture.reset(SDL_CreateTextureFromSurface(m_device, surfaceOver(texture->getImage()).get()));
        if (copy.texture) {
            SDL_SetTextureScaleMode(copy.texture.get(), SDL_ScaleModeLinear);
        } else {
            log("cannot upload a texture: %s", SDL_GetError());
        }
    }
    if (copy.texture) {
        // Also after a screenshot or a capture had them decoded again.
        texture->releaseImage();
    }
    return copy.texture.get();
}

void SdlRenderer::drawBatch(const DrawList::Batch& batch, std::span<const Quad> quads) {
    const SDL_Rect clip = nearestPixels(batch.clip);
    SDL_Texture* texture = batch.texture ? upload(batch.texture) : nullptr;
    // A textured batch without its upload must be left out, since SDL would draw it as plain
    // coloured quads.
    if (SDL_RectEmpty(&clip) || (batch.texture && texture == nullptr)) {
        return;
    }
    const SDL_BlendMode blendMode = kBlendModes[static_cast<std::size_t>(batch.blendMode)];
    // SDL_RenderGeometry takes the blend mode from the texture, or from the device when there is
    // none.
    if (texture != nullptr) {
        SDL_SetTextureBlendMode(texture, blendMode);
    } else {
        SDL_SetRenderDrawBlendMode(m_device, blendMode);
    }
    SDL_RenderSetClipRect(m_device, &clip);

    m_vertices.clear();
    m_indices.clear();
    for (const Quad& quad : quads) {
        for (const int corner : kQuadIndices) {
            // Counted from the vertices already there, so the indices must go in before the quad's
            // own corners: the second quad gets 4, 5, 6, 4, 6, 7.
            m_indices.push_back(static_cast<int>(m_vertices.size()) + corner);
        }
        std::ranges::transform(quad, std::back_inserter(m_vertices), toSdl);
    }
    SDL_RenderGeometry(m_device, texture, m_vertices.data(), static_cast<int>(m_vertices.size()), m_indices.data(),
                       static_cast<int>(m_indices.size()));
}

}  // namespace morva
