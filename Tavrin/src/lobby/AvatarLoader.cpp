/*
 * Fetches avatar pictures from the game's server, from Facebook or from the device's picture
 * picker, and keeps one PNG per account in a writable folder. A load is entered by BeginLoad,
 * which marks the account as loading and files the callback under a new id, and it ends in
 * OnLoaded, which stores the outcome and answers the callbacks waiting for that account. A load of
 * another type replaces a running one: the late result is dropped, and the callbacks wait on for
 * the new one. The day of the last attempt decides whether LoadAvatar downloads again.
 */
#include "Tavrin/lobby/AvatarLoader.h"

#include <algorithm>
#include <utility>

#include "Tavrin/bridge/FacebookCross.h"
#include "Tavrin/bridge/PictureCross.h"
#include "Tavrin/core/BindWeakly.h"
#include "Tavrin/core/FindComp.h"
#include "Tavrin/core/TaskQueue.h"
#include "Tavrin/device/FileManager.h"
#include "Tavrin/http/ResourceManager.h"
#include "Tavrin/lobby/AvatarPicture.h"
#include "Tavrin/lobby/LocaleMgr.h"
#include "Tavrin/net/NetComp.h"
#include "Tavrin/src/net/WebRequest.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/ReadBounds.h"

namespace Tavrin {
namespace {

constexpr char kAvatarFolder[] = "avatar/";
constexpr char kPlaceholder[] = "default.png";
constexpr unsigned kDefaultPictureCount = 10;
constexpr int kDownloadAttempts = 1;
// The server's way of saying that it has no picture is a body no longer than this.
constexpr std::size_t kLongestEmptyBody = 100;

bool IsOk(const morva::HttpResponse& response) {
    return response.succeeded && response.status == kHttpOk;
}

// An empty path is a failure.
int AnswerAtOnce(const AvatarLoader::OnLoadedCallback& callback, AvatarLoader::AvatarType type,
                 const std::string& path = {}) {
    if (callback) {
        callback(!path.empty(), type, path);
    }
    return path.empty() ? AvatarLoader::kFailedAtOnce : AvatarLoader::kSucceededAtOnce;
}

// The remainder is 0 to 9, so the result is 1 to 10: a remainder of 4 gives 5, which RequestImgUrl
// writes as "05". Without a fixed seed the clock's seconds are the seed, so two draws within one
// second give the same picture.
unsigned DrawDefaultPicture() {
    std::mt19937 generator(morva::fixedRandomSeed().value_or(static_cast<std::uint32_t>(AvatarRecords::Now())));
    return generator() % kDefaultPictureCount + 1;
}

}  // namespace

// OnStart creates the folder through the file manager and reads the records from the database, so
// both must run first.
bool AvatarLoader::IsReadyToStart() {
    return AreStarted({CompId::ResourceManager, CompId::FileManager, CompId::NetComp, CompId::SqliteComp});
}

// The records must be open before their times are read. Each account on record starts as loaded,
// even when its time is from an earlier day; LoadAvatar checks the date and then downloads anew.
void AvatarLoader::OnStart() {
    m_avatarFolder = morva::FileUtils::getInstance()->getWritablePath() + kAvatarFolder;
    FileManager().EnsureDirectory(m_avatarFolder);
    m_records.Open();
    for (const auto& [accountId, time] : m_records.GetTimes()) {
        m_avatarInfos[accountId] = {LoadState::Loaded, AvatarType::Account, GetFilePath(accountId)};
    }
    // An area of "KH" becomes "KHN", the form used in both the download and the upload address.
    m_area = LocaleMgr().GetArea() + "N";
}

// Stops the requests that are still unanswered; QueueRequest and ForgetRequest keep the list of
// their URLs.
void AvatarLoader::OnStop() {
    if (const auto queue = GetComp<ResourceManager>()) {
        for (const std::string& url : m_requestUrls) {
            queue->StopLoadingByURL(url);
        }
    }
    m_requestUrls.clear();
    AvatarRecords::Close();
}

// Makes sure that the player's own account has a file. The placeholder is stored first and the
// download starts after it, so that OnDownloadFailed has a picture to name if the download fails.
void AvatarLoader::OnBaseConnected() {
    m_myAccountId = FindOwnAccountId().value_or(0);
    const morva::FileUtils& files = *morva::FileUtils::getInstance();
    if (m_myAccountId == 0 || files.isFileExist(GetFilePath(m_myAccountId))) {
        return;
    }
    if (const auto placeholder = files.readFile(kPlaceholder, morva::networkPictureBound())) {
        ExtractImage(m_myAccountId, *placeholder);
    }
    StartLoadAvatar(m_myAccountId, nullptr);
}

// An account id of 0 counts as no account, just like a missing user.
std::optional<int> AvatarLoader::FindOwnAccountId() {
    const auto user = FindUserClient();
    const int accountId = user ? static_cast<int>(user->GetAccountId()) : 0;
    return accountId != 0 ? std::optional(accountId) : std::nullopt;
}

// The path depends on the account alone, so pictures of every type overwrite each other: account
// 42 has "42.png", wherever it came from.
std::string AvatarLoader::GetFilePath(int accountId) const {
    return m_avatarFolder + Kelmar::Sprintf("%d.png", accountId);
}

// Returns the path, or an empty string if the bytes are refused or the file cannot be written. The
// crop comes before the encoding, and PNG keeps the transparent corners it makes.
std::string AvatarLoader::SaveImageToFile(int accountId, std::string_view bytes, bool circle) const {
    const std::string path = GetFilePath(accountId);
    std::string refusal;
    std::optional<morva::Image> picture = DecodeAvatar(bytes, &refusal);
    if (!picture) {
        morva::log("cannot store the avatar picture %s: %s", path.c_str(), refusal.c_str());
        return {};
    }
    if (circle) {
        CropToCircle(*picture);
    }
    return picture->savePng(path) ? path : std::string();
}

// Returns a callback id while the result is pending, otherwise one of the two at-once values. A
// running load of any type is joined instead of started twice. A failure from today has a fresh
// record but an empty path, so it is answered at once as a failure, with no new request.
int AvatarLoader::LoadAvatar(int accountId, OnLoadedCallback callback) {
    if (accountId == 0) {
        return AnswerAtOnce(callback, AvatarType::Account);
    }
    if (const auto known = m_avatarInfos.find(accountId); known != m_avatarInfos.end()) {
        if (known->second.m_loadState == LoadState::Loading) {
            return AddLoadAvatar(accountId, std::move(callback));
        }
        if (m_records.IsFresh(accountId)) {
            return AnswerAtOnce(callback, AvatarType::Account, known->second.m_filePath);
        }
    }
    return StartLoadAvatar(accountId, std::move(callback));
}

// Skips the checks of LoadAvatar: each call requests a newly drawn default picture.
int AvatarLoader::LoadDefAvatar(int accountId, OnLoadedCallback callback) {
    return StartLoadAvatar(accountId, std::move(callback), true);
}

// Needs a player who logged in with Facebook. A loaded Facebook picture is reused without a look
// at its date. Entries made by OnStart have the Account type, so they do not keep the first
// Facebook load from downloading.
int AvatarLoader::LoadFBAvatar(OnLoadedCallback callback) {
    const auto accountId = FindOwnAccountId();
    if (!accountId || GetComp<NetComp>()->GetLoginType() != LoginType::Facebook) {
        return AnswerAtOnce(callback, AvatarType::Facebook);
    }
    const AvatarInfo& info = m_avatarInfos[*accountId];
    if (info.m_avatarType != AvatarType::Facebook || info.m_loadState == LoadState::Failed) {
        return StartLoadFbAvatar(*accountId, std::move(callback));
    }
    return info.m_loadState == LoadState::Loading ? AddLoadAvatar(*accountId, std::move(callback))
                                                  : AnswerAtOnce(callback, AvatarType::Facebook, info.m_filePath);
}

int AvatarLoader::LoadCostomerAvatar(OnLoadedCallback callback) {
    const auto accountId = FindOwnAccountId();
    return accountId ? StartLoadCustomerAvatar(*accountId, std::move(callback))
                     : AnswerAtOnce(callback, AvatarType::Customer);
}

// Callbacks of a replaced load stay filed. If id 5 waits for an Account load and a Facebook load
// then begins with id 6, both receive the Facebook result.
int AvatarLoader::BeginLoad(int accountId, AvatarType type, OnLoadedCallback callback) {
    m_avatarInfos[accountId] = {LoadState::Loading, type, {}};
    return AddLoadAvatar(accountId, std::move(callback));
}

// An empty callback gets an id too; OnLoaded passes over it when the result comes.
int AvatarLoader::AddLoadAvatar(int accountId, OnLoadedCallback callback) {
    m_loadCallbacks[++m_lastCallbackId] = std::move(callback);
    m_callbackIds[accountId].insert(m_lastCallbackId);
    return m_lastCallbackId;
}

// The URL is bound before the element is moved away. The request is forgotten before its handler
// runs, so a request that the handler queues is not mixed up with the finished one.
void AvatarLoader::QueueRequest(HttpReqElement element) {
    m_requestUrls.push_back(element.m_url);
    element.m_callback = [forget = BindWeakly(this, &AvatarLoader::ForgetRequest, element.m_url),
                          handle = std::move(element.m_callback)](const morva::HttpResponse& response) {
        forget();
        handle(response);
    };
    SendWebRequest(std::move(element));
}

// Removes one entry only, so a second request for the same URL stays on the list.
void AvatarLoader::ForgetRequest(const std::string& url) {
    if (const auto entry = std::ranges::find(m_requestUrls, url); entry != m_requestUrls.end()) {
        m_requestUrls.erase(entry);
    }
}

// Account 42 gives "/42.png?date=" and the current seconds after the configured base, so the
// address changes from second to second.
std::string AvatarLoader::RequestImgUrl(int accountId, bool isDefault) const {
    const std::string file =
        isDefault ? Kelmar::Sprintf("/default/%02d.png", DrawDefaultPicture()) : Kelmar::Sprintf("/%s.png", accountId);
    return FormatSetting(SettingXML::TAG_AVATAR, m_area) + file + Kelmar::Sprintf("?date=%ld", AvatarRecords::Now());
}

int AvatarLoader::StartLoadAvatar(int accountId, OnLoadedCallback callback, bool isDefault) {
    QueueRequest({
        .m_url = RequestImgUrl(accountId, isDefault),
        .m_callback = BindWeakly(this, &AvatarLoader::OnAvatarResponse, accountId, isDefault),
        .m_loadAmount = kDownloadAttempts,
    });
    return BeginLoad(accountId, AvatarType::Account, std::move(callback));
}

void AvatarLoader::OnAvatarResponse(int accountId, bool isDefault, const morva::HttpResponse& response) {
    // Checked before the picture is stored, because a late answer would otherwise overwrite the
    // file of the load that replaced it.
    if (IsReplaced(accountId, AvatarType::Account)) {
        return;
    }
    // A body of 100 bytes is still a failure; one of 101 goes on to be decoded.
    if (!IsOk(response) || response.body.size() <= kLongestEmptyBody) {
        return OnDownloadFailed(accountId, AvatarType::Account);
    }
    const std::string path = ExtractImage(accountId, response.body);
    // A default picture that was drawn for the player is sent back to the server as the account's
    // own; UploadImage ignores other accounts.
    if (isDefault && !path.empty()) {
        UploadImage(accountId, response.body);
    }
    OnLoaded(accountId, !path.empty(), AvatarType::Account, path);
}

int AvatarLoader::StartLoadFbAvatar(int accountId, OnLoadedCallback callback) {
    QueueRequest({
        .m_url = FormatSetting(SettingXML::TAG_FB_AVATAR, FacebookCross::getUserId(), kAvatarSide, kAvatarSide),
        .m_callback = BindWeakly(this, &AvatarLoader::OnFbAvatarResponse, accountId),
        .m_loadAmount = kDownloadAttempts,
    });
    return BeginLoad(accountId, AvatarType::Facebook, std::move(callback));
}

void AvatarLoader::OnFbAvatarResponse(int accountId, const morva::HttpResponse& response) {
    if (IsReplaced(accountId, AvatarType::Facebook)) {
        return;
    }
    if (IsOk(response)) {
        AdoptPicture(accountId, AvatarType::Facebook, response.body);
    } else {
        OnDownloadFailed(accountId, AvatarType::Facebook);
    }
}

// The player always has a picture: the placeholder, or an earlier one.
void AvatarLoader::OnDownloadFailed(int accountId, AvatarType type) {
    const bool isOwn = accountId != 0 && accountId == m_myAccountId;
    OnLoaded(accountId, isOwn, type, isOwn ? GetFilePath(accountId) : std::string());
}

int AvatarLoader::StartLoadCustomerAvatar(int accountId, OnLoadedCallback callback) {
    // Bound before BeginLoad resets the entry, so that OnPicked can go back to the earlier picture
    // if the player picks none.
    const auto onPicked = BindWeakly(this, &AvatarLoader::OnPicked, accountId, m_avatarInfos[accountId]);
    const int callbackId = BeginLoad(accountId, AvatarType::Customer, std::move(callback));
    PictureCross::PickAndClipImage(kAvatarSide, kAvatarSide, [onPicked](bool isPicked, const std::string& file) {
        // The picker's answer is handled as a task, not inside the picker's callback. It is
        // dropped if the task queue is gone.
        if (const auto tasks = GetComp<TaskQueue>()) {
            tasks->PushTask([=] { onPicked(isPicked, file); });
        }
    });
    return callbackId;
}

// Without a readable picture, the earlier state is reported: success with the old path if a
// picture was loaded, otherwise failure.
void AvatarLoader::OnPicked(int accountId, const AvatarInfo& previous, bool isPicked, const std::string& file) {
    if (const auto bytes =
            isPicked ? morva::FileUtils::getInstance()->readFile(file, morva::networkPictureBound()) : std::nullopt) {
        AdoptPicture(accountId, AvatarType::Customer, *bytes);
    } else {
        OnLoaded(accountId, previous.m_loadState == LoadState::Loaded, AvatarType::Customer, previous.m_filePath);
    }
}

void AvatarLoader::AdoptPicture(int accountId, AvatarType type, std::string_view bytes) {
    const std::string path = ExtractImage(accountId, bytes);
    UploadImage(accountId, bytes);
    OnLoaded(accountId, !path.empty(), type, path);
}

// The lookup throws for an account without an entry, so BeginLoad must have run before a result
// arrives.
bool AvatarLoader::IsReplaced(int accountId, AvatarType type) const {
    return m_avatarInfos.at(accountId).m_avatarType != type;
}

void AvatarLoader::OnLoaded(int accountId, bool succeeded, AvatarType type, const std::string& path) {
    if (IsReplaced(accountId, type)) {
        return;
    }
    // Stored before the callbacks run, so that one which asks for the avatar again sees this
    // result.
    m_avatarInfos[accountId] = {succeeded ? LoadState::Loaded : LoadState::Failed, type, path};
    // A failed download is not tried again today.
    if (succeeded || type != AvatarType::Customer) {
        // A failure is noted in memory only, so a restart allows another attempt on the same day.
        // A pick that fails leaves the record as it was.
        m_records.UpdateRecordTime(accountId, succeeded);
    }
    // A load that one of the callbacks starts gets the next result.
    for (const int callbackId : std::exchange(m_callbackIds[accountId], {})) {
        // The callback is taken out before it is called, so it runs once at most. Ids without a
        // callback are skipped.
        if (const auto waiting = m_loadCallbacks.extract(callbackId); waiting && waiting.mapped()) {
            waiting.mapped()(succeeded, type, path);
        }
    }
}

}  // namespace Tavrin
