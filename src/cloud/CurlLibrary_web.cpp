#include "cloud/CurlLibrary.h"

#include <emscripten/fetch.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// A browser has no libcurl: the few calls the cloud client makes are answered by the browser's own
// fetch. The client sends from a thread of its own, where a fetch may wait for its answer (a page's
// thread may not), so each request is one synchronous fetch, off the frame as on the desktop.
namespace {

struct Easy {
    std::string url, method = "GET", payload;
    std::vector<std::string> headers;
    size_t (*write)(char*, size_t, size_t, void*) = nullptr;
    void* writeData = nullptr;
    long timeoutMs = 0;
    long status = 0;
};

CURLcode globalInit(long) { return CURLE_OK; }

CURL* easyInit() { return new Easy; }

void easyCleanup(CURL* c) { delete static_cast<Easy*>(c); }

void easyReset(CURL* c) { *static_cast<Easy*>(c) = Easy{}; }

CURLcode easySetopt(CURL* c, CURLoption opt, ...) {
    auto* e = static_cast<Easy*>(c);
    va_list ap;
    va_start(ap, opt);
    switch (opt) {
    case CURLOPT_URL: e->url = va_arg(ap, const char*); break;
    case CURLOPT_CUSTOMREQUEST: e->method = va_arg(ap, const char*); break;
    case CURLOPT_HTTPGET: e->method = "GET"; break;
    case CURLOPT_POSTFIELDS: e->payload = va_arg(ap, const char*); break;
    case CURLOPT_HTTPHEADER:
        e->headers.clear();
        for (auto* h = va_arg(ap, curl_slist*); h; h = h->next) e->headers.emplace_back(h->data);
        break;
    case CURLOPT_WRITEFUNCTION: e->write = va_arg(ap, size_t(*)(char*, size_t, size_t, void*)); break;
    case CURLOPT_WRITEDATA: e->writeData = va_arg(ap, void*); break;
    case CURLOPT_TIMEOUT_MS: e->timeoutMs = va_arg(ap, long); break;
    default:  // what only a socket of its own needs (progress, signals, protocols, connect time)
        break;
    }
    va_end(ap);
    return CURLE_OK;
}

CURLcode easyPerform(CURL* c) {
    auto* e = static_cast<Easy*>(c);
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, e->method.c_str(), sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_SYNCHRONOUS | EMSCRIPTEN_FETCH_REPLACE;
    attr.timeoutMSecs = static_cast<unsigned long>(e->timeoutMs > 0 ? e->timeoutMs : 0);
    // "Name: value" lines as the name, value pairs fetch takes; an empty value ("Expect:") is
    // curl's way of not sending the header at all.
    std::vector<std::string> parts;
    for (const std::string& h : e->headers) {
        const auto colon = h.find(':');
        if (colon == std::string::npos) continue;
        std::string value = h.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        if (value.empty()) continue;
        parts.push_back(h.substr(0, colon));
        parts.push_back(value);
    }
    std::vector<const char*> pairs;
    for (const std::string& p : parts) pairs.push_back(p.c_str());
    pairs.push_back(nullptr);
    attr.requestHeaders = pairs.data();
    if (!e->payload.empty()) {
        attr.requestData = e->payload.data();
        attr.requestDataSize = e->payload.size();
    }
    emscripten_fetch_t* f = emscripten_fetch(&attr, e->url.c_str());
    if (!f) return CURLE_COULDNT_CONNECT;
    e->status = f->status;
    // No status at all: the request never reached a server that answers it (offline, refused, CORS).
    const CURLcode rc = f->status == 0 ? CURLE_COULDNT_CONNECT : CURLE_OK;
    if (rc == CURLE_OK && e->write && f->numBytes > 0)
        e->write(const_cast<char*>(f->data), 1, static_cast<size_t>(f->numBytes), e->writeData);
    emscripten_fetch_close(f);
    return rc;
}

CURLcode easyGetinfo(CURL* c, CURLINFO info, ...) {
    va_list ap;
    va_start(ap, info);
    if (info == CURLINFO_RESPONSE_CODE) *va_arg(ap, long*) = static_cast<Easy*>(c)->status;
    va_end(ap);
    return CURLE_OK;
}

const char* easyStrerror(CURLcode rc) { return rc == CURLE_OK ? "no error" : "the browser could not reach the server"; }

char* easyEscape(CURL*, const char* s, int n) {
    static const char hex[] = "0123456789ABCDEF";
    const size_t len = n > 0 ? static_cast<size_t>(n) : std::strlen(s);
    std::string out;
    for (size_t i = 0; i < len; ++i) {
        const auto ch = static_cast<unsigned char>(s[i]);
        if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-' ||
            ch == '.' || ch == '_' || ch == '~') {
            out += static_cast<char>(ch);
        } else {
            out += '%';
            out += hex[ch >> 4];
            out += hex[ch & 15];
        }
    }
    return strdup(out.c_str());
}

void curlFree(void* p) { std::free(p); }

curl_slist* slistAppend(curl_slist* list, const char* s) {
    auto* item = static_cast<curl_slist*>(std::malloc(sizeof(curl_slist)));
    item->data = strdup(s);
    item->next = nullptr;
    if (!list) return item;
    curl_slist* last = list;
    while (last->next) last = last->next;
    last->next = item;
    return list;
}

void slistFreeAll(curl_slist* list) {
    while (list) {
        curl_slist* next = list->next;
        std::free(list->data);
        std::free(list);
        list = next;
    }
}

}  // namespace

const CurlLibrary* CurlLibrary::get() {
    static const CurlLibrary table = [] {
        CurlLibrary t;
        t.global_init = globalInit;
        t.easy_init = easyInit;
        t.easy_cleanup = easyCleanup;
        t.easy_reset = easyReset;
        t.easy_setopt = easySetopt;
        t.easy_perform = easyPerform;
        t.easy_getinfo = easyGetinfo;
        t.easy_strerror = easyStrerror;
        t.easy_escape = easyEscape;
        t.free = curlFree;
        t.slist_append = slistAppend;
        t.slist_free_all = slistFreeAll;
        return t;
    }();
    return &table;
}

const char* CurlLibrary::why() { return ""; }
