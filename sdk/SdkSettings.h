// The names under which morva::Settings holds the SDK's keys.
#pragma once

namespace orbeksdk31 {

// Signs the guest token and deciphers the distributor list; a game may also encrypt its store with it.
inline constexpr char kSdkKeySetting[] = "sdk.key";
inline constexpr char kGuestTokenSuffixSetting[] = "sdk.guestTokenSuffix";
inline constexpr char kDefaultStoreKeySetting[] = "sdk.defaultStoreKey";

}  // namespace orbeksdk31
