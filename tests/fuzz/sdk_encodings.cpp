// The Base64 decoders and XXTEA must take any input, and undo their encoders.
#include <cstdlib>

#include "sdk/Encodings.h"
#include "sdk/OrbekCypto.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orbeksdk31;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The key is the second half of the input, so it varies with it: five bytes give a key of
    // three, and an empty input an empty key.
    const std::string_view key = bytes.substr(size / 2);
    const std::string encoded = base64_encode(bytes);

    const bool decodersShrink = OrbekCypto::base64Decode(bytes).size() <= size && base64_decode(bytes).size() <= size &&
                                OrbekCypto::xxteaDecode(bytes, "store-key").size() <= size &&
                                OrbekCypto::xxteaDecode(encoded, key).size() <= size;
    // The Base64 decoders must give back every byte, zeros included, while the XXTEA round trip is
    // compared only with what UpToNul keeps.
    const bool roundTrips = OrbekCypto::base64Decode(encoded) == bytes && base64_decode(encoded) == bytes &&
                            OrbekCypto::xxteaDecode(OrbekCypto::xxteaEncode(bytes, key), key) == UpToNul(bytes);
    if (!decodersShrink || !roundTrips) {
        std::abort();
    }
    return 0;
}
