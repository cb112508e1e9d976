// The names under which morva::Settings holds the SDK's keys.
#pragma once

namespace orbeksdk31 {

// Signs the guest token and deciphers the distributor list; a game may also encrypt its store with it.
inline constexpr char kSdkKeySetting[] = "sdk.key";
inline constexpr char kGuestTokenSuffixSetting[] = "sdk.guestTokenSuffix";
inline constexpr char kDefaultStoreKeySetting[] = "sdk.defaultStoreKey";

// How often a log queue sends a document that the server answers with anything but its acceptance, and how long it
// waits after the first such answer, twice as long after each further one.
inline constexpr char kSendAttemptsSetting[] = "analytics.maxSendAttempts";
inline constexpr char kRetrySecondsSetting[] = "analytics.retrySeconds";
// How many documents that were not accepted each log list keeps aside until the next start.
inline constexpr char kSetAsideSetting[] = "analytics.maxSetAside";

// How many ended payments billing remembers across starts, so that a store's repeat of one is given no second time.
inline constexpr char kEndedPaymentsSetting[] = "billing.maxEndedPayments";
// How many payments billing keeps in records of their own, which name no order that waits for them.
inline constexpr char kKeptPaymentsSetting[] = "billing.maxKeptPayments";

}  // namespace orbeksdk31
