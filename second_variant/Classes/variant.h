// What sets the second game variant apart. Classes/variant.h defines the same names and explains them.
#pragma once

namespace Tessaro::variant {

// ---- Shell ----

// The folder below which the variant's resource files lie.
inline constexpr char kResourceRoot[] = "VarnelTessaro/";

// ---- Scenes ----

// ---- Fish ----

// ---- Seats ----

// ---- Weapons ----

// ---- Rewards, sound and menu ----

// ---- Network ----

// ---- Bonus games ----

// ---- Skill messages ----

}  // namespace Tessaro::variant
