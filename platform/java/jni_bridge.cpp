/*
 * Turns a call with C++ values into a static Java call, and its result back into a Value. `call`
 * gets the thread's JNIEnv, opens a LocalFrame, finds the class and method and converts the
 * arguments with `toJava`; `invoke` then picks the JNI function from the result's type code. An
 * exception on the way ends the call early, and the frame's destructor clears it and frees the
 * local references. Texts cross as byte arrays in both directions.
 */
#include "platform/java/jni_bridge.h"

#include "platform/engine/base/log.h"

namespace java {
namespace {

// A native thread never returns to Java, so nothing else would free its local references.
class LocalFrame {
public:
    explicit LocalFrame(JNIEnv* environment) : env(environment), pushed(env->PushLocalFrame(CAPACITY) == JNI_OK) {}
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;
    ~LocalFrame() {
        // Clears what a failed push, lookup or conversion left pending, which lets `call` return
        // early without cleaning up. A failed push made no frame, so popping then would take one
        // that belongs to the caller.
        env->ExceptionClear();
        if (pushed) env->PopLocalFrame(nullptr);
    }

    explicit operator bool() const { return pushed; }

private:
    // The number of local references the frame reserves room for. A text argument uses four
    // (class, encoding, bytes, string), so seven texts and the target class take 29.
    static constexpr int CAPACITY = 32;

    JNIEnv* env;
    bool pushed;
};

struct ThreadAttachment {
    JavaVM* machine = nullptr;

    ~ThreadAttachment() {
        if (machine) machine->DetachCurrentThread();
    }
};

// Each of these gives null when it leaves an exception pending.

jbyteArray newByteArray(JNIEnv* env, std::span<const uint8_t> bytes) {
    const auto length = static_cast<jsize>(bytes.size());
    jbyteArray array = env->NewByteArray(length);
    if (array && length > 0) env->SetByteArrayRegion(array, 0, length, reinterpret_cast<const jbyte*>(bytes.data()));
    return env->ExceptionCheck() ? nullptr : array;
}

// JNI's own string functions speak a variant of UTF-8 that differs for NUL and beyond U+FFFF, and that must be well
// formed. Texts therefore cross as bytes, and String does the conversion.
jobject newString(JNIEnv* env, const std::string& text) {
    // Each step runs only if the one before succeeded, since few JNI functions may be called while
    // an exception is pending.
    jclass type = env->FindClass("java/lang/String");
    jmethodID constructor = type ? env->GetMethodID(type, "<init>", "([BLjava/lang/String;)V") : nullptr;
    jstring encoding = constructor ? env->NewStringUTF("UTF-8") : nullptr;
    jbyteArray bytes = encoding ? newByteArray(env, ByteArray{text.begin(), text.end()}) : nullptr;
    jobject string = bytes ? env->NewObject(type, constructor, bytes, encoding) : nullptr;
    return env->ExceptionCheck() ? nullptr : string;
}

jobject utf8Bytes(JNIEnv* env, jstring text) {
    // `text` must not be null, which toString checks first.
    jmethodID getBytes = env->GetMethodID(env->GetObjectClass(text), "getBytes", "(Ljava/lang/String;)[B");
    jstring encoding = getBytes ? env->NewStringUTF("UTF-8") : nullptr;
    jobject bytes = encoding ? env->CallObjectMethod(text, getBytes, encoding) : nullptr;
    return env->ExceptionCheck() ? nullptr : bytes;
}

jvalue toJava(JNIEnv* env, const Value& value) {
    jvalue converted{};
    if (const auto* flag = std::get_if<bool>(&value)) converted.z = *flag;
    if (const auto* number = std::get_if<int32_t>(&value)) converted.i = *number;
    if (const auto* text = std::get_if<std::string>(&value)) converted.l = newString(env, *text);
    if (const auto* bytes = std::get_if<ByteArray>(&value)) converted.l = newByteArray(env, *bytes);
    return converted;
}

// The caller checks for an exception. Each answer is built in place, which spares a move that GCC takes for a read of
// uninitialised memory.
std::optional<Value> invoke(JNIEnv* env, jclass type, jmethodID method, std::string_view resultCode,
                            const jvalue* arguments) {
    if (resultCode == typeCode<bool>())
        return std::optional<Value>{std::in_place, env->CallStaticBooleanMethodA(type, method, arguments) != JNI_FALSE};
    if (resultCode == typeCode<int32_t>())
        return std::optional<Value>{std::in_place, env->CallStaticIntMethodA(type, method, arguments)};
    if (resultCode == typeCode<void>()) {
        env->CallStaticVoidMethodA(type, method, arguments);
        return std::optional<Value>{std::in_place};
    }
    const bool givesText = resultCode == typeCode<std::string>();
    // Turned away before the Java method runs, so a call with a result type not handled here has
    // no side effects.
    if (!givesText && resultCode != typeCode<ByteArray>()) return std::nullopt;

    jobject object = env->CallStaticObjectMethodA(type, method, arguments);
    // Must come before toString, whose own frame clears pending exceptions: a method that threw
    // would otherwise look to `call` like one that returned an empty text.
    if (env->ExceptionCheck()) return std::nullopt;
    if (givesText) return std::optional<Value>{std::in_place, toString(env, static_cast<jstring>(object))};
    return std::optional<Value>{std::in_place, toBytes(env, static_cast<jbyteArray>(object))};
}

}  // namespace

void* JniBridge::environment() {
    void* env = nullptr;
    if (machine->GetEnv(&env, JNI_VERSION_1_6) == JNI_OK) return env;

    // As a daemon, so that the machine's shutdown does not wait for a worker of ours.
    if (machine->AttachCurrentThreadAsDaemon(&env, nullptr) != JNI_OK) return nullptr;
    // Reached only after attaching here, so a thread that the machine already knew is not detached
    // by this. Later calls on the thread get their environment from GetEnv, and the destructor
    // runs when the thread ends.
    thread_local ThreadAttachment attachment;
    attachment.machine = machine;
    return env;
}

std::optional<Value> JniBridge::call(std::string_view className, std::string_view method, std::string_view signature,
                                     std::span<const Value> arguments) {
    auto* env = static_cast<JNIEnv*>(environment());
    if (!env) return std::nullopt;
    const LocalFrame frame{env};
    if (!frame) return std::nullopt;

    const std::string name{method};
    jclass type = env->FindClass(slashForm(className).c_str());
    jmethodID found = type ? env->GetStaticMethodID(type, name.c_str(), std::string{signature}.c_str()) : nullptr;
    // An unknown class or method gives nothing and logs nothing; the frame clears the error that
    // the lookup raised.
    if (!found) return std::nullopt;

    std::vector<jvalue> converted;
    for (const Value& argument : arguments) {
        converted.push_back(toJava(env, argument));
        if (env->ExceptionCheck()) return std::nullopt;
    }
    // The result code is what follows the `)`: in `(I)Z` that is at index 2, so the code is `Z`.
    std::optional<Value> result = invoke(env, type, found, signature.substr(signature.find(')') + 1), converted.data());
    // After a throw, an int or bool result has no meaning, so this check decides and not `result`.
    if (!env->ExceptionCheck()) return result;
    engine::logError("java", std::string{className} + '.' + name + " threw an exception");
    return std::nullopt;
}

std::string toString(JNIEnv* env, jstring text) {
    // A conversion that fails gives an empty text, and its exception is cleared here.
    const LocalFrame frame{env};
    if (!frame || !text) return {};
    const ByteArray bytes = toBytes(env, static_cast<jbyteArray>(utf8Bytes(env, text)));
    return {bytes.begin(), bytes.end()};
}

ByteArray toBytes(JNIEnv* env, jbyteArray array) {
    const jsize length = array ? env->GetArrayLength(array) : 0;
    if (length == 0) return {};
    ByteArray bytes(length);
    env->GetByteArrayRegion(array, 0, length, reinterpret_cast<jbyte*>(bytes.data()));
    return env->ExceptionCheck() ? ByteArray{} : bytes;
}

}  // namespace java
