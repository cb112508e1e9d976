/*
 * Looks up the game's texts in the player's language and falls back to English. OnStart reads the
 * saved locale, then ResetSettingStrings loads the edition's strings files through
 * RegisterLocalizationFiles into two sets of groups, one for the locale and one for English.
 * Lookups go through FindTableWith, which tries the locale's set first. Other groups can be
 * registered and dropped by name.
 */
#include "Tavrin/lobby/LocaleMgr.h"

#include <algorithm>
#include <array>
#include <locale>
#include <string_view>

#include <boost/algorithm/string/case_conv.hpp>

#include "Kelmar/Sprintf.h"
#include "Tavrin/core/FindComp.h"
#include "Tavrin/device/DeviceUtility.h"
#include "Tavrin/device/Edition.h"
#include "Tavrin/device/Environment.h"
#include "Tavrin/device/FileManager.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/PropertyList.h"
#include "platform/engine/ReadBounds.h"

namespace Tavrin {
namespace {

// A locale's id is its position here.
constexpr std::array<std::string_view, 7> kLocales = {"en", "tw", "cn", "kh", "th", "vi", "ph"};
constexpr std::string_view kMarketPrefix = "on_the_market_";
constexpr char kEnglish[] = "en";
constexpr char kMarketEnglish[] = "on_the_market_en";
constexpr char kMarketMode[] = "ON_THE_MARKET";

constexpr char kSeparatorKey[] = "SPLITE_TXT";
constexpr char kSplitMarker[] = "||||";
constexpr char kDefaultPrefix[] = "，||||";
constexpr std::string_view kPlaceholder = "%s";
constexpr char kKnownArea[] = "KH";

// The running edition's strings file, with a place for the locale.
const char* StringsFilePattern() {
    // The edition selects the resource folder; any edition not named here uses the common one.
    const std::string edition = DeviceUtility().GetAPPName();
    if (edition == kKoRdEdition) {
        return "TavrinResource_KoRd/assets/%s/strings.xml";
    }
    return edition == kVeltPhEdition ? "TavrinResource_PH/assets/%s/strings.xml"
                                     : "TavrinResource/assets/%s/strings.xml";
}

// Every backslash, with the character behind it, is a line break.
std::string BreakLines(std::string text) {
    // The search resumes at the new line break, which is no backslash, so the loop moves on. In
    // "a\nb" written with a backslash and an n, both characters become one break. A backslash at
    // the very end is replaced alone.
    for (auto at = text.find('\\'); at != std::string::npos; at = text.find('\\', at)) {
        text.replace(at, 2, "\n");
    }
    return text;
}

}  // namespace

bool LocaleMgr::IsEnglish() const {
    return m_locale == kEnglish;
}

// The market prefix does not count: "on_the_market_kh" and "kh" both give 3. An unknown code gives
// 0, the same as English.
int LocaleMgr::GetLocaleID() const {
    std::string_view code = m_locale;
    if (code.starts_with(kMarketPrefix)) {
        code.remove_prefix(kMarketPrefix.size());
    }
    const auto found = std::ranges::find(kLocales, code);
    return found == kLocales.end() ? 0 : static_cast<int>(found - kLocales.begin());
}

// Returns the whole table and not the text, so that a caller can read a related entry from the
// same language. The pointer is valid until the group is changed or dropped.
const LocaleMgr::StringTable* LocaleMgr::FindTableWith(const std::string& key, const std::string& group) const {
    for (const Groups* groups : {&m_primaryStrings, &m_fallbackStrings}) {
        if (const auto found = groups->find(group); found != groups->end() && found->second.contains(key)) {
            return &found->second;
        }
    }
    return nullptr;
}

// Each argument fills the first "%s" left: "%s of %s" with 3 and 5 becomes "3 of 5". Surplus
// arguments are ignored, and surplus places stay as they are. A missing or empty text gives the
// key itself.
std::string LocaleMgr::GetLocalStringByKey(const std::string& key, const std::string& group,
                                           const Arguments& arguments) const {
    const StringTable* table = FindTableWith(key, group);
    std::string text = table ? table->at(key) : "";
    for (const std::string& argument : arguments) {
        if (const auto at = text.find(kPlaceholder); at != std::string::npos) {
            text.replace(at, kPlaceholder.size(), argument);
        }
    }
    return text.empty() ? key : BreakLines(std::move(text));
}

std::string LocaleMgr::GetLocaleString(const std::string& key, const Arguments& arguments) const {
    return GetLocalStringByKey(key, kDefaultGroup, arguments);
}

std::string LocaleMgr::GetUpperLocaleString(const std::string& key, const Arguments& arguments) const {
    // The classic locale changes ASCII letters only, so the other bytes of a UTF-8 text stay
    // whole.
    return boost::to_upper_copy(GetLocaleString(key, arguments), std::locale::classic());
}

std::string LocaleMgr::GetLowerLocaleString(const std::string& key, const Arguments& arguments) const {
    return boost::to_lower_copy(GetLocaleString(key, arguments), std::locale::classic());
}

// Joins a separator, the marker "||||" and the text, for a script to split. The separator comes
// from the table that holds the key, so both are in one language. With a separator of "-" and a
// text of "Hi" the result is "-||||Hi"; an unknown key gets the default prefix.
std::string LocaleMgr::GetLocaleStringFromLuaSpliteAndString(const std::string& key) const {
    const StringTable* table = FindTableWith(key, kDefaultGroup);
    if (!table) {
        return kDefaultPrefix + key;
    }
    const std::string separator = table->contains(kSeparatorKey) ? table->at(kSeparatorKey) : "";
    return separator + kSplitMarker + GetLocaleString(key);
}

void LocaleMgr::RegisterLocalizationFiles(std::string path, const std::string& group, const std::string& locale) {
    // A path without ".xml" is a folder: "shop" with the locale "th" becomes
    // "shop/th/strings.xml".
    if (path.find(".xml") == std::string::npos) {
        path += (path.ends_with('/') ? "" : "/") + m_locale + "/strings.xml";
    }
    const auto* files = morva::FileUtils::getInstance();
    // A copy in the writable folder takes precedence over the file at the given path.
    const std::string writableCopy = files->getWritablePath() + path;
    const auto xml = files->readFile(files->isFileExist(writableCopy) ? writableCopy : path,
                                     morva::contentBound("a table of texts"));
    if (!xml) {
        return;
    }
    auto texts = morva::readTextDictionary(*xml);
    if (!texts) {
        return morva::log("cannot load the strings of %s: it is no property list", path.c_str());
    }
    // The locale passed in chooses only the set; the path is built from m_locale.
    Groups& groups = locale == kEnglish || locale == kMarketEnglish ? m_fallbackStrings : m_primaryStrings;
    // A merge keeps the entries that are already there, so the file registered first wins for a
    // key in both.
    groups[group].merge(*texts);
}

void LocaleMgr::UnregisterLocalizationFiles(const std::string& group) {
    m_primaryStrings.erase(group);
    m_fallbackStrings.erase(group);
}

void LocaleMgr::ResetSettingStrings(const std::string& mode) {
    const char* pattern = StringsFilePattern();
    // The old texts must go first, since the merge would otherwise keep them in place of the new
    // ones.
    UnregisterLocalizationFiles(kDefaultGroup);
    // If the player's locale is the English one chosen here, both passes fill the fallback set and
    // the primary set has no default group.
    for (const std::string& locale : {m_locale, std::string(mode == kMarketMode ? kMarketEnglish : kEnglish)}) {
        RegisterLocalizationFiles(Kelmar::Sprintf(pattern, locale), kDefaultGroup, locale);
    }
}

// Any other configured area leaves m_area as it is.
void LocaleMgr::setAreaData() {
    if (GetSettingTag(SettingXML::TAG_NAME_AREA) == kKnownArea) {
        m_area = kKnownArea;
    }
}

bool LocaleMgr::IsReadyToStart() {
    return AreStarted({CompId::FileManager});
}

void LocaleMgr::OnStart() {
    // The locale must be set before the strings are loaded, because it names the file to read.
    m_locale = FileManager().LoadGameData(kLanguageSettingKey);
    if (m_locale.empty()) {
        m_locale = kMarketEnglish;
    }
    ResetSettingStrings(kMarketMode);
}

}  // namespace Tavrin
