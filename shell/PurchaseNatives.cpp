// The native methods through which the Java side reports a purchase, on any of its threads.
#include "Tavrin/money/PurchaseCross.h"
#include "platform/java/Jni.h"

using Tavrin::PurchaseAdapter;

extern "C" {

JNIEXPORT void JNICALL Java_org_morva2dx_cpp_PurchaseAdapter_PurchaseResponse(JNIEnv* env, jobject, jboolean succeeded,
                                                                              jstring text, jstring info) {
    PurchaseAdapter::PurchaseResponse(succeeded != JNI_FALSE, java::ToText(env, text), java::ToText(env, info));
}

JNIEXPORT void JNICALL Java_org_morva2dx_cpp_PurchaseAdapter_WebViewClosed(JNIEnv*, jobject) {
    PurchaseAdapter::WebViewClosed();
}

JNIEXPORT void JNICALL Java_org_morva2dx_cpp_PurchaseAdapter_CancelRegister(JNIEnv*, jobject) {
    PurchaseAdapter::CancelRegister();
}

JNIEXPORT void JNICALL Java_org_morva2dx_cpp_PurchaseAdapter_SuccessRegister(JNIEnv* env, jobject, jstring text) {
    PurchaseAdapter::SuccessRegister(java::ToText(env, text));
}

}  // extern "C"
