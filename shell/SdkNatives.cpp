// The native methods of the SDK's Java classes. They act at once, on the Java side's thread.
#include "platform/java/Jni.h"
#include "sdk/DeviceInfoUtil.h"
#include "sdk/FacebookAgent.h"
#include "sdk/OrbekWebview.h"

using orbeksdk31::OrbekWebview;

extern "C" {

JNIEXPORT void JNICALL Java_com_halvo_orbek_DeviceInfoUtil_networkStateListener(JNIEnv*, jobject, jboolean available) {
    orbeksdk31::DeviceInfoUtil::networkStateListener(available != JNI_FALSE);
}

JNIEXPORT void JNICALL Java_com_halvo_ThirdPartyPlugin_PluginFacebook_isLoginSuccessful(JNIEnv*, jclass,
                                                                                        jboolean success) {
    orbeksdk31::FacebookAgent::isLoginSuccessful(success != JNI_FALSE);
}

JNIEXPORT void JNICALL Java_com_halvo_Webview_WebViewPlugin_JsCallback(JNIEnv* env, jobject, jstring message) {
    OrbekWebview::JsCallback(java::ToText(env, message));
}

JNIEXPORT void JNICALL Java_com_halvo_Webview_MorvaWebViewClient_onLoadStart(JNIEnv* env, jobject, jstring url) {
    OrbekWebview::onLoadStart(java::ToText(env, url));
}

JNIEXPORT void JNICALL Java_com_halvo_Webview_MorvaWebViewClient_onLoadFinish(JNIEnv* env, jobject, jstring url) {
    OrbekWebview::onLoadFinish(java::ToText(env, url));
}

JNIEXPORT void JNICALL Java_com_halvo_Webview_MorvaWebViewClient_onLoadFail(JNIEnv* env, jobject, jstring url) {
    OrbekWebview::onLoadFail(java::ToText(env, url));
}

}  // extern "C"
