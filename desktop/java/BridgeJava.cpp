#include "desktop/java/BridgeJava.h"

#include <optional>
#include <utility>

#include "Tavrin/bridge/AppsFlyerCross.h"
#include "Tavrin/bridge/AutoInstallAppCross.h"
#include "Tavrin/bridge/PictureCross.h"
#include "Tavrin/bridge/ZendeskCross.h"
#include "Tavrin/device/DeviceCross.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scheduler.h"
#include "platform/engine/graphics/Image.h"
#include "platform/engine/web/WebView.h"

namespace desktop {
namespace {

using Arguments = JavaStandIn::Arguments;
using morva::kWebGameActivity;
using Tavrin::kAppActivity;
using Tavrin::kAppsFlyerManager;
using Tavrin::PictureCross;

// PickImageFromGallery brings no size, so the picture gets this side, and the callback is told the
// same number twice.
constexpr int kGallerySide = 256;
constexpr int kClosedByLobby = 0;

// Of a method without a result that takes so many texts, and then the rest.
std::string TakesTexts(int count, const std::string& rest = {}) {
    // TakesTexts(2, "III") gives "(Ljava/lang/String;Ljava/lang/String;III)V". The numbers can
    // only follow the texts, so a method with another order needs its signature written out, as
    // openWeb has.
    std::string signature = "(";
    for (int text = 0; text < count; ++text) {
        signature += "Ljava/lang/String;";
    }
    return signature + rest + ")V";
}

void DefineAnalytics(JavaStandIn& java) {
    const java::Method silent[] = {
        {kAppActivity, "SendGoogleAnalyticsViewTracker", TakesTexts(1)},
        {kAppActivity, "SendGoogleAnalyticsEventTracker", TakesTexts(3, "I")},
        {kAppActivity, "SetGoogleAnalyticsUserID", "(I)V"},
        {kAppActivity, "sendFirebaseEvent", TakesTexts(2)},
        {kAppsFlyerManager, "SetCurrencyCode", TakesTexts(1)},
        {kAppsFlyerManager, "SendEvent", TakesTexts(2)},
        {kAppsFlyerManager, "SendUserId", TakesTexts(1)},
    };
    for (const java::Method& method : silent) {
        java.Answer(method);
    }
    java.Answer({kAppsFlyerManager, "getAppsFlyerUID", "()Ljava/lang/String;"}, std::string("desktop"));
    java.Answer({kAppsFlyerManager, "getDataInfo", "()[Ljava/lang/Object;"}, java::TextRows{{"af_status", "Organic"}});
}

void DefineServices(JavaStandIn& java) {
    const std::pair<java::Method, const char*> logged[] = {
        {{kAppActivity, "AddNoticfy", TakesTexts(2, "III")}, "add a local notice"},
        {{kAppActivity, "CancelNotify", "(I)V"}, "cancel a local notice"},
        {{kAppActivity, "vibrate", "(I)V"}, "vibrate"},
        {{Tavrin::kZenDeskChatActivity, "openZenDeskChat", TakesTexts(5)}, "open the support chat"},
        {{"org/morva2dx/cpp/DGSDK", "openDGGameBySDK", TakesTexts(1, "I")}, "open an outside game"},
    };
    for (const auto& [method, deed] : logged) {
        // `deed` points to a string literal, so the stored action can still use it after the table
        // `logged` has gone.
        java.DefineAction(method, [deed = deed](Arguments) { morva::log("%s", deed); });
    }
    // Both calls sit in one task, so the progress of 0 is reported before the cancellation.
    java.DefineAction({kAppActivity, "DownloadNewAPP", "()V"}, [](Arguments) {
        morva::performOnMainThread([] {
            Tavrin::AutoInstallAppCross::DownloadApkProgress(0);
            Tavrin::AutoInstallAppCross::ApkInstallCancel();
        });
    });
}

// Answers the path, or nothing for a size that no picture can have.
std::optional<std::string> SaveGalleryPicture(int width, int height) {
    // Both sides must lie in 1..kMaxSide, so 0 by 256 is turned down. This also keeps zero out of
    // the divisions in `ramp`.
    if (std::min(width, height) <= 0 || std::max(width, height) > morva::Image::kMaxSide) {
        return std::nullopt;
    }
    // Scales a position to a colour value: at side 256, position 0 gives 0 and position 128 gives
    // 255 * 128 / 256 = 127. Since the position stays below the side, the result always fits a
    // byte.
    const auto ramp = [](int position, int side) { return static_cast<std::uint8_t>(UINT8_MAX * position / side); };
    morva::Image picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.at(x, y) = {ramp(x, width), ramp(y, height), UINT8_MAX, UINT8_MAX};
        }
    }
    // The name is fixed, so each pick replaces the picture of the one before.
    const std::string path = morva::FileUtils::getInstance()->getWritablePath() + "picked.png";
    // A failed write gives nothing, just as an impossible size does, and the callers report both
    // as a cancelled pick.
    return picture.savePng(path) ? std::optional(path) : std::nullopt;
}

void DefineGallery(JavaStandIn& java) {
    java.DefineAction({kAppActivity, "PickAndClipImage", "(II)V"}, [](Arguments arguments) {
        const auto path = SaveGalleryPicture(std::get<int>(arguments[0]), std::get<int>(arguments[1]));
        morva::performOnMainThread(
            [path] { path ? PictureCross::picSavedCallBack(*path) : PictureCross::cancelCapturePic(); });
    });
    java.DefineAction({kAppActivity, "PickImageFromGallery", "()V"}, [](Arguments) {
        // The capture is evaluated before the task is handed over, so the picture is written on
        // the calling thread and only the callback waits for the main thread.
        morva::performOnMainThread([path = SaveGalleryPicture(kGallerySide, kGallerySide)] {
            path ? PictureCross::onImagePick(*path, kGallerySide, kGallerySide) : PictureCross::onCancelPickImage();
        });
    });
}

// Main thread only.
void DefineWebGames(JavaStandIn& java) {
    // Both actions share this tag and keep it alive after this function returns. It is empty while
    // no web game is open.
    const auto openViewTag = std::make_shared<std::optional<int>>();
    java.DefineAction({kWebGameActivity, "openWeb", "(IILjava/lang/String;Ljava/lang/String;)V"},
                      [openViewTag](Arguments arguments) {
                          *openViewTag = std::get<int>(arguments[0]);
                          morva::log("open web game %d", std::get<int>(arguments[1]));
                      });
    java.DefineAction({kWebGameActivity, "closeWeb", "()V"}, [openViewTag](Arguments) {
        // The tag is emptied before the notice goes out, so a second closeWeb, even one made
        // during the notice, finds nothing to close.
        if (const auto viewTag = std::exchange(*openViewTag, std::nullopt)) {
            morva::WebView::notifyClientWebClose(*viewTag, kClosedByLobby);
        }
    });
    java.Answer({kWebGameActivity, "SetInterfaceScheme", TakesTexts(1)});
}

}  // namespace

void DefineBridges(JavaStandIn& java) {
    DefineAnalytics(java);
    DefineServices(java);
    DefineGallery(java);
    DefineWebGames(java);
}

}  // namespace desktop
