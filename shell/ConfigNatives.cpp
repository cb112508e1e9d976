// The native methods of the configuration adapter. They answer at once, on the Java side's thread.
#include "Tavrin/bridge/ConfigCross.h"
#include "platform/java/Jni.h"

using Tavrin::ConfigCross;

extern "C" {

JNIEXPORT jint JNICALL Java_org_morva2dx_cpp_ConfigAdapter_GetSystemEnvironment(JNIEnv*, jobject) {
    return ConfigCross::GetSystemEnvironment();
}

JNIEXPORT jstring JNICALL Java_org_morva2dx_cpp_ConfigAdapter_GetFacebookApplicationId(JNIEnv* env, jobject) {
    return java::ToJavaString(env, ConfigCross::GetFacebookApplicationId());
}

JNIEXPORT jstring JNICALL Java_org_morva2dx_cpp_ConfigAdapter_GetFacebookRegisterUrl(JNIEnv* env, jobject) {
    return java::ToJavaString(env, ConfigCross::GetFacebookRegisterUrl());
}

JNIEXPORT jstring JNICALL Java_org_morva2dx_cpp_ConfigAdapter_GetFacebookRegisterCountUrl(JNIEnv* env, jobject) {
    return java::ToJavaString(env, ConfigCross::GetFacebookRegisterCountUrl());
}

JNIEXPORT jstring JNICALL Java_org_morva2dx_cpp_ConfigAdapter_GetFacebookAuthUrl(JNIEnv* env, jobject) {
    return java::ToJavaString(env, ConfigCross::GetFacebookAuthUrl());
}

JNIEXPORT jstring JNICALL Java_org_morva2dx_cpp_ConfigAdapter_GetPayDataUrl(JNIEnv* env, jobject) {
    return java::ToJavaString(env, ConfigCross::GetPayDataUrl());
}

JNIEXPORT jstring JNICALL Java_org_morva2dx_cpp_ConfigAdapter_GetPurchaseTraceUrl(JNIEnv* env, jobject) {
    return java::ToJavaString(env, ConfigCross::GetPurchaseTraceUrl());
}

JNIEXPORT jstring JNICALL Java_org_morva2dx_cpp_ConfigAdapter_GetAPNUrl(JNIEnv* env, jobject) {
    return java::ToJavaString(env, ConfigCross::GetAPNUrl());
}

JNIEXPORT jstring JNICALL Java_org_morva2dx_cpp_ConfigAdapter_GetDownloadAppUrl(JNIEnv* env, jobject) {
    return java::ToJavaString(env, ConfigCross::GetDownloadAppUrl());
}

JNIEXPORT jstring JNICALL Java_org_morva2dx_cpp_ConfigAdapter_GetAccountId(JNIEnv* env, jobject) {
    return java::ToJavaString(env, ConfigCross::GetAccountId());
}

JNIEXPORT jstring JNICALL Java_org_morva2dx_cpp_ConfigAdapter_GetNickname(JNIEnv* env, jobject) {
    return java::ToJavaString(env, ConfigCross::GetNickname());
}

JNIEXPORT jboolean JNICALL Java_org_morva2dx_cpp_ConfigAdapter_GetBoolByKey(JNIEnv* env, jobject, jstring key) {
    return ConfigCross::GetBoolByKey(java::ToText(env, key));
}

}  // extern "C"
