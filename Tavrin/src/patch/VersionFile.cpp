/*
 * Keeps small JSON files that each hold one object of names and values, and reads the same kind of
 * list from text in memory. ReadObjectFile sorts what stands at a path into a ListState, and the
 * callers act on it: a failed read leaves the file alone, while a spoiled one may be set aside.
 * SetMember and RemoveDataFromJSONFile hold a RecordsLock from the read to the write, so that two
 * changes cannot overwrite each other. ParseVersionList and ForEachVersion use a streaming handler
 * instead, which refuses whatever is not a flat object of texts.
 */
#include "Tavrin/patch/VersionFile.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>

#include <rapidjson/encodedstream.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/OwnFile.h"
#include "platform/engine/SetAside.h"
#include "platform/engine/Zip.h"
#include "platform/json/Json.h"

namespace Tavrin {
namespace {

// The object that the file holds; none when it is missing or spoiled, or could not be read.
struct ObjectFile {
    // The document is present only with ListState::Read, and the cause is filled only for Failed
    // and Spoiled.
    ListState state = ListState::Missing;
    std::optional<json::Document> document;
    std::string cause;
};

// The split between Failed and Spoiled decides what may happen to the file later. A read that
// failed says nothing about the contents, so nothing may replace them; something too large, not a
// file or not an object is known to be unusable.
ObjectFile ReadObjectFile(const std::string& path) {
    morva::OwnFile file = morva::readOwnFile(path, morva::recordListLimit());
    switch (file.state) {
        case morva::OwnFileState::Missing:
            return {};
        case morva::OwnFileState::Failed:
            return {ListState::Failed, std::nullopt, std::move(file.cause)};
        case morva::OwnFileState::NotAFile:
        case morva::OwnFileState::TooLarge:
            return {ListState::Spoiled, std::nullopt, std::move(file.cause)};
        case morva::OwnFileState::Whole:
            break;
    }
    std::string fault;
    auto document = json::ParseObject(file.bytes, fault);
    if (!document) {
        return {ListState::Spoiled, std::nullopt, std::move(fault)};
    }
    return {ListState::Read, std::move(document), {}};
}

// Drops the state, so a missing, a spoiled and an unreadable file all look alike to the caller.
std::optional<json::Document> ReadObject(const std::string& path) {
    return ReadObjectFile(path).document;
}

void LogUnread(const std::string& path, const std::string& cause) {
    morva::log("cannot read %s: %s; it stays where it is", path.c_str(), cause.c_str());
}

VersionList ListOf(const json::Value& object) {
    VersionList list;
    for (const auto& member : json::Members(object)) {
        list.emplace_back(json::TextOr(member.name, ""), json::TextOr(member.value, ""));
    }
    return list;
}

// Of a list of versions, as it is read: one object, and in it only texts, each under a name that is not empty. Anything
// else ends the reading.
class VersionListHandler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, VersionListHandler> {
public:
    // Keeps a reference to the visitor, which must live until the parsing ends. An empty visitor
    // is allowed and makes the reading a mere check.
    explicit VersionListHandler(const VersionVisitor& each) : m_each(each) {}

    // The exchange gives the former value, so the first object is accepted and one nested in it,
    // as in {"a":{}}, ends the parsing.
    bool StartObject() { return !std::exchange(m_isOpen, true); }
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        m_key.assign(text, length);
        return length > 0;
    }
    // A text outside an object, such as a bare "a" as the whole input, is valid JSON but no list.
    bool String(const char* text, rapidjson::SizeType length, bool) {
        if (!m_isOpen) {
            return false;
        }
        if (m_each) {
            m_each(m_key, {text, length});
        }
        return true;
    }
    bool EndObject(rapidjson::SizeType) { return true; }
    // The base class sends null, booleans, numbers and arrays here, so {"a":1} is refused at the
    // 1.
    static bool Default() { return false; }

private:
    const VersionVisitor& m_each;
    bool m_isOpen = false;
    std::string m_key;  // the reader's own copy lasts only for the call
};

// The encoded stream skips a UTF-8 byte order mark, and the memory stream goes by length, so the
// text needs no closing NUL. A refusal by the handler counts as a parse error, as do empty text
// and anything but white space after the object. The visitor has by then seen the members before
// the error.
bool ReadVersionList(std::string_view text, const VersionVisitor& each) {
    rapidjson::MemoryStream bytes(text.data(), text.size());
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(bytes);
    VersionListHandler handler(each);
    return !rapidjson::Reader().Parse<rapidjson::kParseIterativeFlag>(stream, handler).IsError();
}

// Refers to the text, which must outlive it.
json::Value Borrow(const std::string& text) {
    return json::Value(rapidjson::StringRef(text.data(), text.size()));
}

// What the file holds with the member set. A file that could not be read is left as it is, and gives none; one that is
// spoiled is set aside, so that what it held is kept, and begun anew.
std::optional<std::string> WithMember(const std::string& path, const std::string& key, json::Value value) {
    ObjectFile file = ReadObjectFile(path);
    if (file.state == ListState::Failed) {
        LogUnread(path, file.cause);
        return std::nullopt;
    }
    // If the spoiled file cannot be moved away, give up here, or the caller's save would overwrite
    // it.
    if (file.state == ListState::Spoiled && !morva::setAside(path, file.cause)) {
        return std::nullopt;
    }
    json::Document document = std::move(file.document).value_or(json::Document(rapidjson::kObjectType));
    // AddMember does not look for an equal name, so the old member has to go first. RapidJSON
    // fills the gap with the last member, which changes the order: setting a in a, b, c gives c,
    // b, a.
    document.RemoveMember(Borrow(key));
    document.AddMember(Borrow(key), value, document.GetAllocator());
    // Key and value are only borrowed by the document, so the text is written out while the
    // caller's strings still live.
    return json::Write(document);
}

bool SetMember(const std::string& path, const std::string& key, json::Value value) {
    const RecordsLock lock(path);
    if (lock.IsRefused()) {
        return false;
    }
    const std::optional<std::string> bytes = WithMember(path, key, std::move(value));
    return bytes && SaveToFile(*bytes, path);
}

}  // namespace

// A path outside the writable directory needs no lock and is not refused. The test compares text,
// so the path has to begin with the directory exactly as getWritablePath spells it. The lock is
// taken on the whole directory, so changes to different files in it wait for or refuse one another
// too.
RecordsLock::RecordsLock(const std::string& path) {
    const std::string writable = morva::FileUtils::getInstance()->getWritablePath();
    if (writable.empty() || !path.starts_with(writable)) {
        return;
    }
    try {
        m_lock.emplace(writable);
    } catch (const std::runtime_error& error) {
        morva::log("cannot change %s: %s", path.c_str(), error.what());
        m_isRefused = true;
    }
}

// All or nothing: members gathered before an error are dropped with the list. Order is kept, and a
// name that comes twice gives two entries.
std::optional<VersionList> ParseVersionList(std::string_view text) {
    VersionList list;
    if (!ReadVersionList(text, [&](std::string_view key, std::string_view code) { list.emplace_back(key, code); })) {
        return std::nullopt;
    }
    return list;
}

// Reads the text twice, first without a visitor, so that no member is handed out from text that
// turns out bad later. With {"a":"1","b":2} the first pass fails at the 2 and the visitor is not
// called even for a.
bool ForEachVersion(std::string_view text, const VersionVisitor& each) {
    return ReadVersionList(text, {}) && (!each || ReadVersionList(text, each));
}

ListFile ReadListFile(const std::string& path) {
    ObjectFile file = ReadObjectFile(path);
    return {file.state, file.document ? ListOf(*file.document) : VersionList(), std::move(file.cause)};
}

// An empty object gives an empty list, which differs from none.
std::optional<VersionList> GetVersionJSONFile(const std::string& path) {
    const auto document = ReadObject(path);
    return document ? std::optional(ListOf(*document)) : std::nullopt;
}

// Appends to the names already there. Only a failed read gives false; a missing or spoiled file
// adds nothing and still counts as success.
bool PutFilesIntoVector(const std::string& path, std::vector<std::string>& names) {
    ListFile file = ReadListFile(path);
    if (file.state == ListState::Failed) {
        LogUnread(path, file.cause);
        return false;
    }
    if (file.state == ListState::Spoiled) {
        morva::setAside(path, file.cause);
    }
    for (auto& [name, value] : file.list) {
        names.push_back(std::move(name));
    }
    return true;
}

void PickUpNotUsedModule(const std::vector<std::string>& used, const std::vector<std::string>& candidates,
                         std::vector<std::string>& unused) {
    // Holds every name already placed, and insert reports whether a candidate is new, so repeats
    // among the candidates go too. With a used, b unused and the candidates a, b, c, c, only c is
    // appended.
    std::set<std::string> known(used.begin(), used.end());
    known.insert(unused.begin(), unused.end());
    std::ranges::copy_if(candidates, std::back_inserter(unused),
                         [&](const std::string& candidate) { return known.insert(candidate).second; });
}

// Creates the directory that is to hold the path, not the path itself: for "lists/new/a.json" that
// is "lists/new".
bool CheckDirectory(const std::string& path) {
    return morva::FileUtils::getInstance()->createDirectory(std::filesystem::path(path).parent_path());
}

bool AddDataToJSONFile(const std::string& path, const std::string& key, const std::string& value) {
    return SetMember(path, key, Borrow(value));
}

// Takes no RecordsLock and does not save the result. A caller that writes it back has to hold the
// lock around both steps to keep them one change.
std::optional<std::string> WithData(const std::string& path, const std::string& key, const std::string& value) {
    return WithMember(path, key, Borrow(value));
}

bool AddDataToJSONFile(const std::string& path, const std::string& key, const std::vector<std::string>& values) {
    // Owns the storage of the array's elements, so it must outlive SetMember, which writes them
    // out before it returns.
    json::Document::AllocatorType allocator;
    json::Value array(rapidjson::kArrayType);
    for (const std::string& value : values) {
        array.PushBack(Borrow(value), allocator);
    }
    return SetMember(path, key, std::move(array));
}

bool AddDataToJSONFile(const std::string& path, const std::string& key, int value) {
    return SetMember(path, key, json::Value(value));
}

// symlink_status does not follow links, so a link to nothing also counts as something standing
// there. So does a path whose status cannot be told, since only not_found skips the setting aside.
bool CreateNewFile(const std::string& path, const std::string& cause) {
    // What stood there is kept, so that what it held is not lost without a word.
    if (std::error_code error;
        std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found &&
        !morva::setAside(path, cause)) {
        return false;
    }
    return SaveToFile("{}", path);
}

bool SaveToFile(std::string_view bytes, const std::string& path) {
    auto* files = morva::FileUtils::getInstance();
    // A file cannot be written over a directory, so one that has the name is moved to the same
    // name with "_" added. Whether the rename worked shows only in the result of the write.
    if (std::error_code ignored; std::filesystem::is_directory(path, ignored)) {
        files->renameFile(path, path + "_");
    }
    return CheckDirectory(path) && files->writeFile(path, bytes);
}

// Unlike SaveToFile, this creates no parent directory, and it sets aside a symbolic link instead
// of writing through it.
bool SaveRecordFile(std::string_view bytes, const std::string& path) {
    std::error_code unknown;
    if (const std::filesystem::file_type standing = std::filesystem::symlink_status(path, unknown).type();
        standing != std::filesystem::file_type::not_found && standing != std::filesystem::file_type::regular &&
        !morva::setAside(path, "it is no regular file")) {
        return false;
    }
    return morva::FileUtils::getInstance()->writeRegularFile(path, bytes);
}

bool RemoveDataFromJSONFile(const std::string& path, const std::string& key) {
    return RemoveDataFromJSONFile(path, KeySet{key});
}

// One pass and one write, however many go: the kept members move into a new object in their order.
bool RemoveDataFromJSONFile(const std::string& path, const KeySet& keys) {
    const RecordsLock lock(path);
    if (lock.IsRefused()) {
        return false;
    }
    ObjectFile file = ReadObjectFile(path);
    if (file.state == ListState::Failed) {
        LogUnread(path, file.cause);
        return false;
    }
    auto& document = file.document;
    // Missing or spoiled, the file has no member to remove, which counts as done. A spoiled one is
    // not set aside here.
    if (!document) {
        return true;
    }
    // AddMember moves names and values over without copying their text, which may still lie in the
    // old document's allocator. That document must therefore live until the new one is written.
    json::Document kept(rapidjson::kObjectType);
    bool isChanged = false;
    for (auto& member : document->GetObject()) {
        if (keys.contains(std::string_view(member.name.GetString(), member.name.GetStringLength()))) {
            isChanged = true;
        } else {
            kept.AddMember(member.name, member.value, kept.GetAllocator());
        }
    }
    // When no key matched, the file is not rewritten and keeps its exact bytes.
    return !isChanged || SaveToFile(json::Write(kept), path);
}

}  // namespace Tavrin
