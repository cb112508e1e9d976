// How the Java side brings the library to life.
#pragma once

#include <jni.h>

extern "C" {

// The engine's start hook, which JNI_OnLoad calls. It creates the application, once.
JNIEXPORT void morva_android_app_init(JNIEnv* env);

// In pixels, as seen in landscape.
JNIEXPORT void JNICALL Java_org_morva2dx_cpp_AppActivity_setWindowSize(JNIEnv* env, jobject activity, jint width,
                                                                       jint height);

}  // extern "C"
