#include "Tavrin/bridge/PictureCross.h"

#include <utility>

#include "Tavrin/device/DeviceCross.h"
#include "platform/java/Java.h"

namespace Tavrin {
namespace {

PictureCross::ClipCallback g_pickClipImageCB;
PictureCross::PickCallback g_pickImageCB;

// Emptied before the call, so that the callback can make the next request.
template <typename Callback, typename... Arguments>
void CallOnce(Callback& kept, const Arguments&... arguments) {
    if (const Callback callback = std::exchange(kept, nullptr)) {
        callback(arguments...);
    }
}

}  // namespace

void PictureCross::PickAndClipImage(int width, int height, ClipCallback done) {
    g_pickClipImageCB = std::move(done);
    java::CallStatic(kAppActivity, "PickAndClipImage", width, height);
}

void PictureCross::PickImageFromGallery(PickCallback done) {
    g_pickImageCB = std::move(done);
    java::CallStatic(kAppActivity, "PickImageFromGallery");
}

void PictureCross::picSavedCallBack(const std::string& path) {
    CallOnce(g_pickClipImageCB, true, path);
}

void PictureCross::cancelCapturePic() {
    CallOnce(g_pickClipImageCB, false, "");
}

void PictureCross::onImagePick(const std::string& path, int width, int height) {
    CallOnce(g_pickImageCB, true, path, width, height);
}

void PictureCross::onCancelPickImage() {
    CallOnce(g_pickImageCB, false, "", 0, 0);
}

}  // namespace Tavrin
