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
#include "platform/engine/ShownName.h"
#include "platform/json/Json.h"

namespace morva {
namespace {

using Values = std::map<std::string, std::string, std::less<>>;

struct State {
    std::mutex mutex;
    Values overrides;
    Values fromFiles;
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
    token.remove_prefix(token.starts_with('-') ? 1 : 0);
    return !token.empty() && std::ranges::all_of(token, [](char each) { return each >= '0' && each <= '9'; });
}

// A text as it is, and an integer as its decimal digits as written, even one past 64 bits. `kept` is the value as
// json::ParseKeepingNumbers read it.
std::optional<std::string> textOf(const json::Value& value, const json::Value& kept) {
    if (value.IsString()) {
        return json::TextOr(value, "");
    }
    if (value.IsInt64()) {
        return std::to_string(value.GetInt64());
    }
    if (value.IsUint64()) {
        return std::to_string(value.GetUint64());
    }
    if (const std::string token = json::TextOr(kept, ""); value.IsNumber() && isWhole(token)) {
        return token;
    }
    return std::nullopt;
}

std::string kindOf(const json::Value& value, const json::Value& kept) {
    if (value.IsNumber()) {
        return CutShort(json::TextOr(kept, "")) + ", a number with a fraction or an exponent";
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
        const auto text = FileUtils::getInstance()->readFile(path);
        if (!text) {
            continue;
        }
        std::string fault;
        const auto document = json::ParseBeyondDoubles(*text, fault);
        if (!document || !document->IsObject()) {
            log("cannot read %s: %s", path.c_str(), document ? "it is not a JSON object" : fault.c_str());
            continue;
        }
        const auto kept = json::ParseKeepingNumbers(*text);
        const auto members = json::Members(*document);
        const auto keptMembers = kept ? json::Members(*kept) : decltype(members)();
        for (std::size_t index = 0; index < members.size(); ++index) {
            const json::Value& value = members[index].value;
            const json::Value& keptValue = index < keptMembers.size() ? keptMembers[index].value : value;
            const std::string name = json::TextOr(members[index].name, "");
            if (std::optional<std::string> setting = textOf(value, keptValue)) {
                values.emplace(name, std::move(*setting));
            } else {
                log("cannot use setting %s of %s: it is %s, where a text or a whole number is needed", name.c_str(),
                    path.c_str(), kindOf(value, keptValue).c_str());
            }
        }
    }
    return values;
}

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
    const char* end = value.data() + value.size();
    if (const auto [stop, error] = std::from_chars(value.data(), end, number);
        error != std::errc() || stop != end || number < 1 || number > most) {
        if (!isFirstRefusal(name, value)) {
            return fallback;
        }
        log("cannot use setting %.*s: \"%s\" is not a whole number from 1 to %lld; %lld holds instead",
            static_cast<int>(name.size()), name.data(), CutShort(value).c_str(), static_cast<long long>(most),
            static_cast<long long>(fallback));
        return fallback;
    }
    return number;
}

void Settings::set(std::string_view name, std::string_view value) {
    const std::lock_guard lock(state().mutex);
    state().overrides[std::string(name)] = value;
}

void Settings::reset() {
    const std::lock_guard lock(state().mutex);
    state().overrides.clear();
    state().fromFiles.clear();
    state().rootsRead.clear();
    state().refusalsSaid.clear();
}

}  // namespace morva
