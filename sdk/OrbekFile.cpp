/*
 * Reads a setting whole, within the engine's content bound; both queries share that one read, so
 * detecting a setting costs as much as reading it.
 */
#include "sdk/OrbekFile.h"

#include "platform/engine/FileUtils.h"
#include "platform/engine/ReadBounds.h"

namespace orbeksdk31 {
namespace {

std::optional<std::string> Read(const std::string& name) {
    return morva::FileUtils::getInstance()->readFile("assets/" + name + ".cfg",
                                                     morva::contentBound("a setting of the SDK"));
}

}  // namespace

bool OrbekFile::detectSetting(const std::string& name) {
    return Read(name).has_value();
}

std::string OrbekFile::readSetting(const std::string& name) {
    return Read(name).value_or("");
}

}  // namespace orbeksdk31
