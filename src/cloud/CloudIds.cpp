/*
 * Turns a user name into a fixed-length SHA-256 key and recognizes text of that form.
 */
#include "cloud/CloudIds.h"

#include <nettle/sha2.h>

std::string CloudIds::rankKey(const std::string& userName) {
    // The prefix is hashed too, so changing it changes the key of every user.
    const std::string input = "mofu/rank00/01id:" + userName;
    std::uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_ctx ctx;
    sha256_init(&ctx);
    sha256_update(&ctx, input.size(), reinterpret_cast<const std::uint8_t*>(input.data()));
    sha256_digest(&ctx, sizeof digest, digest);
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(sizeof digest * 2);
    for (std::size_t i = 0; i < sizeof digest; ++i) {
        // High half first: byte 0xa7 becomes "a7", and 32 bytes give 64 characters.
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 15]);
    }
    return out;
}

// Checks the form only, not that a user with this key exists; uppercase digits fail.
bool CloudIds::isRankKey(const std::string& text) {
    if (text.size() != 64) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}
