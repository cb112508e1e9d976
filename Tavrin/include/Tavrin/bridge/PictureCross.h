#pragma once

#include <functional>
#include <string>

namespace Tavrin {

// Lets the player choose a picture. Each callback serves one request, and replaces one that is still waiting; it is
// kept even when the activity cannot pick, so it must not own or point at its giver. Main thread only.
class PictureCross {
public:
    using ClipCallback = std::function<void(bool succeeded, const std::string& path)>;
    using PickCallback = std::function<void(bool succeeded, const std::string& path, int width, int height)>;

    static void PickAndClipImage(int width, int height, ClipCallback done);
    static void PickImageFromGallery(PickCallback done);

    // The picture changer's reports. One that nobody waits for is dropped.
    static void picSavedCallBack(const std::string& path);
    static void cancelCapturePic();
    static void onImagePick(const std::string& path, int width, int height);
    static void onCancelPickImage();
};

}  // namespace Tavrin
