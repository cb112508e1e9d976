/*
 * Decodes a base64 picture, saves it under the writable folder and returns its full path, or an
 * empty text when a step fails.
 */
#include "Tavrin/bridge/GlobalFuncComp.h"

#include "platform/crypto/Base64.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/graphics/ImageFile.h"

namespace Tavrin {

std::string GlobalFuncComp::SaveToPng(const std::string& base64Data, const std::string& fileName) {
    // Text that does not decode goes on to the image decoder as empty input.
    const std::string bytes = morva::base64Decode(base64Data).value_or("");
    std::string refusal;
    const auto image = morva::Image::decode({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()},
                                            &refusal, morva::Image::Origin::Network);
    if (!image) {
        morva::log("cannot save the picture %s: %s", fileName.c_str(), refusal.c_str());
        return {};
    }
    // The name is joined to the writable path below, so one that would lead out of that folder is
    // refused before anything is written.
    if (!morva::staysInsideFolder(fileName)) {
        return {};
    }
    const std::string path = morva::FileUtils::getInstance()->getWritablePath() + fileName;
    return morva::saveOpaqueImage(*image, path) ? path : std::string();
}

}  // namespace Tavrin
