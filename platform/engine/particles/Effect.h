#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/graphics/Texture.h"
#include "platform/engine/model/Space.h"

namespace morva {

// A particle effect from its file (docs/formats.md). Times are in the effect's frames. Every particle follows from the
// age and the seed of a playing alone, so nothing is kept per particle, and a playing can start at any frame.
class Effect {
public:
    static constexpr double kNever = std::numeric_limits<double>::infinity();

    struct Playing {
        double age = 0;
        double lastBirth = kNever;  // no particle is born after this age
        std::uint32_t seed = 0;
    };

    // Particles of one kind.
    struct Stream {
        std::shared_ptr<Texture> texture;  // null: plain squares
        BlendMode blendMode = BlendMode::Alpha;
        double start = 0;
        double interval = 0;
        double count = 1;  // kNever for an endless stream
        double life = 0;
        Vec3 spread;
        Vec3 velocity;
        float burst = 0;
        Vec3 gravity;
        float startSize = 0;
        float endSize = 0;
        Color4B startColor;
        Color4B endColor;
    };

    struct Particle {
        Vec3 position;
        float size = 0;
        Color4B color;
    };

    // Null, with a log line, when the file is missing or faulty.
    [[nodiscard]] static std::shared_ptr<const Effect> load(const std::string& file);

    // No particle lives, and none is still to come.
    [[nodiscard]] bool isOver(const Playing& playing) const;
    void forEachParticle(const Playing& playing,
                         const std::function<void(const Stream&, const Particle&)>& visit) const;

private:
    std::vector<Stream> m_streams;
};

}  // namespace morva
