/*
 * Loads libcurl at run time and fills a table of function pointers, once per process. get() keeps
 * the result of load() in a static local, so calls made at the same time wait for one attempt, and
 * a failure is remembered rather than tried again. gWhy is written only during that attempt, and
 * why() calls get() first so that the reason is there to read.
 */
#include "cloud/CurlLibrary.h"

#include <dlfcn.h>

#include <string>

namespace {

std::string gWhy;

template <class F>
bool bind(void* lib, const char* name, F& slot) {
    slot = reinterpret_cast<F>(dlsym(lib, name));
    if (!slot) gWhy = std::string("libcurl has no ") + name;
    return slot != nullptr;
}

const CurlLibrary* load() {
    // The soname the development package links against; Debian's libcurl4 (OpenSSL) provides it.
    void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        // Reading dlerror() also clears it, so the message is fetched once and kept.
        const char* e = dlerror();
        gWhy = std::string("libcurl cannot be loaded: ") + (e ? e : "not found");
        return nullptr;
    }
    static CurlLibrary c;
    CURLcode (*globalInit)(long) = nullptr;
    // The chain stops at the first function that is missing, so gWhy names that one.
    const bool ok = bind(lib, "curl_global_init", globalInit) && bind(lib, "curl_easy_init", c.easy_init) &&
                    bind(lib, "curl_easy_cleanup", c.easy_cleanup) && bind(lib, "curl_easy_reset", c.easy_reset) &&
                    bind(lib, "curl_easy_setopt", c.easy_setopt) && bind(lib, "curl_easy_perform", c.easy_perform) &&
                    bind(lib, "curl_easy_getinfo", c.easy_getinfo) &&
                    bind(lib, "curl_easy_strerror", c.easy_strerror) &&
                    bind(lib, "curl_easy_escape", c.easy_escape) && bind(lib, "curl_free", c.free) &&
                    bind(lib, "curl_slist_append", c.slist_append) &&
                    bind(lib, "curl_slist_free_all", c.slist_free_all);
    if (!ok) return nullptr;  // kept loaded: a library without these is not one to unload halfway
    // Has to succeed before the table is handed out, since libcurl wants its global set-up done
    // before its other functions are used.
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        gWhy = "libcurl cannot start";
        return nullptr;
    }
    return &c;
}

}  // namespace

const CurlLibrary* CurlLibrary::get() {
    static const CurlLibrary* c = load();
    return c;
}

const char* CurlLibrary::why() {
    get();
    return gWhy.c_str();
}
