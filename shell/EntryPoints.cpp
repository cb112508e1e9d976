#include "shell/EntryPoints.h"

#include <memory>

#include "platform/engine/Log.h"
#include "platform/java/Jni.h"
#include "shell/ShellApplication.h"

namespace {

constexpr jint kJniVersion = JNI_VERSION_1_6;

// Never destroyed: a process that the system ends gets no orderly exit, and the engine's statics may go first.
Pelmora::ShellApplication* g_application = nullptr;

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    void* env = nullptr;
    if (vm->GetEnv(&env, kJniVersion) != JNI_OK) {
        return JNI_ERR;
    }
    java::SetBackend(java::MakeJniBackend(vm));
    morva_android_app_init(static_cast<JNIEnv*>(env));
    return kJniVersion;
}

JNIEXPORT void morva_android_app_init(JNIEnv*) {
    morva::log("main: morva_android_app_init");
    if (!g_application) {
        g_application = std::make_unique<Pelmora::ShellApplication>().release();
    }
}

JNIEXPORT void JNICALL Java_org_morva2dx_cpp_AppActivity_setWindowSize(JNIEnv*, jobject, jint width, jint height) {
    morva::Application::setWindowSize({static_cast<float>(width), static_cast<float>(height)});
}

}  // extern "C"
