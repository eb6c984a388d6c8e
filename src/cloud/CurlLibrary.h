#pragma once
#include <curl/curl.h>

#include "engine/LibraryLoader.h"

// libcurl, loaded the first time a networked cloud client sends something rather than with the
// program: it brings a score of libraries of its own (TLS, Kerberos, LDAP, SSH, HTTP/2), whose
// loading and linking every start would pay, while most runs never talk to a server (the
// embedded service, the headless driver) and the one that does sends its first request well after
// the window is up. Only the functions the client calls.
#define MOFU_CURL_LIBRARY(X)             \
    X(global_init, curl_global_init)     \
    X(easy_init, curl_easy_init)         \
    X(easy_cleanup, curl_easy_cleanup)   \
    X(easy_reset, curl_easy_reset)       \
    X(easy_setopt, curl_easy_setopt)     \
    X(easy_perform, curl_easy_perform)   \
    X(easy_getinfo, curl_easy_getinfo)   \
    X(easy_strerror, curl_easy_strerror) \
    X(easy_escape, curl_easy_escape)     \
    X(free, curl_free)                   \
    X(slist_append, curl_slist_append)   \
    X(slist_free_all, curl_slist_free_all)

class CurlLibrary {
public:
    // The library, set up once (curl_global_init); nullptr, with the reason in why(), when it is not
    // installed. Thread-safe; the first call does the loading, so make it off the frame thread.
    static const CurlLibrary* get();
    static const char* why();

    MOFU_CURL_LIBRARY(MOFU_LIBRARY_SLOT)
};
