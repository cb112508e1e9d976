#include "platform/engine/Zip.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <zip.h>

#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/json/Json.h"

namespace morva {
namespace {

namespace fs = std::filesystem;

using Archive = std::unique_ptr<zip_t, decltype(&zip_discard)>;
using Entry = std::unique_ptr<zip_file_t, decltype(&zip_fclose)>;

constexpr char kStagingPattern[] = ".unzip-XXXXXX";
// In the staging folder, from before the first file moves into place until the last has: what the moves change.
constexpr char kPlanFile[] = "plan";
constexpr char kPlanDraft[] = "plan.draft";
constexpr char kAsideSuffix[] = ".old";

ExtractionHook& hook() {
    static ExtractionHook each;
    return each;
}

Archive openArchive(const fs::path& path) {
    int code = 0;
    Archive archive(zip_open(path.c_str(), ZIP_RDONLY, &code), &zip_discard);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const std::string cause = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw std::runtime_error(cause);
    }
    return archive;
}

std::vector<std::string> checkedNames(zip_t* archive) {
    std::vector<std::string> names;
    for (zip_int64_t index = 0; index < zip_get_num_entries(archive, 0); ++index) {
        const char* name = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
        if (!name) {
            throw std::runtime_error(zip_strerror(archive));
        }
        names.emplace_back(name);
        if (names.back() != "./" && !staysInsideFolder(name)) {
            throw std::runtime_error("the entry \"" + names.back() + "\" leaves the folder");
        }
    }
    return names;
}

void copyEntry(zip_t* archive, std::size_t index, const fs::path& target) {
    const Entry entry(zip_fopen_index(archive, index, 0), &zip_fclose);
    if (!entry) {
        throw std::runtime_error(zip_strerror(archive));
    }
    std::ofstream file(target, std::ios::binary);
    std::array<char, 64 * 1024> chunk;
    while (const zip_int64_t size = zip_fread(entry.get(), chunk.data(), chunk.size())) {
        if (size < 0) {
            throw std::runtime_error(zip_file_strerror(entry.get()));
        }
        file.write(chunk.data(), size);
    }
    if (!file.flush()) {
        throw std::runtime_error("cannot write " + target.string());
    }
}

// What one extraction has changed in the folder, so that a failure can put it back as it was. Its staging folder
// holds the unpacked files until they move into place, and the files they replace until the extraction is kept.
class Journal {
public:
    Journal() = default;
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;
    ~Journal() {
        std::error_code ignored;
        if (m_isPlanned && !m_isKept) {
            undoExtraction(m_staging);
            return;
        }
        if (!m_staging.empty()) {
            fs::remove_all(m_staging, ignored);
        }
        if (!m_isKept) {
            // Last, since the staging folder lies in the first of them.
            for (auto created = m_folders.rbegin(); created != m_folders.rend(); ++created) {
                fs::remove(*created, ignored);
            }
        }
    }

    // Inside the folder, so that every move stays on one disk.
    const fs::path& stage(const fs::path& folder) {
        std::string pattern = (folder / kStagingPattern).string();
        if (!::mkdtemp(pattern.data())) {
            throw std::system_error(errno, std::generic_category(), "cannot create a folder in " + folder.string());
        }
        return m_staging = pattern;
    }

    void makeFolders(const fs::path& folder) {
        for (const fs::path& missing : missingFolders(folder)) {
            if (fs::create_directory(missing)) {
                m_folders.push_back(missing);
            }
        }
    }

    // Parents first.
    static std::vector<fs::path> missingFolders(const fs::path& folder) {
        std::vector<fs::path> missing;
        fs::path standing = folder;
        for (; !standing.empty() && !fs::exists(fs::symlink_status(standing)); standing = standing.parent_path()) {
            missing.push_back(standing);
        }
        if (!standing.empty() && !fs::is_directory(standing)) {
            throw std::runtime_error("a file stands where the folder " + standing.string() + " must go");
        }
        std::ranges::reverse(missing);
        return missing;
    }

    // Written whole before the first move, so that a later start can put the folder back as it was (undoPlan).
    void writePlan(const std::vector<fs::path>& folders, const std::vector<std::pair<fs::path, std::string>>& moves) {
        json::Document plan(rapidjson::kObjectType);
        auto& allocator = plan.GetAllocator();
        json::Value made(rapidjson::kArrayType);
        for (const auto& folder : m_folders) {
            made.PushBack(json::Value(folder.c_str(), allocator), allocator);
        }
        for (const auto& folder : folders) {
            made.PushBack(json::Value(folder.c_str(), allocator), allocator);
        }
        json::Value placed(rapidjson::kArrayType);
        for (const auto& [target, staged] : moves) {
            json::Value move(rapidjson::kArrayType);
            move.PushBack(json::Value(target.c_str(), allocator), allocator);
            move.PushBack(json::Value(staged.c_str(), allocator), allocator);
            placed.PushBack(move, allocator);
        }
        plan.AddMember("made", made, allocator);
        plan.AddMember("moves", placed, allocator);
        const std::string bytes = json::Write(plan);
        std::ofstream draft(m_staging / kPlanDraft, std::ios::binary);
        if (!draft.write(bytes.data(), static_cast<std::streamsize>(bytes.size())).flush()) {
            throw std::runtime_error("cannot write the plan in " + m_staging.string());
        }
        draft.close();
        fs::rename(m_staging / kPlanDraft, m_staging / kPlanFile);
        m_isPlanned = true;
    }

    // The file that stood there waits in the staging folder under `aside`.
    static void place(const fs::path& staged, const fs::path& target, const fs::path& aside) {
        const fs::file_status standing = fs::symlink_status(target);
        if (fs::is_directory(standing)) {
            throw std::runtime_error("a folder stands where the file " + target.string() + " must go");
        }
        if (fs::exists(standing)) {
            fs::rename(target, aside);
        }
        fs::rename(staged, target);
    }

    // Once the plan is gone, a later start leaves the files in place.
    void keep() {
        fs::remove(m_staging / kPlanFile);
        m_isKept = true;
    }

private:
    std::vector<fs::path> m_folders;
    fs::path m_staging;
    bool m_isPlanned = false;
    bool m_isKept = false;
};

// Each move's state shows in the staging folder: its staged file is still there until it has moved in, and what it
// replaced waits beside it. A move is taken back in the same steps, the placed file back to its staged name and then
// what it replaced into place, so that an undo cut short leaves each move in a state that the next undo reads alike.
// Taken back last first, so that a target that two entries name ends as it was.
void undoMoves(const fs::path& staging, const json::Value& moves) {
    const auto placed = json::Elements(moves);
    for (std::size_t step = placed.size(); step-- > 0;) {
        const fs::path target = json::TextOr(json::Element(placed[step], 0), "");
        const std::string staged = json::TextOr(json::Element(placed[step], 1), "");
        if (target.empty() || staged.empty()) {
            continue;
        }
        if (hook()) {
            hook()(step);
        }
        std::error_code ignored;
        if (!fs::exists(fs::symlink_status(staging / staged, ignored))) {
            fs::rename(target, staging / staged, ignored);
        }
        const fs::path aside = staging / (staged + kAsideSuffix);
        if (fs::exists(fs::symlink_status(aside, ignored))) {
            fs::rename(aside, target, ignored);
        }
    }
}

}  // namespace

bool isStagingFolderName(std::string_view name) {
    constexpr std::string_view pattern = kStagingPattern;
    const std::size_t prefix = pattern.find('X');
    return name.size() == pattern.size() && name.substr(0, prefix) == pattern.substr(0, prefix) &&
           std::ranges::all_of(name.substr(prefix), [](unsigned char each) { return std::isalnum(each) != 0; });
}

void setExtractionHook(ExtractionHook each) {
    hook() = std::move(each);
}

void extractZip(const fs::path& archive, const fs::path& folder, const std::function<bool()>& beforeKeeping,
                const std::function<void()>& afterKeeping) {
    const Archive opened = openArchive(archive);
    const std::vector<std::string> names = checkedNames(opened.get());
    Journal journal;
    journal.makeFolders(folder);
    const fs::path staging = journal.stage(folder);
    std::vector<std::pair<fs::path, std::string>> moves;
    std::vector<fs::path> folders;
    for (std::size_t index = 0; index < names.size(); ++index) {
        const fs::path target = (folder / names[index]).lexically_normal();
        for (fs::path& missing : Journal::missingFolders(target.parent_path())) {
            if (std::ranges::find(folders, missing) == folders.end()) {
                folders.push_back(std::move(missing));
            }
        }
        if (target.has_filename()) {
            moves.emplace_back(target, std::to_string(index));
            copyEntry(opened.get(), index, staging / moves.back().second);
        }
    }
    journal.writePlan(folders, moves);
    for (const fs::path& missing : folders) {
        journal.makeFolders(missing);
    }
    for (std::size_t step = 0; step < moves.size(); ++step) {
        if (hook()) {
            hook()(step);
        }
        const auto& [target, staged] = moves[step];
        journal.place(staging / staged, target, staging / (staged + kAsideSuffix));
    }
    if (beforeKeeping && !beforeKeeping()) {
        throw std::runtime_error("the unpacked files cannot be kept");
    }
    journal.keep();
    if (afterKeeping) {
        afterKeeping();
    }
    if (hook()) {
        hook()(moves.size());
    }
}

bool undoExtraction(const fs::path& staging) {
    std::error_code ignored;
    const auto plan = json::Parse(FileUtils::getInstance()->getStringFromFile(staging / kPlanFile));
    const auto removeMadeFolders = [&] {
        const auto made = json::Elements(json::Member(*plan, "made"));
        for (auto folder = made.rbegin(); folder != made.rend(); ++folder) {
            fs::remove(json::TextOr(*folder, ""), ignored);  // only while it is empty
        }
    };
    if (plan) {
        undoMoves(staging, json::Member(*plan, "moves"));
        // While the plan names them: all but the one that holds the staging folder.
        removeMadeFolders();
    }
    // The plan goes first: with it, staged files that a cut-short removal took would count as moved in.
    fs::remove(staging / kPlanFile, ignored);
    if (plan && hook()) {
        hook()(json::Elements(json::Member(*plan, "moves")).size());
    }
    fs::remove_all(staging, ignored);
    if (plan) {
        removeMadeFolders();
    }
    return plan.has_value();
}

}  // namespace morva
