/*
 * Looks a setting up by name, first among the overrides and then among the values read from the
 * settings.json files of the resource roots. All of this is one shared state behind a mutex, and
 * the files are read under that lock, at the first look-up that finds roots and again whenever the
 * list of roots differs. Numbers are kept as text and converted at each look-up, where a value
 * that does not fit gives way to the caller's fallback.
 */
#include "platform/engine/Settings.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/ReadBounds.h"
#include "platform/engine/ShownName.h"
#include "platform/json/Json.h"

namespace morva {
namespace {

using Values = std::map<std::string, std::string, std::less<>>;

struct State {
    std::mutex mutex;
    Values overrides;
    Values fromFiles;
    // The roots that fromFiles was read from; text() compares them with the current ones to tell
    // whether it must read again.
    std::vector<std::string> rootsRead;
    // Of each setting, the values refused and said so already: a setting is read wherever it is used.
    std::set<std::pair<std::string, std::string>, std::less<>> refusalsSaid;
};

State& state() {
    // Never destroyed: keys are still needed to save data while the process exits.
    static State* const instance = new State;
    return *instance;
}

bool isWhole(std::string_view token) {
    // One minus sign is passed over, so "-12" is whole, while "-" alone, "1.5" and "1e3" are not.
    token.remove_prefix(token.starts_with('-') ? 1 : 0);
    return !token.empty() && std::ranges::all_of(token, [](char each) { return each >= '0' && each <= '9'; });
}

// A text as it is, and an integer as its decimal digits as written, even one past 64 bits.
std::optional<std::string> textOf(const json::Written& written, const json::Value& value) {
    if (written.IsNumber(value)) {
        const std::string number = json::TextOr(value, "");
        return isWhole(number) ? std::optional(number) : std::nullopt;
    }
    if (value.IsString()) {
        return json::TextOr(value, "");
    }
    return std::nullopt;
}

// Meant for values that textOf() turned down: a number that gets here is not a whole one, and what
// passes every test but the array's is an object.
std::string kindOf(const json::Written& written, const json::Value& value) {
    if (written.IsNumber(value)) {
        return CutShort(json::TextOr(value, "")) + ", a number with a fraction or an exponent";
    }
    if (value.IsBool()) {
        return "true or false";
    }
    if (value.IsNull()) {
        return "null";
    }
    return value.IsArray() ? "an array" : "an object";
}

Values readFiles(const std::vector<std::string>& roots) {
    Values values;
    for (const std::string& root : roots) {
        const std::string path = root + "settings.json";
        const auto text = FileUtils::getInstance()->readFile(path, kSettingsFileBound);
        if (!text) {
            continue;
        }
        std::string fault;
        const auto written = json::ParseWritten(*text, fault);
        if (!written || !written->Root().IsObject()) {
            log("cannot read %s: %s", path.c_str(), written ? "it is not a JSON object" : fault.c_str());
            continue;
        }
        for (const auto& member : json::Members(written->Root())) {
            const std::string name = json::TextOr(member.name, "");
            if (std::optional<std::string> setting = textOf(*written, member.value)) {
                // emplace keeps a value that is already there, which is what lets the earlier root
                // win.
                values.emplace(name, std::move(*setting));
            } else {
                log("cannot use setting %s of %s: it is %s, where a text or a whole number is needed", name.c_str(),
                    path.c_str(), kindOf(*written, member.value).c_str());
            }
        }
    }
    return values;
}

// Takes the mutex, which is not recursive, so the caller must not hold it; number() gets here
// after text() has released it.
bool isFirstRefusal(std::string_view name, const std::string& value) {
    State& settings = state();
    const std::lock_guard lock(settings.mutex);
    return settings.refusalsSaid.emplace(std::string(name), value).second;
}

}  // namespace

std::string Settings::text(std::string_view name) {
    State& settings = state();
    const std::lock_guard lock(settings.mutex);
    if (auto roots = FileUtils::getInstance()->getResourceRoots(); roots != settings.rootsRead) {
        settings.fromFiles = readFiles(roots);
        settings.rootsRead = std::move(roots);
        // With new files read, a value refused before is worth a new line in the log.
        settings.refusalsSaid.clear();
    }
    for (const Values* values : {&settings.overrides, &settings.fromFiles}) {
        if (const auto found = values->find(name); found != values->end()) {
            return found->second;
        }
    }
    return {};
}

std::int64_t Settings::number(std::string_view name, std::int64_t fallback, std::int64_t most) {
    const std::string value = text(name);
    if (value.empty()) {
        return fallback;
    }
    std::int64_t number = 0;
    // The whole text must be used up: "12a" stops at the "a" and is refused, as are digits past 64
    // bits, which set the error, and "0" or "-3", which fall below 1.
    const char* end = value.data() + value.size();
    if (const auto [stop, error] = std::from_chars(value.data(), end, number);
        error != std::errc() || stop != end || number < 1 || number > most) {
        if (!isFirstRefusal(name, value)) {
            return fallback;
        }
        // The name is printed with its length, because a string_view need not end in a null
        // character.
        log("cannot use setting %.*s: \"%s\" is not a whole number from 1 to %lld; %lld holds instead",
            static_cast<int>(name.size()), name.data(), CutShort(value).c_str(), static_cast<long long>(most),
            static_cast<long long>(fallback));
        return fallback;
    }
    return number;
}

void Settings::set(std::string_view name, std::string_view value) {
    const std::lock_guard lock(state().mutex);
    // Kept apart from the files' values, so it outlasts a new reading of them. An empty override
    // is still found first: it hides the file's value, and number() then gives its fallback.
    state().overrides[std::string(name)] = value;
}

void Settings::reset() {
    const std::lock_guard lock(state().mutex);
    state().overrides.clear();
    state().fromFiles.clear();
    // An empty list differs from any real list of roots, which makes the next look-up read the
    // files again.
    state().rootsRead.clear();
    state().refusalsSaid.clear();
}

}  // namespace morva
