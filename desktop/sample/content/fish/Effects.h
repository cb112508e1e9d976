// The lights and sprays that go with fish.
#pragma once

#include "desktop/sample/Content.h"

namespace sample {

void AddFishEffects(Group& group);
void AddLanternMask(Group& group);
void AddTentacleTarget(Group& group);
// What the bosses' bonus games draw from their fish's groups.
void AddBossAttacks(Content& content);

}  // namespace sample
