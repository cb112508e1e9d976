// The stock actions: node->runAction(actions::sequence({actions::moveTo(0.25F, home), actions::call(done)})).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/Geometry.h"
#include "platform/engine/actions/Action.h"

namespace morva::actions {

// Moves add up with each other and with whatever else moves the node meanwhile.
[[nodiscard]] ActionPtr moveTo(float seconds, Vec2 position);
[[nodiscard]] ActionPtr moveBy(float seconds, Vec2 distance);
[[nodiscard]] ActionPtr scaleTo(float seconds, float scale);
[[nodiscard]] ActionPtr fadeTo(float seconds, std::uint8_t opacity);
[[nodiscard]] ActionPtr fadeIn(float seconds);
[[nodiscard]] ActionPtr fadeOut(float seconds);
// The shorter way round.
[[nodiscard]] ActionPtr rotateTo(float seconds, float degrees);
[[nodiscard]] ActionPtr rotateBy(float seconds, float degrees);
[[nodiscard]] ActionPtr delay(float seconds);
[[nodiscard]] ActionPtr call(std::function<void()> callback);
[[nodiscard]] ActionPtr sequence(std::vector<ActionPtr> steps);
[[nodiscard]] ActionPtr repeatForever(ActionPtr action);

}  // namespace morva::actions
