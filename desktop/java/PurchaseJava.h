#pragma once

#include "desktop/java/JavaStandIn.h"

namespace desktop {

// The purchase side of the app's activity. A desktop has no web view, so a bank page closes as soon as it has opened.
// The store billing sells its first argument for nothing, once until that is consumed; the info is a JSON receipt.
void DefinePurchases(JavaStandIn& java);

}  // namespace desktop
