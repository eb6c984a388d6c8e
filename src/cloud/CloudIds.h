#pragma once
#include <string>

// What a ranking record's "01id" holds. The account's user name is the device id, and with one
// password for every account a device id is the key to its account, so ranking records (readable
// by everyone) carry only this one-way form of it. Every backend stores and matches "01id" in this
// form, so the game keeps writing and asking for the user name.
class CloudIds {
public:
    // Lowercase hex SHA-256 of a fixed prefix and the user name: 64 characters.
    static std::string rankKey(const std::string& userName);
    static bool isRankKey(const std::string& text);
};
