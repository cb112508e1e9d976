#pragma once

#include <functional>

namespace Tavrin {

// The app has no ad service, so an ad is never shown.
class GoogleAdCross {
public:
    static void ShowAds(const std::function<void(bool wasShown)>& done) { done(false); }
};

}  // namespace Tavrin
