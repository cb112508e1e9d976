#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "Tavrin/core/Component.h"
#include "Tavrin/http/HttpReqElement.h"
#include "Tavrin/lobby/AvatarRecords.h"

namespace Tavrin {

// Gives the lobby players' pictures as round PNG files, each fetched at most once a day, and uploads the picture that
// the player chooses. Results that outlive the component are dropped. Main thread only.
class AvatarLoader final : public IComp,
                           public ILuaBridge,
                           public INetObserver,
                           public std::enable_shared_from_this<AvatarLoader> {
public:
    static constexpr int kId = CompId::AvatarLoader;

    enum class AvatarType { Account = 1, Facebook = 2, Customer = 3 };
    // Called at most once. It may be empty, and may call the loader.
    using OnLoadedCallback = std::function<void(bool succeeded, AvatarType type, const std::string& path)>;

    // A load answers the id of its callback or, when that has been called already, one of these.
    static constexpr int kSucceededAtOnce = 0;
    static constexpr int kFailedAtOnce = -1;

    int LoadAvatar(int accountId, OnLoadedCallback callback);
    // One of the server's default pictures, at random.
    int LoadDefAvatar(int accountId, OnLoadedCallback callback);
    // For the player's own account: the Facebook picture, and one picked on the device.
    int LoadFBAvatar(OnLoadedCallback callback);
    int LoadCostomerAvatar(OnLoadedCallback callback);
    // The load itself goes on.
    void CancelLoadAvatar(int callbackId) { m_loadCallbacks.erase(callbackId); }

    // These answer the path of the account's file; an empty one when the bytes are no avatar or cannot be saved.
    std::string SaveImageToFile(int accountId, std::string_view bytes, bool circle) const;
    std::string ExtractImage(int accountId, std::string_view bytes) const {
        return SaveImageToFile(accountId, bytes, true);
    }

    bool IsReadyToStart() override;
    void OnStart() override;
    void OnEntry() override {}
    void OnStop() override;
    void RegisterLua() override;
    void OnBaseConnected() override;
    void OnBaseDisconnected(int /*reason*/) override {}

private:
    enum class LoadState { Loading = 1, Loaded = 2, Failed = 3 };

    struct AvatarInfo {
        LoadState m_loadState = LoadState::Failed;
        AvatarType m_avatarType = AvatarType::Account;  // of the latest load
        std::string m_filePath;                         // empty unless loaded
    };

    // Empty until a login has got that far.
    [[nodiscard]] static std::optional<int> FindOwnAccountId();
    [[nodiscard]] std::string GetFilePath(int accountId) const;
    [[nodiscard]] std::string RequestImgUrl(int accountId, bool isDefault) const;

    int StartLoadAvatar(int accountId, OnLoadedCallback callback, bool isDefault = false);
    int StartLoadFbAvatar(int accountId, OnLoadedCallback callback);
    int StartLoadCustomerAvatar(int accountId, OnLoadedCallback callback);
    // Replaces a running load of another type, whose callbacks then wait for this one.
    int BeginLoad(int accountId, AvatarType type, OnLoadedCallback callback);
    int AddLoadAvatar(int accountId, OnLoadedCallback callback);
    // OnStop cancels it.
    void QueueRequest(HttpReqElement element);
    void ForgetRequest(const std::string& url);

    void OnAvatarResponse(int accountId, bool isDefault, const morva::HttpResponse& response);
    void OnFbAvatarResponse(int accountId, const morva::HttpResponse& response);
    void OnPicked(int accountId, const AvatarInfo& previous, bool isPicked, const std::string& file);
    void OnDownloadFailed(int accountId, AvatarType type);
    // Saves the player's choice, and uploads it even if that fails.
    void AdoptPicture(int accountId, AvatarType type, std::string_view bytes);
    // Whether a load of another type has begun since.
    [[nodiscard]] bool IsReplaced(int accountId, AvatarType type) const;
    void OnLoaded(int accountId, bool succeeded, AvatarType type, const std::string& path);

    // Does nothing for another's account: the server would store the picture as the player's.
    void UploadImage(int accountId, std::string_view bytes);
    void DoUploadImage(const std::string& loginCode);
    void OnUploadResponse(int accountId, const morva::HttpResponse& response);

    std::string m_avatarFolder;
    std::string m_area;
    int m_myAccountId = 0;
    std::map<int, AvatarInfo> m_avatarInfos;  // by account
    AvatarRecords m_records;

    std::map<int, OnLoadedCallback> m_loadCallbacks;  // by callback id
    std::map<int, std::set<int>> m_callbackIds;       // by account
    int m_lastCallbackId = 0;

    std::deque<std::string> m_requestUrls;
    std::string m_uploadBytes;  // the picture that waits for its login code, if any
};

}  // namespace Tavrin
