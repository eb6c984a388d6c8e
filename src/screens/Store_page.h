#pragma once
#include <string>

// Build setting: the game's page in the app store, opened by the update and communication-error
// dialogs. The address is the store's app-details page with the game's package id.
class Store_page {
public:
    static std::string base;     // app-details page of the store
    static std::string package;  // the game's package identifier
    static std::string url();    // base + "?id=" + package
};
