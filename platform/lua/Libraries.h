// What the engine itself offers to scripts: as little as a lobby needs.
#pragma once

namespace lua {

// The table `morva`: the running scene, nodes, sprites, labels, buttons, timers and the writable path.
void OpenEngineLibrary();

// The table `json`: encode(value) and decode(text). A table whose keys are 1 to n is an array; null is nil.
void OpenJsonLibrary();

}  // namespace lua
