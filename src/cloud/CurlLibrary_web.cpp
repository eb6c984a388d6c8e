#include "cloud/CurlLibrary.h"

// A browser has no libcurl: the cloud server is reached through the page's fetch instead.
const CurlLibrary* CurlLibrary::get() { return nullptr; }

const char* CurlLibrary::why() { return "a browser reaches the server through fetch, not libcurl"; }
