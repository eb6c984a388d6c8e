/*
 * Binds libcurl's functions into one static table the first time get() is called, and keeps either
 * that table or the reason it cannot be used for the rest of the run.
 */
#include "cloud/CurlLibrary.h"

#include <string>

namespace {

std::string gWhy;

const CurlLibrary* load() {
    static CurlLibrary table;
    [[maybe_unused]] const char* library = "libcurl";
    // The soname the development package links against; Debian's libcurl4 (OpenSSL) provides it.
    const bool ok = eng::LibraryLoader::load("libcurl.so.4", library, gWhy,
                                             [&]([[maybe_unused]] void* lib, [[maybe_unused]] std::string& why) {
                                                 MOFU_CURL_LIBRARY(MOFU_LIBRARY_BIND)
                                                 return true;
                                             });
    if (!ok) return nullptr;
    if (table.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        gWhy = "libcurl cannot start";
        return nullptr;
    }
    return &table;
}

}  // namespace

const CurlLibrary* CurlLibrary::get() {
    static const CurlLibrary* c = load();
    return c;
}

// Calls get() first, so that the load has settled gWhy before it is read.
const char* CurlLibrary::why() {
    get();
    return gWhy.c_str();
}
