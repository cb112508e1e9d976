// The Java side as a real VM, and the conversions that exported native methods need.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <jni.h>

#include "platform/java/Java.h"

namespace java {

// To be made on a thread that Java started, normally in JNI_OnLoad: classes are then found through that thread's
// context class loader, also from native threads, which it attaches on first use and detaches when they end.
[[nodiscard]] std::shared_ptr<Backend> MakeJniBackend(JavaVM* vm);

// Texts cross as UTF-16, because JNI's own "UTF-8" mangles NULs and four-byte characters. Null reads as empty.
[[nodiscard]] std::string ToText(JNIEnv* env, jstring text);
[[nodiscard]] TextArray ToTextArray(JNIEnv* env, jobjectArray texts);
// These answer a local reference.
[[nodiscard]] jstring ToJavaString(JNIEnv* env, std::string_view text);
[[nodiscard]] jobjectArray ToJavaArray(JNIEnv* env, const TextArray& texts);

}  // namespace java
