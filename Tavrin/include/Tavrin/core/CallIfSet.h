#pragma once

namespace Tavrin {

// Takes a copy, because a callback may replace itself.
void CallIfSet(auto callback, auto... arguments) {
    if (callback) {
        callback(arguments...);
    }
}

}  // namespace Tavrin
