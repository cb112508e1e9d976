#pragma once

namespace Tavrin {

// The update of the app itself, which the activity downloads and installs.
class AutoInstallAppCross {
public:
    static void DownloadNewAPP();

    // The activity's reports, which go to the patcher if there is one. Main thread only.
    static void DownloadApkProgress(int percent);
    static void ApkInstallCancel();
};

}  // namespace Tavrin
