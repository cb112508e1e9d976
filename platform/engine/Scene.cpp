/*
 * Sizes a scene to the director's visible size at construction.
 */
#include "platform/engine/Scene.h"

#include "platform/engine/Director.h"

namespace morva {

Scene::Scene() {
    setContentSize(Director::getInstance().getVisibleSize());
}

}  // namespace morva
