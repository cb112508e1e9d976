/*
 * Reads, writes and removes files through the engine's file utilities, and keeps small values by
 * key in its user defaults. Writes go under the writable folder, while reads with a folder
 * argument pass through Resolve. A remembered copy of the search paths lets the engine's list be
 * restored. GetFileDataToString reads on a separate thread: the callback waits in a map, and the
 * task queue brings back its ticket with the hex text.
 */
#include "Tavrin/device/FileManager.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <thread>

#include "Kelmar/Exception.h"
#include "Tavrin/core/FindComp.h"
#include "Tavrin/core/TaskQueue.h"
#include "platform/crypto/Digest.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/ReadBounds.h"
#include "platform/engine/UserDefault.h"
#include "platform/engine/graphics/Image.h"

namespace Tavrin {
namespace {

constexpr int kHexBase = 16;

// The callbacks of the running reads, by ticket. They may hold Lua values, so they never leave the main thread.
std::map<unsigned, std::function<void(const std::string&)>> g_readCallbacks;
unsigned g_lastReadTicket = 0;

morva::FileUtils& Files() {
    return *morva::FileUtils::getInstance();
}

// Extracting removes the entry before the callback runs, so the callback may start another read
// without disturbing this one. A failed read has no hex text: its callback is dropped without
// being called.
void FinishRead(unsigned ticket, const std::optional<std::string>& hex) {
    const auto entry = g_readCallbacks.extract(ticket);
    if (hex && entry.mapped()) {
        entry.mapped()(*hex);
    }
}

}  // namespace

// The writable folder goes to the front, so files there are found before those of the same name
// elsewhere. The copy is taken afterwards so that it includes that folder.
void FileManager::OnStart() {
    Files().addSearchPath(Files().getWritablePath(), true);
    const std::vector<std::string> paths = Files().getSearchPaths();
    m_searchPaths.assign(paths.begin(), paths.end());
}

void FileManager::AddSearchPath(const std::string& path, bool front, bool remember) {
    Files().addSearchPath(path, front);
    // A path that is already remembered keeps its old place, even when front is set.
    if (remember && std::ranges::find(m_searchPaths, path) == m_searchPaths.end()) {
        m_searchPaths.insert(front ? m_searchPaths.begin() : m_searchPaths.end(), path);
    }
}

// Replaces the engine's whole list, so paths that were added without remember are gone afterwards.
void FileManager::RecoverSearchPath() const {
    Files().setSearchPaths({m_searchPaths.begin(), m_searchPaths.end()});
}

// Lets callers pass a full writable path or a relative one. With the writable folder "/data/",
// both "/data/a.txt" and "a.txt" give "a.txt", so WritablePathOf does not add the folder twice.
std::string FileManager::CheckPrefix(const std::string& path) const {
    const std::string prefix = Files().getWritablePath();
    return path.starts_with(prefix) ? path.substr(prefix.size()) : path;
}

std::string FileManager::WritablePathOf(const std::string& path) const {
    return Files().getWritablePath() + CheckPrefix(path);
}

// A resource path stays as it is and is left to the engine's lookup. The operation name serves the
// exception for a folder value that has no case here.
std::string FileManager::Resolve(const char* operation, const std::string& path, APP_FOLDER folder) const {
    switch (folder) {
        case APP_FOLDER::Resources:
            return path;
        case APP_FOLDER::Writable:
            return WritablePathOf(path);
    }
    throw Kelmar::Exception(operation, Kelmar::Exception::kNotImplemented);
}

bool FileManager::IsFileExist(const std::string& path, APP_FOLDER folder) const {
    return Files().isFileExist(Resolve("IsFileExist", path, folder));
}

bool FileManager::IsDirectory(const std::string& path, APP_FOLDER folder) const {
    return Files().isDirectoryExist(Resolve("IsDirectory", path, folder));
}

std::string FileManager::ReadTextFile(const std::string& path, APP_FOLDER folder) const {
    return Files().getStringFromFile(Resolve("ReadTextFile", path, folder), morva::scriptReadBound());
}

std::string FileManager::ReadFile(const std::string& path, APP_FOLDER folder) const {
    return Files().getStringFromFile(Resolve("ReadFile", path, folder), morva::scriptReadBound());
}

bool FileManager::SaveFile(const std::string& path, std::string_view bytes) const {
    return Files().writeFile(WritablePathOf(path), bytes);
}

void FileManager::RemoveFile(const std::string& path) const {
    Files().removeFile(WritablePathOf(path));
}

bool FileManager::createDirectory(const std::string& path) const {
    return Files().createDirectory(WritablePathOf(path));
}

void FileManager::removeDirectory(const std::string& path) const {
    Files().removeDirectory(WritablePathOf(path));
}

void FileManager::EnsureDirectory(const std::string& path) const {
    if (!IsDirectory(path, APP_FOLDER::Writable)) {
        // A plain file of that name would block the directory, so it is removed first. Trailing
        // slashes are cut to name the file: for "a/b//" the last other character is at 2, which
        // leaves the first 3, "a/b".
        RemoveFile(path.substr(0, path.find_last_not_of('/') + 1));
        createDirectory(path);
    }
}

// Turns hex text into bytes, decodes them as a picture and writes that as a PNG in the writable
// folder. Decoding comes first, so data that is no picture writes nothing.
bool FileManager::SaveStringToImage(const std::string& path, std::string_view hex) const {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(hex.size() / 2);
    // Two digits make one byte, and a single digit left at the end is ignored.
    for (; hex.size() >= 2; hex.remove_prefix(2)) {
        // "2A" gives 2 * 16 + 10 = 42.
        bytes.push_back(static_cast<std::uint8_t>(CharHexToInt(hex[0]) * kHexBase + CharHexToInt(hex[1])));
    }
    std::string refusal;
    const std::optional<morva::Image> image = morva::Image::decode(bytes, &refusal);
    if (!image) {
        morva::log("cannot save the picture %s: %s", path.c_str(), refusal.c_str());
        return false;
    }
    return image->savePng(WritablePathOf(path), morva::Image::Alpha::Drop);
}

void FileManager::GetFileDataToString(const std::string& path, std::function<void(const std::string&)> callback) const {
    const std::weak_ptr<TaskQueue> tasks = FindComp<TaskQueue>();
    // Without a task queue there is no way back to the main thread, so nothing is read and the
    // callback is not called.
    if (tasks.expired()) {
        return;
    }
    const unsigned ticket = ++g_lastReadTicket;
    // Stored before the thread starts, so that FinishRead finds the entry however soon the read
    // ends.
    g_readCallbacks[ticket] = std::move(callback);
    // The thread gets the ticket and not the callback, and holds the queue weakly so as not to
    // prolong its life between uses. The path goes to the engine without Resolve.
    std::thread([path, ticket, tasks] {
        std::optional<std::string> hex;
        if (const auto bytes = Files().readFile(path, morva::scriptReadBound())) {
            hex = morva::toHex(*bytes, morva::LetterCase::Upper);
        }
        // When the queue is gone the result is discarded.
        if (const auto queue = tasks.lock()) {
            queue->PushTask([ticket, hex = std::move(hex)] { FinishRead(ticket, hex); });
        }
    }).detach();
}

std::string FileManager::LoadGameData(const std::string& key) const {
    return key.empty() ? std::string() : morva::UserDefault::getInstance()->getStringForKey(key);
}

void FileManager::SaveGameData(const std::string& key, const std::string& value) const {
    if (!key.empty()) {
        morva::UserDefault::getInstance()->setStringForKey(key, value);
        // Flushed at each save, so that the value does not wait for a later write.
        morva::UserDefault::getInstance()->flush();
    }
}

int CharHexToInt(char digit) {
    int value = 0;
    // Takes digits of either case, so 'f' and 'F' give 15. On any other character from_chars
    // leaves the value alone, and the result is 0.
    std::from_chars(&digit, &digit + 1, value, kHexBase);
    return value;
}

}  // namespace Tavrin
