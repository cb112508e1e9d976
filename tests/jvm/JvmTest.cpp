#include "tests/jvm/JvmTest.h"

#include <array>
#include <cstdio>
#include <stdexcept>

#include <jni.h>

#include "platform/java/Java.h"
#include "tests/support/Journal.h"

namespace test {
namespace {

Journal g_vmOutput;

// The VM says nothing unless it has a complaint.
jint JNICALL NoteVmOutput(FILE* stream, const char* format, va_list arguments) {
    g_vmOutput.Add(format);
    return std::vfprintf(stream, format, arguments);
}

// A process can have only one.
JavaVM* StartVm() {
    std::string checks = "-Xcheck:jni";
    std::string classPath = "-Djava.class.path=" PELMORA_JAVA_CLASSES;
    std::string outputHook = "vfprintf";
    std::array options{JavaVMOption{checks.data()}, JavaVMOption{classPath.data()},
                       JavaVMOption{outputHook.data(), reinterpret_cast<void*>(&NoteVmOutput)}};
    JavaVMInitArgs arguments{JNI_VERSION_1_6, options.size(), options.data()};
    JavaVM* vm = nullptr;
    void* env = nullptr;
    if (JNI_CreateJavaVM(&vm, &env, &arguments) != JNI_OK) {
        throw std::runtime_error("cannot start the Java VM");
    }
    return vm;
}

JavaVM* Vm() {
    // Ended before the VM library's own statics, which its checking thread reads.
    static const std::shared_ptr<JavaVM> vm(StartVm(), [](JavaVM* ended) { ended->DestroyJavaVM(); });
    return vm.get();
}

bool IsExceptionPending() {
    void* env = nullptr;
    Vm()->GetEnv(&env, JNI_VERSION_1_6);
    return static_cast<JNIEnv*>(env)->ExceptionCheck();
}

}  // namespace

JvmTest::JvmTest() {
    StartFramework();
    // Replaces the stand-in. The VM itself calls this only at the first load of a process.
    EXPECT_EQ(JNI_OnLoad(Vm(), nullptr), JNI_VERSION_1_6);
    EXPECT_TRUE(java::TryCallStatic(kProbe, "load", PELMORA_LIBRARY));
    java::CallStatic(kProbe, "misbehave", false, false);
    std::ignore = TakeJavaCalls();
}

JvmTest::~JvmTest() {
    EXPECT_FALSE(IsExceptionPending());
    EXPECT_EQ(java::TryCallStatic<int>(kProbe, "countLeaks"), 0);
    EXPECT_THAT(g_vmOutput.Take(0), testing::IsEmpty());
}

std::string JvmTest::TakeJavaCalls() {
    return java::CallStatic<std::string>(kProbe, "takeCalls");
}

}  // namespace test
