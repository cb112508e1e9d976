/*
 * Makes random UUIDs as text, with a fresh Boost generator for each call.
 */
#include "Tavrin/device/Uuid.h"

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

namespace Tavrin {

std::string MakeRandomUuid() {
    return boost::uuids::to_string(boost::uuids::random_generator()());
}

}  // namespace Tavrin
