/*
 * Starts the download of a new app through the Java activity, and passes its progress and
 * cancellation to the patch manager; while that component is absent, both reports are dropped.
 */
#include "Tavrin/bridge/AutoInstallAppCross.h"

#include "Tavrin/core/FindComp.h"
#include "Tavrin/device/DeviceCross.h"
#include "Tavrin/patch/PatchMgr.h"
#include "platform/java/Java.h"

namespace Tavrin {

void AutoInstallAppCross::DownloadNewAPP() {
    java::CallStatic(kAppActivity, "DownloadNewAPP");
}

void AutoInstallAppCross::DownloadApkProgress(int percent) {
    if (const auto patcher = GetComp<PatchMgr>()) {
        patcher->setDownloadApkProgress(percent);
    }
}

void AutoInstallAppCross::ApkInstallCancel() {
    if (const auto patcher = GetComp<PatchMgr>()) {
        patcher->ApkInstallCancel();
    }
}

}  // namespace Tavrin
