#pragma once

namespace Tavrin {

// How the player signs in. All but the platform account end in a login code. Scripts and servers know the numbers.
enum class LoginType { Account = 0, Facebook = 1, Guest = 2, Yahoo = 3, Mobile = 4, Aset = 5 };

}  // namespace Tavrin
