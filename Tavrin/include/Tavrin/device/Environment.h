#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Kelmar/FiniteState.h"
#include "Tavrin/core/Component.h"
#include "Tavrin/device/SettingXML.h"

namespace morva {
class Downloader;
struct DownloadTask;
}  // namespace morva

namespace Tavrin {

inline constexpr char kMainSettingFile[] = "TavrinLua/Setting.xml";
// The running edition's settings file, chosen by Environment::SetSettingRes.
inline std::string SETTING_FILE = kMainSettingFile;

// Knows which deployment the client belongs to, and holds that deployment's settings. It starts once ReloadEnvironment
// has been called. The settings and the questions about the selected name are safe on any thread.
class Environment final : public IComp, public ILuaBridge {
public:
    static constexpr int kId = CompId::Environment;

    static constexpr char ENV_PRODUCTION[] = "production";
    static constexpr char ENV_TESTING[] = "testing";
    static constexpr char ENV_DEVELOP[] = "development";
    static constexpr char ENV_CLOUDTESTING[] = "cloudTesting";
    static constexpr char ENV_PROGRAM[] = "program";
    static constexpr char ENV_IOS_TESTING[] = "";

    enum class STATE { WaitingForComponents = 0, WaitingForLoad = 1, Downloading = 3, Loaded = 4 };

    Environment();

    static void SetSettingRes();

    // Reads the configured name from the environment file, and selects it.
    void ReloadEnvironment();
    // Loads the settings file, whose writable copy wins, and selects the section of that name.
    void SetEnvironment(const std::string& name);
    void ReloadSetting() { SetEnvironment(GetEnvironment()); }
    // Refreshes the writable copy, if there is one, and then selects the configured name.
    void DownloadSetting();

    [[nodiscard]] SettingXML* GetSetting() { return &m_setting; }
    // The selected name.
    [[nodiscard]] std::string GetEnvironment() const { return m_setting.GetEnvironment(); }
    [[nodiscard]] std::string GetEnvironmentTag() const;
    // For the configured name: a format for the app version and a time stamp.
    [[nodiscard]] std::string GetSettingURL() const;

    [[nodiscard]] bool IsProgram() const { return GetEnvironment() == ENV_PROGRAM; }
    [[nodiscard]] bool IsDelvelop() const { return GetEnvironment() == ENV_DEVELOP; }
    [[nodiscard]] bool IsTesting() const { return GetEnvironment() == ENV_TESTING; }
    [[nodiscard]] bool IsProduction() const { return GetEnvironment() == ENV_PRODUCTION; }
    [[nodiscard]] bool IsIOSTesting() const { return GetEnvironment() == ENV_IOS_TESTING; }
    [[nodiscard]] bool IsCloudTesting() const { return GetEnvironment() == ENV_CLOUDTESTING; }

    bool IsReadyToStart() override;
    void OnStart() override {}
    void OnEntry() override {}
    void OnStop() override {}
    void RegisterLua() override;

private:
    void LoadConfigured();
    void onDownloadSettingFileSuccess(const morva::DownloadTask& task);
    void onDownloadSettingError(const morva::DownloadTask& task, const std::string& cause);

    SettingXML m_setting;
    std::string m_configuredName = ENV_PRODUCTION;
    Kelmar::FiniteState<STATE, STATE::WaitingForComponents> m_state;
    std::shared_ptr<morva::Downloader> m_downloader;  // its callbacks end with it
};

// A value of the current settings; empty also while there is no environment. Any thread.
[[nodiscard]] std::string GetSettingTag(std::string_view tag);

}  // namespace Tavrin
