#pragma once

#include <array>
#include <vector>

#include "platform/engine/Node.h"
#include "platform/engine/graphics/Texture.h"

namespace morva {

// A picture that shatters like glass. It lies from its origin to the texture's size, and shows nothing before a crack.
class BreakSprite : public Node {
public:
    explicit BreakSprite(std::shared_ptr<Texture> texture) : m_texture(std::move(texture)) {}
    [[nodiscard]] static std::shared_ptr<BreakSprite> create(std::shared_ptr<Texture> texture);

    // Cuts the whole picture anew into shards around the point. They come loose from there outwards, and have faded
    // when the duration is over. The acceleration is vertical, in points per second squared.
    void crack(Vec2 point, float durationSeconds, float acceleration);

    void update(float seconds) override { m_elapsed += seconds; }

protected:
    void draw(DrawList& list, const Placement& placement) override;

private:
    using Triangle = std::array<Vec2, 3>;

    struct Shard {
        Triangle corners;
        Vec2 centre;
        float delay = 0;  // seconds
        Vec2 velocity;
        float spin = 0;  // degrees per second
    };

    void addShard(const Triangle& corners, Vec2 crackPoint);

    std::shared_ptr<Texture> m_texture;
    std::vector<Shard> m_shards;
    float m_duration = 0;
    float m_acceleration = 0;
    float m_elapsed = 0;
};

}  // namespace morva
