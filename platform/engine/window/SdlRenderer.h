#pragma once

#include <map>
#include <vector>

#include "platform/engine/graphics/DrawList.h"
#include "platform/engine/graphics/Sdl.h"

namespace morva {

// Draws a list with one SDL_RenderGeometry call per batch. The device must outlive it. Its copy of a texture stands
// for the texture's pixels, which the texture may then let go.
class SdlRenderer {
public:
    // Pictures larger than the device's textures are refused from then on.
    explicit SdlRenderer(SDL_Renderer& device);

    void draw(const DrawList& list);
    // For a device that has lost its textures: each is uploaded again when next drawn.
    void forgetUploads() { m_uploads.clear(); }

private:
    struct Upload {
        Handle<SDL_Texture, SDL_DestroyTexture> texture;
        unsigned revision = 0;
    };

    // Null when the device does not take the texture.
    [[nodiscard]] SDL_Texture* upload(const std::shared_ptr<Texture>& texture);
    void drawBatch(const DrawList::Batch& batch, std::span<const Quad> quads);

    SDL_Renderer* m_device;
    std::map<std::weak_ptr<Texture>, Upload, std::owner_less<>> m_uploads;
    std::vector<SDL_Vertex> m_vertices;
    std::vector<int> m_indices;
};

}  // namespace morva
