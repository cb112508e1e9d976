/*
 * Carries calls from C++ to a Java VM through JNI. JniBackend::Invoke gets an env for the current
 * thread, loads the class, finds the method, turns the arguments into jvalues, calls, and converts
 * the result back to a Value. Local references live in a LocalFrame that ends with the call, so an
 * object that must outlast it goes through Retain. A pending exception is the sign of failure at
 * each step: Threw drops it, and the caller gets an empty result.
 */
#include "platform/java/Jni.h"

#include <algorithm>
#include <vector>

#include <boost/locale/encoding_utf.hpp>

namespace java {
namespace {

using boost::locale::conv::utf_to_utf;

// Keeps a native thread attached to the VM until the thread ends.
class Attachment {
public:
    explicit Attachment(JavaVM* vm) : m_vm(vm) {
        vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&m_env), nullptr);
    }
    // A native thread that attached itself must detach before it exits; Android's runtime aborts
    // the process otherwise.
    ~Attachment() { m_vm->DetachCurrentThread(); }
    Attachment(const Attachment&) = delete;

    [[nodiscard]] JNIEnv* Env() const { return m_env; }

private:
    JavaVM* m_vm;
    JNIEnv* m_env = nullptr;
};

JNIEnv* EnvOfThisThread(JavaVM* vm) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_EDETACHED) {
        // Made once per thread, and only on a thread that the VM does not know yet, so a Java
        // thread is never detached from here. Later calls on the thread find the env through
        // GetEnv.
        thread_local const Attachment attachment(vm);
        return attachment.Env();
    }
    return env;
}

// Releases every local reference that is made during its life.
class LocalFrame {
public:
    LocalFrame(JNIEnv* env, std::size_t references) : m_env(env) { env->PushLocalFrame(static_cast<jint>(references)); }
    // Null carries no reference out of the frame, so a jobject made inside must not be used after
    // it.
    ~LocalFrame() { m_env->PopLocalFrame(nullptr); }
    LocalFrame(const LocalFrame&) = delete;

private:
    JNIEnv* m_env;
};

// Whether the last JNI call threw. The exception is dropped.
bool Threw(JNIEnv* env) {
    const bool threw = env->ExceptionCheck();
    // Most JNI functions must not be called while an exception is pending, so it has to go before
    // the next step.
    env->ExceptionClear();
    return threw;
}

std::shared_ptr<void> Retain(JavaVM* vm, JNIEnv* env, jobject object) {
    if (!object) {
        return nullptr;
    }
    // The last copy may be dropped on another thread than this one, and an env belongs to one
    // thread. The deleter therefore keeps the VM and asks for the env of the thread it runs on.
    return std::shared_ptr<_jobject>(env->NewGlobalRef(object), [vm](jobject global) {
        if (JNIEnv* current = EnvOfThisThread(vm)) {
            current->DeleteGlobalRef(global);
        }
    });
}

bool IsA(JNIEnv* env, jobject object, const char* className) {
    const LocalFrame frame(env, 1);
    // Null is tested first because IsInstanceOf says that null is an instance of every class.
    return object && env->IsInstanceOf(object, env->FindClass(className));
}

// Null gives no elements.
template <typename Element>
std::vector<Element> FromJavaArray(JNIEnv* env, jobjectArray array, Element (*convert)(JNIEnv*, jobject)) {
    std::vector<Element> result(array ? env->GetArrayLength(array) : 0);
    for (std::size_t index = 0; index < result.size(); ++index) {
        // One frame per element keeps a long array from piling up local references. It requires
        // that `convert` returns a C++ value, not a reference.
        const LocalFrame frame(env, 1);
        result[index] = convert(env, env->GetObjectArrayElement(array, static_cast<jsize>(index)));
    }
    return result;
}

template <typename Element, typename Convert>
jobjectArray MakeJavaArray(JNIEnv* env, const char* elementClass, const std::vector<Element>& elements,
                           Convert convert) {
    jclass type = env->FindClass(elementClass);
    jobjectArray array = env->NewObjectArray(static_cast<jsize>(elements.size()), type, nullptr);
    env->DeleteLocalRef(type);
    for (jsize index = 0; const Element& element : elements) {
        // The array was made outside this frame and outlives it. Each element's own reference ends
        // here, but the array keeps the element alive.
        const LocalFrame frame(env, 2);
        env->SetObjectArrayElement(array, index++, convert(env, element));
    }
    return array;
}

std::string TextIfString(JNIEnv* env, jobject object) {
    return IsA(env, object, "java/lang/String") ? ToText(env, static_cast<jstring>(object)) : std::string();
}

// A String[] passes this test as well, since Java arrays are covariant. Elements that are not
// strings become empty texts, so the others keep their positions.
TextArray TextsIfArray(JNIEnv* env, jobject object) {
    return IsA(env, object, "[Ljava/lang/Object;") ? ToTextArray(env, static_cast<jobjectArray>(object)) : TextArray();
}

struct ToArgument {
    JNIEnv* env;

    jvalue operator()(std::monostate) const { return {.l = nullptr}; }
    jvalue operator()(bool value) const { return {.z = value}; }
    jvalue operator()(int value) const { return {.i = value}; }
    jvalue operator()(std::int64_t value) const { return {.j = value}; }
    jvalue operator()(float value) const { return {.f = value}; }
    jvalue operator()(double value) const { return {.d = value}; }
    // The new reference belongs to the frame that Invoke opened, which has room for one per
    // argument.
    jvalue operator()(const std::string& value) const { return {.l = ToJavaString(env, value)}; }
    jvalue operator()(const TextArray& value) const { return {.l = ToJavaArray(env, value)}; }
    jvalue operator()(const TextRows& value) const {
        return {.l = MakeJavaArray(env, "java/lang/Object", value, ToJavaArray)};
    }
    jvalue operator()(const Object& value) const { return {.l = static_cast<jobject>(value.handle.get())}; }
};

// A method that has been found, with its arguments, ready for whichever pair of JNI functions fits its result.
struct PreparedCall {
    JNIEnv* env;
    jclass type;
    jobject target;
    jmethodID method;
    std::vector<jvalue> arguments;

    template <typename OnClass, typename OnObject>
    auto Run(OnClass onClass, OnObject onObject) const {
        return target ? (env->*onObject)(target, method, arguments.data())
                      : (env->*onClass)(type, method, arguments.data());
    }
};

class JniBackend final : public Backend {
public:
    // Keeps the context class loader of the thread that makes the back end, because FindClass on
    // an attached native thread sees only the system's classes. That thread's loader must
    // therefore know the application's classes.
    explicit JniBackend(JavaVM* vm) : m_vm(vm) {
        JNIEnv* env = EnvOfThisThread(vm);
        const LocalFrame frame(env, kOwnReferences);
        jclass threadClass = env->FindClass("java/lang/Thread");
        jobject thread = env->CallStaticObjectMethod(
            threadClass, env->GetStaticMethodID(threadClass, "currentThread", "()Ljava/lang/Thread;"));
        Threw(env);
        jobject loader = env->CallObjectMethod(
            thread, env->GetMethodID(threadClass, "getContextClassLoader", "()Ljava/lang/ClassLoader;"));
        Threw(env);
        m_classLoader = Retain(vm, env, loader);
        m_loadClass = env->GetMethodID(env->FindClass("java/lang/ClassLoader"), "loadClass",
                                       "(Ljava/lang/String;)Ljava/lang/Class;");
    }

    std::optional<Value> Invoke(const Method& method, const Object* target, std::span<const Value> arguments) override {
        JNIEnv* env = EnvOfThisThread(m_vm);
        if (!env) {
            return std::nullopt;
        }
        const LocalFrame frame(env, arguments.size() + kOwnReferences);
        // java::Invoke has already turned away null objects, so a null target here means a static
        // method.
        PreparedCall call{env, LoadClass(env, method.className),
                          target ? static_cast<jobject>(target->handle.get()) : nullptr};
        // Threw comes first, as a class that failed to load leaves no type to test against. A
        // method ID must not be used on an object of an unrelated class.
        if (Threw(env) || (call.target && !env->IsInstanceOf(call.target, call.type))) {
            return std::nullopt;
        }
        const auto find = target ? &JNIEnv::GetMethodID : &JNIEnv::GetStaticMethodID;
        call.method = (env->*find)(call.type, method.name.c_str(), method.signature.c_str());
        if (Threw(env)) {
            return std::nullopt;
        }
        for (const Value& argument : arguments) {
            call.arguments.push_back(std::visit(ToArgument{env}, argument));
        }
        // Takes what follows the parenthesis: "(Ljava/lang/String;)Z" leaves "Z".
        Value result = Run(call, method.signature.substr(method.signature.find(')') + 1));
        // After a throw the returned value means nothing, so it is dropped along with the
        // exception.
        return Threw(env) ? std::nullopt : std::optional(std::move(result));
    }

private:
    static constexpr std::size_t kOwnReferences = 8;

    // loadClass wants dots where FindClass wants slashes: org/morva2dx/cpp/AppActivity becomes
    // org.morva2dx.cpp.AppActivity. A failure stays pending for Invoke to see.
    jclass LoadClass(JNIEnv* env, std::string name) const {
        if (!m_classLoader) {
            return env->FindClass(name.c_str());
        }
        std::ranges::replace(name, '/', '.');
        return static_cast<jclass>(
            env->CallObjectMethod(static_cast<jobject>(m_classLoader.get()), m_loadClass, ToJavaString(env, name)));
    }

    [[nodiscard]] Value Run(const PreparedCall& call, const std::string& resultType) const {
        switch (resultType.front()) {
            case 'V':
                call.Run(&JNIEnv::CallStaticVoidMethodA, &JNIEnv::CallVoidMethodA);
                return {};
            case 'Z':
                // The comparison makes a real bool; a jboolean is an unsigned char, which is no
                // alternative of Value.
                return call.Run(&JNIEnv::CallStaticBooleanMethodA, &JNIEnv::CallBooleanMethodA) != JNI_FALSE;
            case 'I':
                return call.Run(&JNIEnv::CallStaticIntMethodA, &JNIEnv::CallIntMethodA);
            case 'J':
                return call.Run(&JNIEnv::CallStaticLongMethodA, &JNIEnv::CallLongMethodA);
            case 'F':
                return call.Run(&JNIEnv::CallStaticFloatMethodA, &JNIEnv::CallFloatMethodA);
            case 'D':
                return call.Run(&JNIEnv::CallStaticDoubleMethodA, &JNIEnv::CallDoubleMethodA);
            default:
                return FromReference(call.env, call.Run(&JNIEnv::CallStaticObjectMethodA, &JNIEnv::CallObjectMethodA),
                                     resultType);
        }
    }

    Value FromReference(JNIEnv* env, jobject object, const std::string& type) const {
        // The conversions below make JNI calls, which a pending exception forbids. It is not
        // cleared here, so that Invoke still finds it.
        if (env->ExceptionCheck()) {
            return {};
        }
        if (type == "Ljava/lang/String;") {
            return ToText(env, static_cast<jstring>(object));
        }
        if (type == "[Ljava/lang/String;") {
            return ToTextArray(env, static_cast<jobjectArray>(object));
        }
        if (type == "[Ljava/lang/Object;") {
            return FromJavaArray(env, static_cast<jobjectArray>(object), TextsIfArray);
        }
        // Strips the L and the semicolon: "Lorg/x/Y;" has 9 characters, and the 7 from index 1 are
        // "org/x/Y". Descriptor puts them back when the object is passed on.
        return Object{type.substr(1, type.size() - 2), Retain(m_vm, env, object)};
    }

    JavaVM* m_vm;
    std::shared_ptr<void> m_classLoader;
    jmethodID m_loadClass = nullptr;
};

}  // namespace

std::shared_ptr<Backend> MakeJniBackend(JavaVM* vm) {
    return std::make_shared<JniBackend>(vm);
}

std::string ToText(JNIEnv* env, jstring text) {
    if (!text) {
        return {};
    }
    // Reads UTF-16 units and converts them, because JNI's own UTF functions give modified UTF-8. A
    // character beyond U+FFFF is two units here and becomes four bytes, where the modified form
    // has six.
    std::vector<jchar> units(env->GetStringLength(text));
    env->GetStringRegion(text, 0, static_cast<jsize>(units.size()), units.data());
    return utf_to_utf<char>(std::u16string(units.begin(), units.end()));
}

TextArray ToTextArray(JNIEnv* env, jobjectArray texts) {
    return FromJavaArray(env, texts, TextIfString);
}

jstring ToJavaString(JNIEnv* env, std::string_view text) {
    const std::u16string units = utf_to_utf<char16_t>(text.data(), text.data() + text.size());
    // The length is passed along, so the text needs no terminator and may contain zero characters.
    return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

jobjectArray ToJavaArray(JNIEnv* env, const TextArray& texts) {
    return MakeJavaArray(env, "java/lang/String", texts, ToJavaString);
}

}  // namespace java
