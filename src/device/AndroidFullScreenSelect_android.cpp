// The Android window's flags through JNI. Built only for Android (CMake leaves this file out of the
// desktop build): it needs SDL's Android bridge and the Java class android/UiAction.java in the app.
#if defined(__ANDROID__)
#include <SDL_system.h>
#include <jni.h>

#include <cstdint>
#include <functional>
#include <utility>

#include "device/AndroidFullScreenSelect.h"

namespace {
// The UI thread calls back into native code through net.mofumofu.collect.UiAction.run(), which hands
// back the pointer it was made with.
// SDL's thread finds only system classes with FindClass: the app's class comes from the activity's loader.
jclass actionClass(JNIEnv* env, jobject activity) {
    jclass actCls = env->GetObjectClass(activity);
    jmethodID getLoader = env->GetMethodID(actCls, "getClassLoader", "()Ljava/lang/ClassLoader;");
    jobject loader = getLoader ? env->CallObjectMethod(activity, getLoader) : nullptr;
    jclass found = nullptr;
    if (loader) {
        jclass loaderCls = env->GetObjectClass(loader);
        jmethodID loadClass = env->GetMethodID(loaderCls, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
        jstring name = env->NewStringUTF("net.mofumofu.collect.UiAction");
        if (loadClass && name) found = static_cast<jclass>(env->CallObjectMethod(loader, loadClass, name));
        if (name) env->DeleteLocalRef(name);
        env->DeleteLocalRef(loaderCls);
        env->DeleteLocalRef(loader);
    }
    env->DeleteLocalRef(actCls);
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        found = nullptr;
    }
    return found;
}
}  // namespace

extern "C" JNIEXPORT void JNICALL Java_net_mofumofu_collect_UiAction_nativeRun(JNIEnv*, jclass, jlong ptr) {
    auto* action = reinterpret_cast<std::function<void()>*>(static_cast<std::intptr_t>(ptr));
    if (!action) return;
    (*action)();
    delete action;
}

void AndroidFullScreenSelect::RunOnAndroidUiThread(std::function<void()> action) {
    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
    if (!env || !activity) return;
    jclass cls = actionClass(env, activity);
    jmethodID make = cls ? env->GetMethodID(cls, "<init>", "(J)V") : nullptr;
    jclass actCls = env->GetObjectClass(activity);
    jmethodID run = env->GetMethodID(actCls, "runOnUiThread", "(Ljava/lang/Runnable;)V");
    if (make && run) {
        auto* heap = new std::function<void()>(std::move(action));
        jobject runnable = env->NewObject(cls, make, static_cast<jlong>(reinterpret_cast<std::intptr_t>(heap)));
        if (runnable) {
            env->CallVoidMethod(activity, run, runnable);
            env->DeleteLocalRef(runnable);
        } else {
            delete heap;
        }
    }
    if (env->ExceptionCheck()) env->ExceptionClear();
    env->DeleteLocalRef(actCls);
    if (cls) env->DeleteLocalRef(cls);
    env->DeleteLocalRef(activity);
}

void AndroidFullScreenSelect::SetFlagsInThread() {
    // Runs on the UI thread, which has its own JNI environment.
    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
    if (!env || !activity) return;
    jclass actCls = env->GetObjectClass(activity);
    jmethodID getWindow = env->GetMethodID(actCls, "getWindow", "()Landroid/view/Window;");
    jobject window = getWindow ? env->CallObjectMethod(activity, getWindow) : nullptr;
    if (window) {
        jclass winCls = env->GetObjectClass(window);
        jmethodID setFlags = env->GetMethodID(winCls, "setFlags", "(II)V");
        if (setFlags) env->CallVoidMethod(window, setFlags, static_cast<jint>(flagValue), static_cast<jint>(-1));
        env->DeleteLocalRef(winCls);
        env->DeleteLocalRef(window);
    }
    if (env->ExceptionCheck()) env->ExceptionClear();
    env->DeleteLocalRef(actCls);
    env->DeleteLocalRef(activity);
}
#endif
