// The servers' documents and the strings files may hold anything. What is accepted must be usable.
#include <cstdlib>

#include "Tavrin/patch/VersionFile.h"
#include "platform/engine/PropertyList.h"
#include "prepatch/Documents.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto sites = Pembry::ParseCdnSites(text, "7");
    const auto list = Tavrin::ParseVersionList(text);
    const auto entries = Pembry::ParseDownloadList(text, "Velt");
    const auto strings = morva::readTextDictionary(text);

    // A refused document passes, but an accepted one must name both a download and a version list.
    const bool hasSites = !sites || (!sites->download.empty() && !sites->versionList.empty());
    // Both parsers must accept the text or both refuse it. With a list of 5, 3 entries and 2
    // faulty ones pass, while 4 and 2 abort.
    const bool listsAgree =
        list ? entries && entries->entries.size() + entries->faulty.size() <= list->size() : !entries;
    if (!hasSites || !listsAgree || (strings && strings->size() > size)) {
        std::abort();
    }
    return 0;
}
