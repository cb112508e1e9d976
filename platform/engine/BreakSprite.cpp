/*
 * Cuts a texture's rectangle into triangles around a crack point and flies them apart. crack()
 * casts rays to the edges, builds the shards between neighbouring rays and schedules updates,
 * which advance the elapsed time. draw() moves nothing in the stored shards: it works out each
 * pose afresh from that time, so a shard's corners stay where they lay in the whole picture.
 */
#include "platform/engine/BreakSprite.h"

#include <algorithm>

#include "platform/engine/Random.h"
#include "platform/engine/graphics/DrawList.h"

namespace morva {
namespace {

constexpr int kRaysPerSide = 5;
constexpr int kRings = 5;
// Must stay below a half, or neighbours could change places and shards overlap: step 1 of 5
// reaches at most 1.35 / 5 = 0.27, step 2 at least 1.65 / 5 = 0.33.
constexpr float kJitter = 0.35F;         // in steps between rays or rings
constexpr float kLastDelay = 0.5F;       // of the duration
constexpr float kFadeShare = 0.25F;      // of the duration
constexpr float kPushPerSecond = 0.15F;  // of a shard's distance from the crack
constexpr float kMaxSpin = 70;

// Where the cracks cross one ray, from the crack point to the picture's edge.
using Ray = std::array<Vec2, kRings + 1>;

float randomWithin(float limit) {
    return std::uniform_real_distribution(-limit, limit)(randomEngine());
}

// The share of a way of so many steps, a little off except at its two ends.
float jitteredShare(int step, int steps) {
    const bool isEnd = step == 0 || step == steps;
    return (static_cast<float>(step) + (isEnd ? 0 : randomWithin(kJitter))) / static_cast<float>(steps);
}

// In order around the picture. One ends in each corner, so the shards between them leave no gap.
std::vector<Ray> castRays(Vec2 from, Size size) {
    const std::array<Vec2, 4> corners{{{0, 0}, {size.width, 0}, {size.width, size.height}, {0, size.height}}};
    std::vector<Ray> rays;
    for (std::size_t side = 0; side < corners.size(); ++side) {
        const Vec2 edge = corners[(side + 1) % corners.size()] - corners[side];
        // Stops short of the far corner, which is step 0 of the next side; 4 sides of 5 steps give
        // 20 rays.
        for (int step = 0; step < kRaysPerSide; ++step) {
            const Vec2 end = corners[side] + edge * jitteredShare(step, kRaysPerSide);
            // Ring 0 falls exactly on the crack point and ring 5 exactly on the edge, as the two
            // ends get no jitter.
            for (int ring = 0; Vec2 & crossing : rays.emplace_back()) {
                crossing = from + (end - from) * jitteredShare(ring++, kRings);
            }
        }
    }
    return rays;
}

}  // namespace

std::shared_ptr<BreakSprite> BreakSprite::create(std::shared_ptr<Texture> texture) {
    return createNode<BreakSprite>(std::move(texture));
}

// The duration must be set before the shards are added, since addShard() derives their delays from
// it.
void BreakSprite::crack(Vec2 point, float durationSeconds, float acceleration) {
    m_duration = durationSeconds;
    m_acceleration = acceleration;
    m_elapsed = 0;
    m_shards.clear();
    const std::vector<Ray> rays = castRays(point, m_texture->getSize());
    for (std::size_t index = 0; index < rays.size(); ++index) {
        const Ray& ray = rays[index];
        const Ray& next = rays[(index + 1) % rays.size()];
        // At the crack point two rays meet, so one triangle fills the gap; each ring further out
        // leaves a four-sided piece, cut into two. That makes 1 + 4 * 2 = 9 shards for each pair
        // of rays.
        addShard({point, ray[1], next[1]}, point);
        for (std::size_t ring = 1; ring < kRings; ++ring) {
            addShard({ray[ring], ray[ring + 1], next[ring + 1]}, point);
            addShard({ray[ring], next[ring + 1], next[ring]}, point);
        }
    }
    scheduleUpdate();
}

void BreakSprite::addShard(const Triangle& corners, Vec2 crackPoint) {
    const Size size = m_texture->getSize();
    const Vec2 centre = (corners[0] + corners[1] + corners[2]) * (1.0F / 3);
    const Vec2 away = centre - crackPoint;
    const float remoteness = std::hypot(away.x, away.y) / std::hypot(size.width, size.height);
    m_shards.push_back(
        {corners, centre, remoteness * kLastDelay * m_duration, away * kPushPerSecond, randomWithin(kMaxSpin)});
}

void BreakSprite::draw(DrawList& list, const Placement& placement) {
    // Also true before the first crack, when both are 0, and it keeps a duration of 0 out of the
    // division below.
    if (!(m_elapsed < m_duration)) {
        return;
    }
    // Full until the last quarter: of 2 seconds, 1.75 leave 0.25 / 0.5 = 0.5.
    const float opacity = std::min((m_duration - m_elapsed) / (kFadeShare * m_duration), 1.0F);
    const Color4B color = placement.tint * Color4B::of(kWhite, toChannel(opacity * kOpaque));
    const Vec2 texel = m_texture->getTexelSize();
    for (const Shard& shard : m_shards) {
        // Held at 0 until the delay is over, which leaves the shard in its place in the picture.
        const float time = std::max(m_elapsed - shard.delay, 0.0F);
        const Vec2 position = shard.centre + shard.velocity * time + Vec2{0, m_acceleration * time * time / 2};
        const Transform toOutput = placement.transform * Transform::place(position, shard.spin * time, {1, 1});
        std::array<Vertex, 3> vertices;
        std::ranges::transform(shard.corners, vertices.begin(), [&](Vec2 corner) {
            // Taken relative to the centre, so the shard spins about itself.
            return Vertex{toOutput.apply(corner - shard.centre), color, {corner.x * texel.x, 1 - corner.y * texel.y}};
        });
        list.addTriangle(m_texture, BlendMode::Alpha, vertices);
    }
}

}  // namespace morva
