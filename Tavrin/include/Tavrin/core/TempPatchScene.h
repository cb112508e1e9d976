#pragma once

#include "platform/engine/Node.h"

namespace Tavrin {

// The pre-patch scene's layout, fitted to the screen; a patched copy wins. Null when there is none.
[[nodiscard]] std::shared_ptr<morva::Node> LoadPatchLayout();

inline constexpr char kTempPatchNodeName[] = "TEMP_PATCH_NAME";

// Shows the finished patch view in the first lobby scene, so that the screen does not go blank while the scripts load.
// Without that layout among the resources it adds nothing.
void openTempPathcScene(morva::Node& scene);

}  // namespace Tavrin
