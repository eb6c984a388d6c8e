// The store's value reading: a stored value of any type and any bytes reads as an int or as valid,
// bounded text, never more.
#include <sqlite3.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "engine/Utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("mofu-fuzz-store-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        eng::Log::toStderr(false);
        eng::Store::open(d.string());
        eng::Store::setInt("k", 0);
        eng::Store::commitFrame();
        eng::Store::sync();  // the row is in the file before anything writes it behind the store's back
        return d.string();
    }();
    static sqlite3* raw = [] {
        sqlite3* db = nullptr;
        sqlite3_open((dir + "/save.db").c_str(), &db);
        return db;
    }();
    if (size < 1) return 0;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw, "UPDATE kv SET value = ?1 WHERE key = 'k'", -1, &st, nullptr);
    const std::uint8_t kind = data[0] % 5;
    const void* body = data + 1;
    const int n = static_cast<int>(size - 1);
    if (kind == 0) {
        std::int64_t v = 0;
        std::memcpy(&v, body, std::min<std::size_t>(sizeof v, size - 1));
        sqlite3_bind_int64(st, 1, v);
    } else if (kind == 1) {
        double v = 0;
        std::memcpy(&v, body, std::min<std::size_t>(sizeof v, size - 1));
        sqlite3_bind_double(st, 1, v);
    } else if (kind == 2) {
        sqlite3_bind_text(st, 1, static_cast<const char*>(body), n, SQLITE_TRANSIENT);
    } else if (kind == 3) {
        sqlite3_bind_blob(st, 1, body, n, SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_null(st, 1);
    }
    sqlite3_step(st);
    sqlite3_finalize(st);
    // The store's own thread notices a write made behind its back (the store remembers what it read
    // and wrote so far) and the next read takes it in; sync() has it look at once.
    eng::Store::commitFrame();
    eng::Store::sync();

    const auto i = eng::Store::findInt("k");
    if (i && kind != 0) std::abort();
    (void)eng::Store::getInt("k");
    const std::string s = eng::Store::getString("k");
    if (!eng::Utf8::isValid(s) || eng::Utf8::length(s) > eng::Store::kMaxStringChars) std::abort();
    if (!s.empty() && kind != 2) std::abort();
    return 0;
}
