#pragma once
#include <curl/curl.h>

// libcurl, loaded the first time a networked cloud client sends something rather than with the
// program: it brings a score of libraries of its own (TLS, Kerberos, LDAP, SSH, HTTP/2), whose
// loading and linking cost every start about 10 ms, while most runs never talk to a server (the
// embedded service, the headless driver) and the one that does sends its first request well after
// the window is up. Only the functions the client calls.
class CurlLibrary {
public:
    // The library, set up once (curl_global_init); nullptr, with the reason in why(), when it is not
    // installed. Thread-safe; the first call does the loading, so make it off the frame thread.
    static const CurlLibrary* get();
    static const char* why();

    CURL* (*easy_init)();
    void (*easy_cleanup)(CURL*);
    void (*easy_reset)(CURL*);
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    CURLcode (*easy_perform)(CURL*);
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
    const char* (*easy_strerror)(CURLcode);
    char* (*easy_escape)(CURL*, const char*, int);
    void (*free)(void*);
    curl_slist* (*slist_append)(curl_slist*, const char*);
    void (*slist_free_all)(curl_slist*);
};
