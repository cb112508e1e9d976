// The creatures that are skeletons, with the bones, animations and events that the fish module asks for.
#pragma once

#include "desktop/sample/content/fish/Rig.h"

namespace sample::king {

struct DragonColors {
    Color scales;
    Color belly;
    Color mane;
};

[[nodiscard]] Rig KillerWhale();
[[nodiscard]] Rig HumpbackWhale();
[[nodiscard]] Rig Dragon(const DragonColors& colors);
void DragonHead(Sketch& sketch, const DragonColors& colors);
[[nodiscard]] Rig TurtleDragon();
void TurtleShell(Sketch& sketch);
[[nodiscard]] Rig Lantern();
[[nodiscard]] Rig Tentacle();

}  // namespace sample::king
