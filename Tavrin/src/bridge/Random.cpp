#include "Tavrin/bridge/Random.h"

#include <set>
#include <stdexcept>

#include "platform/engine/Scheduler.h"

namespace Tavrin {
namespace {

std::multiset<std::shared_ptr<Random>> g_retained;  // once for each retain

std::weak_ptr<Random> KeepForThisFrame(const std::shared_ptr<Random>& generator) {
    morva::performOnMainThread([generator] {});  // posted tasks end the frame
    return generator;
}

}  // namespace

std::weak_ptr<Random> Random::Create() {
    return KeepForThisFrame(std::make_shared<Random>());
}

std::weak_ptr<Random> Random::CreateWithSeed(std::uint32_t seed) {
    return KeepForThisFrame(std::make_shared<Random>(seed));
}

void Random::retain() {
    g_retained.insert(shared_from_this());
}

void Random::release() {
    if (!g_retained.extract(shared_from_this())) {
        throw std::logic_error("cannot release the generator: it is not retained");
    }
}

}  // namespace Tavrin
