#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "Tavrin/core/Component.h"

namespace Tavrin {

// Where the scripts save the chosen locale.
inline constexpr char kLanguageSettingKey[] = "LANGUAGE_SETTING";

// The current locale, its string tables with English behind them, and the player's area. Main thread only.
class LocaleMgr final : public IComp, public ILuaBridge {
public:
    static constexpr int kId = CompId::LocaleMgr;
    // The group of the edition's own strings.
    static constexpr char kDefaultGroup[] = "Pelmora";
    using Arguments = std::vector<std::string>;

    // A temporary object, made after the settings have loaded, refreshes the area for all.
    LocaleMgr() { setAreaData(); }

    // Empty until the component has started.
    [[nodiscard]] std::string GetLocale() const { return m_locale; }
    // The texts follow at the next ResetSettingStrings. Nothing is saved.
    void SetLocale(const std::string& code) { m_locale = code; }
    [[nodiscard]] bool IsEnglish() const;
    [[nodiscard]] int GetLocaleID() const;

    // A key without a text answers itself. Each argument replaces the first "%s" that is left.
    [[nodiscard]] std::string GetLocalStringByKey(const std::string& key, const std::string& group,
                                                  const Arguments& arguments = {}) const;
    [[nodiscard]] std::string GetLocaleString(const std::string& key, const Arguments& arguments = {}) const;
    [[nodiscard]] std::string GetUpperLocaleString(const std::string& key, const Arguments& arguments = {}) const;
    [[nodiscard]] std::string GetLowerLocaleString(const std::string& key, const Arguments& arguments = {}) const;
    // The separator of the language that has the text, "||||", and the text.
    [[nodiscard]] std::string GetLocaleStringFromLuaSpliteAndString(const std::string& key) const;

    // `path` is a strings file, or a folder with one for each locale. Keys that the group has keep their texts.
    void RegisterLocalizationFiles(std::string path, const std::string& group, const std::string& locale);
    void UnregisterLocalizationFiles(const std::string& group);
    // Reloads the default group. The mode chooses the English behind it.
    void ResetSettingStrings(const std::string& mode);

    [[nodiscard]] std::string GetArea() const { return m_area; }
    static void setAreaData();

    bool IsReadyToStart() override;
    void OnStart() override;
    void OnEntry() override {}
    void OnStop() override {}
    void RegisterLua() override;

private:
    using StringTable = std::unordered_map<std::string, std::string>;
    using Groups = std::map<std::string, StringTable>;

    // Null when neither of the group's tables has the key.
    [[nodiscard]] const StringTable* FindTableWith(const std::string& key, const std::string& group) const;

    static inline std::string m_area;

    std::string m_locale;
    Groups m_primaryStrings;
    Groups m_fallbackStrings;
};

}  // namespace Tavrin
