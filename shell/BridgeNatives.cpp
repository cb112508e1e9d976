// The native methods through which the Java side reports results and news. Each copies its arguments and does its work
// on the main thread.
#include "Tavrin/bridge/AppLink.h"
#include "Tavrin/bridge/AutoInstallAppCross.h"
#include "Tavrin/bridge/FacebookCross.h"
#include "Tavrin/bridge/PictureCross.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/web/WebView.h"
#include "platform/java/Jni.h"

using java::ToText;
using morva::runOnMainThread;
using Tavrin::AutoInstallAppCross;
using Tavrin::FacebookCross;
using Tavrin::PictureCross;

namespace {

// To whatever callback is kept by then.
template <typename Callback, typename... Results>
void Report(const Callback& kept, Results... results) {
    runOnMainThread([&kept, results...] { FacebookCross::Deliver(kept, results...); });
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_org_morva2dx_cpp_AppActivity_setAppLinkUrl(JNIEnv* env, jobject, jstring url) {
    runOnMainThread([url = ToText(env, url)] { AppLink::getInstance()->setAppLinkUrl(url); });
}

JNIEXPORT void JNICALL Java_org_morva2dx_cpp_AppActivity_setOpenByOneLink(JNIEnv*, jobject, jboolean flag) {
    runOnMainThread([flag] { AppLink::getInstance()->setOpenByOneLink(flag == JNI_TRUE); });
}

JNIEXPORT void JNICALL Java_org_morva2dx_cpp_AppActivity_DownloadApkProgress(JNIEnv*, jobject, jint percent) {
    runOnMainThread([percent] { AutoInstallAppCross::DownloadApkProgress(percent); });
}

JNIEXPORT void JNICALL Java_org_morva2dx_cpp_AppActivity_ApkInstallCancel(JNIEnv*, jobject) {
    runOnMainThread(&AutoInstallAppCross::ApkInstallCancel);
}

JNIEXPORT void JNICALL Java_org_morva2dx_cpp_FacebookAdapter_OnFBLoginResult(JNIEnv* env, jobject, jboolean succeeded,
                                                                             jstring errorCode,
                                                                             jstring errorDescription) {
    Report(FacebookCross::s_callback, succeeded != JNI_FALSE, ToText(env, errorCode), ToText(env, errorDescription));
}

JNIEXPORT void JNICALL Java_org_morva2dx_cpp_FacebookAdapter_OnFBGetFriendsResult(JNIEnv* env, jobject,
                                                                                  jobjectArray names,
                                                                                  jobjectArray pictureUrls) {
    const java::TextArray friends = java::ToTextArray(env, names);
    java::TextArray pictures = java::ToTextArray(env, pictureUrls);
    pictures.resize(friends.size());
    if (!friends.empty()) {
        Report(FacebookCross::OnFBGetFriendsResult, friends, pictures);
    }
}

JNIEXPORT void JNICALL Java_org_morva2dx_cpp_FacebookAdapter_OnFBInviteFriendSuccess(JNIEnv*, jobject, jint count) {
    Report(FacebookCross::OnFBInviteFriendSuccess, count);
}

JNIEXPORT void JNICALL Java_org_morva2dx_cpp_FacebookAdapter_OnFBPostResult(JNIEnv*, jobject, jboolean succeeded) {
    Report(FacebookCross::OnFBPostResult, succeeded != JNI_FALSE);
}

JNIEXPORT void JNICALL Java_org_morva2dx_cpp_UserPictureChanger_picSavedCallBack(JNIEnv* env, jobject, jstring path) {
    runOnMainThread([path = ToText(env, path)] { PictureCross::picSavedCallBack(path); });
}

JNIEXPORT void JNICALL Java_org_morva2dx_cpp_UserPictureChanger_cancelCapturePic(JNIEnv*, jobject) {
    runOnMainThread(&PictureCross::cancelCapturePic);
}

JNIEXPORT void JNICALL Java_org_morva2dx_cpp_UserPictureChanger_onImagePick(JNIEnv* env, jobject, jstring path,
                                                                            jint width, jint height) {
    runOnMainThread([path = ToText(env, path), width, height] { PictureCross::onImagePick(path, width, height); });
}

JNIEXPORT void JNICALL Java_org_morva2dx_cpp_UserPictureChanger_onCancelPickImage(JNIEnv*, jobject) {
    runOnMainThread(&PictureCross::onCancelPickImage);
}

JNIEXPORT void JNICALL Java_org_morva2dx_cpp_WebGameActivity_NotifyClientWebClose(JNIEnv*, jobject, jint viewTag,
                                                                                  jint code) {
    morva::WebView::notifyClientWebClose(viewTag, code);
}

JNIEXPORT void JNICALL Java_org_morva2dx_cpp_WebGameActivity_NotifySchemeCallback(JNIEnv* env, jobject, jint viewTag,
                                                                                  jstring text) {
    morva::WebView::notifySchemeCallback(viewTag, ToText(env, text));
}

}  // extern "C"
