#pragma once

#include <map>
#include <mutex>
#include <string>

#include "desktop/servers/ClientSettings.h"
#include "desktop/servers/HttpServer.h"
#include "desktop/servers/ZipArchive.h"

namespace desktop {

// The content servers: the pre-patch documents, the scenes' "Version.json" and every archive, the same on each of two
// sites and for every app version. The server must stop before this ends. Safe on any thread.
class Cdn {
public:
    enum class Shelf { Base, Scenes };
    static constexpr int kSiteCount = 2;

    explicit Cdn(HttpServer& server);

    // Offers a file under its name, in place of an earlier one.
    void Publish(Shelf shelf, const std::string& name, std::string bytes);
    // Offers the files as "<module>.zip", together with the check file that lists them.
    void PublishModule(Shelf shelf, const std::string& module, ZipEntries files);
    void Withdraw(Shelf shelf, const std::string& name);

    // Both end in "/".
    [[nodiscard]] static std::string SitePath(int site);
    [[nodiscard]] std::string SiteUrl(int site) const { return m_server.Url(SitePath(site)); }

    [[nodiscard]] std::string VersionList(Shelf shelf) const;
    // The code and the name, under which every site has the file.
    [[nodiscard]] std::string EntryOf(Shelf shelf, const std::string& name) const;

private:
    [[nodiscard]] HttpServer::Response Answer(const std::string& path) const;
    [[nodiscard]] std::string SitesDocument() const;

    HttpServer& m_server;
    mutable std::mutex m_mutex;
    std::map<std::pair<Shelf, std::string>, std::string> m_codes;
    std::map<std::string, std::string> m_files;  // by entry; as on a real site, old versions stay
};

// Publishes each folder in "cdn/base" and "cdn/scenes" of the packed resources as a module, and tells the client where:
// in the setting "patch" and, if the launch settings give "stand-in" as their "CDN_SITE", in this process's own launch
// settings (Tavrin::SetProcessLaunchSettings).
void ServePackedContent(Cdn& cdn, ClientSettings& settings);

}  // namespace desktop
