// The native methods of the activity's device side. Each does its work on the main thread.
#include "Tavrin/device/DeviceCross.h"
#include "platform/engine/MainThread.h"
#include "platform/java/Jni.h"

using Tavrin::DeviceCross;

extern "C" {

JNIEXPORT void JNICALL Java_org_morva2dx_cpp_AppActivity_OnLowMemery(JNIEnv*, jobject) {
    morva::runOnMainThread(&DeviceCross::OnLowMemery);
}

JNIEXPORT void JNICALL Java_org_morva2dx_cpp_AppActivity_OnRequestMail(JNIEnv* env, jobject, jstring address) {
    DeviceCross::OnRequestMail(java::ToText(env, address));
}

JNIEXPORT void JNICALL Java_org_morva2dx_cpp_AppActivity_onWindowInteractive(JNIEnv*, jobject) {
    morva::runOnMainThread(&DeviceCross::onWindowInteractive);
}

JNIEXPORT void JNICALL Java_org_morva2dx_cpp_AppActivity_onUUIDResponse(JNIEnv* env, jobject, jint kind, jstring body,
                                                                        jint httpStatus) {
    morva::runOnMainThread(std::bind_front(&DeviceCross::onUUIDResponse, kind, java::ToText(env, body), httpStatus));
}

}  // extern "C"
