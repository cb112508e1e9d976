#include "desktop/servers/Cdn.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "Tavrin/device/DeviceUtility.h"
#include "Tavrin/device/SettingXML.h"
#include "platform/crypto/Digest.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/ReadBounds.h"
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

// Throws std::system_error that names the folder, or the file, and the step that failed.
ZipEntries ReadFolder(const fs::path& folder) {
    ZipEntries files;
    std::error_code error;
    const auto fail = [&](const char* step, const fs::path& path) {
        throw std::system_error(error, "cannot " + std::string(step) + " " + path.string() + " to publish it");
    };
    for (auto entry = fs::recursive_directory_iterator(folder, error); entry != fs::recursive_directory_iterator();
         entry.increment(error)) {
        if (error) {
            fail("list", folder);
        }
        if (entry->is_regular_file()) {
            const std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(entry->path().c_str(), "rb"),
                                                                          &std::fclose);
            std::string bytes;
            std::array<char, 1 << 16> piece;
            while (file && !std::ferror(file.get()) && !std::feof(file.get())) {
                bytes.append(piece.data(), std::fread(piece.data(), 1, piece.size(), file.get()));
            }
            if (!file || std::ferror(file.get())) {
                error = std::error_code(errno, std::generic_category());
                fail("read", entry->path());
            }
            files.emplace_back(entry->path().lexically_relative(folder), std::move(bytes));
        }
    }
    if (error) {
        fail("list", folder);
    }
    std::ranges::sort(files);
    return files;
}

// The earlier root wins.
void PublishFolders(Cdn& cdn, Cdn::Shelf shelf, const char* folder) {
    const std::vector<std::string> roots = Files().getResourceRoots();
    for (auto root = roots.rbegin(); root != roots.rend(); ++root) {
        // A root without the folder has nothing to publish; one that cannot be listed is no such root.
        const fs::path modules = fs::absolute(*root) / folder;
        std::error_code error;
        for (const auto& module : fs::directory_iterator(modules, error)) {
            if (module.is_directory()) {
                cdn.PublishModule(shelf, module.path().filename(), ReadFolder(module));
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
