/*
 * Loads effects from content files and works out their particles for any moment by formula,
 * without stepping from frame to frame. Particles of a stream are numbered in order of birth, and
 * bornBy counts the births up to an age. Taken one lifetime back, the same count gives the dead,
 * so the live ones are the numbers between the two counts. A particle's number and the seed feed
 * its Dice, which yield the same values each time it is drawn.
 */
#include "platform/engine/particles/Effect.h"

#include <algorithm>

#include "platform/engine/ContentFile.h"
#include "platform/engine/Log.h"
#include "platform/engine/graphics/TextureCache.h"

namespace morva {
namespace {

using Stream = Effect::Stream;

constexpr double kMaxLiveParticles = 10000;  // of one stream
constexpr double kDefaultLife = 60;
constexpr float kDefaultSize = 16;

Vec3 readVector(const json::Value& object, std::string_view name) {
    const auto number = [&](std::size_t index) {
        return json::FloatOr(json::Element(json::Member(object, name), index), 0);
    };
    return {number(0), number(1), number(2)};
}

Stream readStream(const json::Value& source, const std::string& file) {
    Stream stream{
        .blendMode = json::BoolOr(source, "additive", false) ? BlendMode::Additive : BlendMode::Alpha,
        .start = json::DoubleOr(source, "start", 0),
        .interval = json::DoubleOr(source, "interval", 0),
        .count = json::BoolOr(source, "endless", false) ? Effect::kNever : json::IntOr(source, "count", 1),
        .life = json::DoubleOr(source, "life", kDefaultLife),
        .spread = readVector(source, "spread"),
        .velocity = readVector(source, "velocity"),
        .burst = json::FloatOr(source, "burst", 0),
        .gravity = readVector(source, "gravity"),
        .startSize = json::FloatOr(source, "size", kDefaultSize),
        .startColor = readColor(source, "color", kUntinted),
    };
    // Read after the rest, because the end values fall back on the start values.
    stream.endSize = json::FloatOr(source, "endSize", stream.startSize);
    stream.endColor = readColor(source, "endColor", stream.startColor);
    if (stream.interval < 0 || stream.life <= 0 || stream.count < 1) {
        throw ContentError("a stream has a negative interval, no life or no particles");
    }
    // About life / interval particles live at once, and never more than count. An endless stream
    // with life 60 passes at interval 0.01 (60 is below 100) and fails at 0.005 (60 is above 50).
    // At interval 0 any count above the limit fails, which also keeps an endless count out of
    // bornBy's second branch.
    if (stream.count > kMaxLiveParticles && stream.life > kMaxLiveParticles * stream.interval) {
        throw ContentError("a stream has too many particles at once");
    }
    if (const std::string image = json::TextOr(source, "image", ""); !image.empty()) {
        stream.texture = TextureCache::getInstance().addImage(resolveBeside(file, image));
    }
    return stream;
}

// How many particles of the stream have been born at that age.
double bornBy(const Stream& stream, double age) {
    if (age < stream.start) {
        return 0;
    }
    // The first birth is at start itself, hence the 1. With start 10, interval 5 and count 3, age
    // 10 gives 1, age 14 still 1, age 15 gives 2, and from age 20 on it is 3. An infinite age
    // gives count.
    return stream.interval > 0 ? std::min(std::floor((age - stream.start) / stream.interval) + 1, stream.count)
                               : stream.count;
}

// One particle's own chance values, the same in every frame.
class Dice {
public:
    explicit Dice(std::uint64_t seed) : m_state(seed) {}

    // Each coordinate lies between -1 and 1.
    Vec3 inCube() { return {next(), next(), next()}; }

    // Draws again until the point lies in the unit ball, so no direction is favoured as the cube's
    // corners would be.
    Vec3 inBall() {
        Vec3 point = inCube();
        while (point.dot(point) > 1) {
            point = inCube();
        }
        return point;
    }

private:
    // SplitMix64, whose neighbouring seeds give unrelated values.
    float next() {
        std::uint64_t bits = m_state += 0x9E3779B97F4A7C15;
        bits = (bits ^ (bits >> 30)) * 0xBF58476D1CE4E5B9;
        bits = (bits ^ (bits >> 27)) * 0x94D049BB133111EB;
        // Read as signed, the 64 bits span -2^63 to 2^63, which the factor brings to -1 to 1.
        return static_cast<float>(static_cast<std::int64_t>(bits)) * 0x1p-63F;
    }

    std::uint64_t m_state;
};

Color4B mix(Color4B from, Color4B to, float share) {
    const auto channel = [share](float first, float second) { return toChannel(std::lerp(first, second, share)); };
    return {channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b), channel(from.a, to.a)};
}

// The draws must keep their order, place before velocity, or a particle would change its course.
// Position is origin + velocity * age + gravity * age² / 2: a gravity of -0.1 has moved it by -5
// at age 10.
Effect::Particle particleOf(const Stream& stream, Dice dice, float age) {
    const Vec3 place = dice.inCube();
    const Vec3 origin{place.x * stream.spread.x, place.y * stream.spread.y, place.z * stream.spread.z};
    const Vec3 velocity = stream.velocity + dice.inBall() * stream.burst;
    const auto share = static_cast<float>(age / stream.life);
    return {origin + velocity * age + stream.gravity * (age * age / 2),
            std::lerp(stream.startSize, stream.endSize, share), mix(stream.startColor, stream.endColor, share)};
}

}  // namespace

// One faulty stream throws, and the whole effect is given up.
std::shared_ptr<const Effect> Effect::load(const std::string& file) try {
    const json::Document document = readContentFile(file, "a particle effect");
    auto effect = std::make_shared<Effect>();
    for (const json::Value& stream : json::Elements(json::Member(document, "streams"))) {
        effect->m_streams.push_back(readStream(stream, file));
    }
    return effect;
} catch (const ContentError& error) {
    log("cannot load the effect %s: %s", file.c_str(), error.what());
    return nullptr;
}

// A stream is over once as many have died as will ever be born. With start 0, interval 5, count 3
// and life 60, that is at age 70; if births end at age 7, two are born and it is at 65. An endless
// stream ends only when lastBirth is finite.
bool Effect::isOver(const Playing& playing) const {
    return std::ranges::all_of(m_streams, [&](const Stream& stream) {
        return bornBy(stream, playing.age - stream.life) >= bornBy(stream, playing.lastBirth);
    });
}

void Effect::forEachParticle(const Playing& playing,
                             const std::function<void(const Stream&, const Particle&)>& visit) const {
    for (std::uint32_t streamSeed = playing.seed; const Stream& stream : m_streams) {
        const double first = bornBy(stream, playing.age - stream.life);
        // May be negative when births have ended and the formula counts on past them; the loop
        // then does not run.
        const double alive = bornBy(stream, std::min(playing.age, playing.lastBirth)) - first;
        for (int index = 0; index < std::min(alive, kMaxLiveParticles); ++index) {
            // Counted from the stream's first birth, not from the oldest live one, so a particle
            // keeps its dice when older ones die.
            const double number = first + index;
            const Dice dice(std::hash<double>()(number) ^ streamSeed);
            visit(stream,
                  particleOf(stream, dice, static_cast<float>(playing.age - stream.start - number * stream.interval)));
        }
        // Gives each stream other dice, or particles of equal number would move alike.
        ++streamSeed;
    }
}

}  // namespace morva
