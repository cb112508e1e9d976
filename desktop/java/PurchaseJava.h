#pragma once

#include "desktop/java/JavaStandIn.h"

namespace desktop {

// The purchase side of the app's activity. The bank page pays at once, by posting to its own address, and then
// closes: the page's answer says whether the bank took the money.
// The store billing sells its first argument for nothing, once until that is consumed; the info is a JSON receipt.
void DefinePurchases(JavaStandIn& java);

}  // namespace desktop
