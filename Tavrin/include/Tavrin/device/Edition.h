// The app names, as the Java side reports them, of the editions that differ from the main one.
#pragma once

namespace Tavrin {

inline constexpr char kKoRdEdition[] = "KoRd";
inline constexpr char kVeltPhEdition[] = "VeltPH";

}  // namespace Tavrin
