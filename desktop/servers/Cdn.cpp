#include "desktop/servers/Cdn.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "Tavrin/device/DeviceUtility.h"
#include "Tavrin/device/SettingXML.h"
#include "platform/crypto/Digest.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/OwnFile.h"
#include "platform/engine/ReadBounds.h"
#include "platform/engine/Settings.h"
#include "platform/json/Json.h"
#include "platform/json/ObjectBuilder.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

constexpr int kNotFound = 404;
constexpr char kSiteKey[] = "CDN_SITE";
constexpr char kStandInSite[] = "stand-in";
// Told the copy of the launch settings that an earlier version wrote here from a patched one.
constexpr char kCopyMark[] = "WRITTEN_BY_HOST";

morva::FileUtils& Files() {
    return *morva::FileUtils::getInstance();
}

// What the files of one module's folder may hold together, which are held in memory with their archive.
constexpr char kMaxModuleBytesSetting[] = "servers.maxModuleBytes";
constexpr std::int64_t kDefaultMaxModuleBytes = 256 << 20;

// A module past it is left out, and the others are published.
class ModuleTooLarge : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Each file within what is left of `most` bytes, measured before it is read. Throws ModuleTooLarge past it, and
// std::runtime_error that names the folder, or the file, and the step that failed.
ZipEntries ReadFolder(const fs::path& folder, std::uint64_t most) {
    ZipEntries files;
    std::error_code error;
    std::uint64_t held = 0;
    for (auto entry = fs::recursive_directory_iterator(folder, error); entry != fs::recursive_directory_iterator();
         entry.increment(error)) {
        if (error) {
            throw std::system_error(error, "cannot list " + folder.string() + " to publish it");
        }
        if (entry->is_regular_file()) {
            morva::OwnFile file = morva::readOwnFile(entry->path().string(), most - held);
            if (file.state == morva::OwnFileState::TooLarge) {
                throw ModuleTooLarge(morva::formatText("its files hold more than the %llu bytes of %s",
                                                       static_cast<unsigned long long>(most), kMaxModuleBytesSetting));
            }
            if (file.state != morva::OwnFileState::Whole) {
                throw std::runtime_error("cannot read " + entry->path().string() +
                                         " to publish it: " + (file.cause.empty() ? "it is gone" : file.cause));
            }
            held += file.bytes.size();
            files.emplace_back(entry->path().lexically_relative(folder), std::move(file.bytes));
        }
    }
    if (error) {
        throw std::system_error(error, "cannot list " + folder.string() + " to publish it");
    }
    std::ranges::sort(files);
    return files;
}

// The earlier root wins.
void PublishFolders(Cdn& cdn, Cdn::Shelf shelf, const char* folder) {
    const auto most = static_cast<std::uint64_t>(
        morva::Settings::number(kMaxModuleBytesSetting, kDefaultMaxModuleBytes, morva::Settings::kMostHeldBytes));
    const std::vector<std::string> roots = Files().getResourceRoots();
    for (auto root = roots.rbegin(); root != roots.rend(); ++root) {
        // A root without the folder has nothing to publish; one that cannot be listed is no such root.
        const fs::path modules = fs::absolute(*root) / folder;
        std::error_code error;
        for (const auto& module : fs::directory_iterator(modules, error)) {
            if (!module.is_directory()) {
                continue;
            }
            try {
                cdn.PublishModule(shelf, module.path().filename(), ReadFolder(module, most));
            } catch (const ModuleTooLarge& refusal) {
                morva::log("cannot publish the module %s: %s; it is left out", module.path().c_str(), refusal.what());
            }
        }
        if (error && error != std::errc::no_such_file_or_directory) {
            throw std::system_error(error, "cannot list " + modules.string() + " to publish it");
        }
    }
}

// The pre-patch scene asks this process's launch settings where the content is: this server, whose port is this
// process's own. A copy that an earlier version wrote into the writable folder, where other hosts would find it, goes.
void GiveLaunchSettings(const std::string& site) {
    const std::string copy = Files().getWritablePath() + Tavrin::kLaunchSettingsFile;
    if (const auto earlier =
            json::Parse(Files().getStringFromFile(copy, morva::contentBound("a launch settings file")));
        earlier && json::Has(*earlier, kCopyMark)) {
        Files().removeFile(copy);
    }
    const std::string text =
        Files().getStringFromFile(Tavrin::kLaunchSettingsFile, morva::contentBound("a launch settings file"));
    if (const auto packed = json::Parse(text); packed && json::TextOr(*packed, kSiteKey, "") == kStandInSite) {
        Tavrin::SetProcessLaunchSettings({{kSiteKey, site}});
    }
}

}  // namespace

Cdn::Cdn(HttpServer& server) : m_server(server) {
    for (int site = 0; site < kSiteCount; ++site) {
        server.Route(SitePath(site), [this, site](const HttpServer::Request& request) {
            return Answer(request.Path().substr(SitePath(site).size()));
        });
    }
}

void Cdn::Publish(Shelf shelf, const std::string& name, std::string bytes) {
    const std::string code = morva::md5Hex(bytes);
    const std::lock_guard lock(m_mutex);
    m_codes[{shelf, name}] = code;
    m_files[code + name] = std::move(bytes);
}

void Cdn::PublishModule(Shelf shelf, const std::string& module, ZipEntries files) {
    // An archive is unpacked in its own folder, while a check file counts from the writable one.
    const fs::path path = module;
    json::ObjectBuilder checkFile;
    for (const auto& [name, content] : files) {
        checkFile.Add((path.parent_path() / name).string(), morva::md5Hex(content));
    }
    files.emplace_back(path.filename().string() + ".json", json::Write(checkFile));
    Publish(shelf, module + ".zip", MakeZip(files));
}

void Cdn::Withdraw(Shelf shelf, const std::string& name) {
    const std::lock_guard lock(m_mutex);
    m_codes.erase({shelf, name});
}

std::string Cdn::SitePath(int site) {
    return "/cdn" + std::to_string(site) + "/";
}

std::string Cdn::VersionList(Shelf shelf) const {
    const std::lock_guard lock(m_mutex);
    json::ObjectBuilder list;
    for (const auto& [place, code] : m_codes) {
        if (place.first == shelf) {
            list.Add("/" + place.second, code);
        }
    }
    return json::Write(list);
}

std::string Cdn::EntryOf(Shelf shelf, const std::string& name) const {
    const std::lock_guard lock(m_mutex);
    return m_codes.at({shelf, name}) + name;
}

HttpServer::Response Cdn::Answer(const std::string& path) const {
    if (path.ends_with("/cdnSite.txt")) {
        return {.body = SitesDocument()};
    }
    if (path == "PatchManager.json") {
        return {.body = "{}"};
    }
    if (path.ends_with("/BaseVersion/VersionBase.json")) {
        return {.body = VersionList(Shelf::Base)};
    }
    if (path == "Version.json") {
        return {.body = VersionList(Shelf::Scenes)};
    }
    const std::lock_guard lock(m_mutex);
    const auto file = m_files.find(path);
    return file == m_files.end() ? HttpServer::Response{.status = kNotFound}
                                 : HttpServer::Response{.body = file->second};
}

std::string Cdn::SitesDocument() const {
    json::Document sites(rapidjson::kArrayType);
    for (int site = 0; site < kSiteCount; ++site) {
        sites.PushBack(json::Value(SiteUrl(site).c_str(), sites.GetAllocator()), sites.GetAllocator());
    }
    return json::Write(
        json::ObjectBuilder().Add("cdn_site", sites).Add("version_site", sites).Add("check_version_site", SiteUrl(0)));
}

void ServePackedContent(Cdn& cdn, ClientSettings& settings) {
    PublishFolders(cdn, Cdn::Shelf::Base, "cdn/base");
    PublishFolders(cdn, Cdn::Shelf::Scenes, "cdn/scenes");
    settings.Supply(Tavrin::SettingXML::TAG_PATCH, cdn.SiteUrl(0));
    GiveLaunchSettings(cdn.SiteUrl(0));
}

}  // namespace desktop
