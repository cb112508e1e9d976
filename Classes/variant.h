// What sets the first game variant apart. second_variant/Classes/variant.h defines the same names.
#pragma once

namespace Varnel::variant {

// ---- Shell ----

// The folder below which the variant's resource files lie.
inline constexpr char kResourceRoot[] = "Varnel/";

// ---- Scenes ----

// ---- Fish ----

// ---- Seats ----

// ---- Weapons ----

// ---- Rewards, sound and menu ----

// ---- Network ----

// ---- Bonus games ----

// ---- Skill messages ----

}  // namespace Varnel::variant

// The first variant's names are also reachable globally.
using namespace Varnel;
