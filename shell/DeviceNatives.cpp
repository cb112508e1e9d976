// The native methods of the activity's device side. The activity calls all but OnRequestMail on the main thread.
#include "Tavrin/device/DeviceCross.h"
#include "platform/java/Jni.h"

using Tavrin::DeviceCross;

extern "C" {

JNIEXPORT void JNICALL Java_org_morva2dx_cpp_AppActivity_OnLowMemery(JNIEnv*, jobject) {
    DeviceCross::OnLowMemery();
}

JNIEXPORT void JNICALL Java_org_morva2dx_cpp_AppActivity_OnRequestMail(JNIEnv* env, jobject, jstring address) {
    DeviceCross::OnRequestMail(java::ToText(env, address));
}

JNIEXPORT void JNICALL Java_org_morva2dx_cpp_AppActivity_onWindowInteractive(JNIEnv*, jobject) {
    DeviceCross::onWindowInteractive();
}

JNIEXPORT void JNICALL Java_org_morva2dx_cpp_AppActivity_onUUIDResponse(JNIEnv* env, jobject, jint kind, jstring body,
                                                                        jint httpStatus) {
    DeviceCross::onUUIDResponse(kind, java::ToText(env, body), httpStatus);
}

}  // extern "C"
