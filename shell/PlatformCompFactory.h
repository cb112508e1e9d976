#pragma once

#include "Tavrin/core/CompFactory.h"

namespace Pelmora {

// The app's component factory. It adds and replaces nothing, so the built-in table decides.
class PlatformCompFactory final : public Tavrin::CompFactory {};

}  // namespace Pelmora
