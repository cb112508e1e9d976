// The two ready-made downloads of the HTTP queue: a picture into the image cache, and an archive.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "Tavrin/device/FileManager.h"
#include "Tavrin/http/ResourceManager.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/Zip.h"
#include "platform/engine/graphics/TextureCache.h"

namespace Tavrin {
namespace {

using enum FileManager::APP_FOLDER;

// Anything shorter is taken for an error page.
constexpr std::size_t kSmallestImageBytes = 100;

bool IsComplete(const morva::HttpResponse& response) {
    return response.succeeded && response.status == kHttpOk;
}

void Report(const ResourceManager::DownloadCallback& callback, bool succeeded, const std::string& path) {
    if (callback) {
        callback(succeeded, path);
    }
}

bool StoreImage(const std::string& bytes, const std::string& path) {
    std::string refusal;
    auto image = morva::Image::decode({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, &refusal,
                                      morva::Image::Origin::Network);
    if (!image) {
        morva::log("cannot store the downloaded picture %s: %s", path.c_str(), refusal.c_str());
        return false;
    }
    if (!image->savePng(path)) {
        return false;
    }
    // Sprites that show the former picture change with it.
    if (const auto texture = morva::TextureCache::getInstance().getTextureForKey(path)) {
        texture->setImage(std::move(*image));
    }
    return true;
}

// Whether an unpack still to be undone, or another program's that is under way, has changed something in the folder,
// which then holds neither what it held nor an archive whole; or may have, when what they change cannot be told.
bool IsBeingChanged(const std::string& writable, const std::string& folder) {
    const auto underWay = morva::pathsOfUnpacksUnderWay(writable);
    if (const std::string* unknown = std::get_if<std::string>(&underWay)) {
        morva::log("%s; %s may be changing, and is fetched again", unknown->c_str(), folder.c_str());
        return true;
    }
    const std::filesystem::path inside = std::filesystem::path(folder).relative_path().lexically_normal();
    return std::ranges::any_of(std::get<std::vector<std::string>>(underWay), [&](const std::string& changed) {
        const std::filesystem::path path(changed);
        return std::mismatch(
                   inside.begin(), inside.end(), path.begin(), path.end(),
                   [](const auto& step, const auto& other) { return step.empty() || step == "." || step == other; })
                   .first == inside.end();
    });
}

}  // namespace

void ResourceManager::LoadImageFromURL(const std::string& url, const std::string& folder, const std::string& fileName,
                                       bool force, DownloadCallback callback) {
    const FileManager files;
    files.EnsureDirectory(m_imagePath + folder);
    const std::string path = m_imagePath + folder + '/' + fileName;
    if (!force && files.IsFileExist(path, Writable)) {
        return Report(callback, true, path);
    }
    const auto onResponse = [path, callback = std::move(callback)](const morva::HttpResponse& response) {
        const bool stored =
            IsComplete(response) && response.body.size() >= kSmallestImageBytes && StoreImage(response.body, path);
        Report(callback, stored, stored ? path : "");
    };
    LoadHttpRequest({.m_url = url, .m_callback = onResponse});
}

void ResourceManager::LoadZipFromURL(const std::string& url, const std::string& folder, const std::string& fileName,
                                     DownloadCallback callback) {
    const std::string writable = morva::FileUtils::getInstance()->getWritablePath();
    const std::string target = writable + folder;
    if (FileManager().IsDirectory(target, Writable) && !IsBeingChanged(writable, folder)) {
        return Report(callback, true, target);
    }
    const auto onResponse = [owner = weak_from_this(), target, archive = writable + fileName,
                             callback = std::move(callback)](const morva::HttpResponse& response) {
        if (const auto queue = owner.lock(); queue && IsComplete(response)) {
            queue->UnpackWhenLocked(response.body, archive, target, callback);
        } else {
            Report(callback, false, "");
        }
    };
    LoadHttpRequest({.m_url = url, .m_callback = onResponse, .m_isBulk = true});
}

// Under a temporary's name, so that an archive that a crash leaves goes at the next start.
void ResourceManager::UnpackWhenLocked(const std::string& bytes, const std::string& archive, const std::string& target,
                                       DownloadCallback callback) {
    const std::optional<std::string> written = morva::FileUtils::getInstance()->writeTemporaryFile(archive, bytes);
    if (!written) {
        return Report(callback, false, target);
    }
    m_archives.push_back({*written, target, std::move(callback)});
    if (m_archives.size() == 1 && !m_isUnpacking) {
        TakeUnpackLock();
    }
}

void ResourceManager::TakeUnpackLock() {
    m_unpacks.Take(std::bind_front(&ResourceManager::UnpackArchives, this),
                   std::bind_front(&ResourceManager::RefuseArchives, this));
}

// On a thread of their own, while the frames go on, which touches only the paths; each is reported on the main thread
// once the lock has been let go. Those that come meanwhile wait for the next.
void ResourceManager::UnpackArchives() {
    m_isUnpacking = true;
    std::vector<Archive> archives = std::exchange(m_archives, {});
    auto unpacked = std::make_shared<std::vector<std::pair<std::string, bool>>>();
    for (const Archive& archive : archives) {
        unpacked->emplace_back(archive.path, false);
    }
    m_unpacks.Run(
        [unpacked] {
            morva::FileUtils& files = *morva::FileUtils::getInstance();
            for (auto& [path, isUnpacked] : *unpacked) {
                isUnpacked = files.unzip(path, files.getWritablePath());
                files.removeFile(path);
            }
            return true;
        },
        [this, archives = std::move(archives), unpacked](bool) {
            m_unpacks.LetGo();
            m_isUnpacking = false;
            for (std::size_t each = 0; each < archives.size(); ++each) {
                Report(archives[each].callback, (*unpacked)[each].second, archives[each].target);
            }
            if (!m_archives.empty()) {
                TakeUnpackLock();
            }
        });
}

ResourceManager::~ResourceManager() {
    for (const Archive& archive : m_archives) {
        morva::FileUtils::getInstance()->removeFile(archive.path);
    }
}

void ResourceManager::RefuseArchives(const std::string& /*cause*/) {
    for (const Archive& archive : std::exchange(m_archives, {})) {
        morva::FileUtils::getInstance()->removeFile(archive.path);
        Report(archive.callback, false, archive.target);
    }
}

}  // namespace Tavrin
