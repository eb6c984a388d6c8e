// The load frame: a save holding any mix of the keys the game reads, each of any type and value,
// starts the game with every value it read in range.
#include <sqlite3.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/DateTime.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Process.h"
#include "engine/Store.h"
#include "engine/Utf8.h"
#include "state/Main.h"
#include "state/SafeRead.h"

namespace {

// The order is part of the input format: the fuzz body picks a key by its index modulo the list's
// size (14 + 20 + 20 + 5 + 32 = 91), so moving or adding a key changes what a kept input means.
std::vector<std::string> keys() {
    std::vector<std::string> k = {"begin",  "tutnum",   "myname",   "gift0", "gift1", "user_point_0", "user_point_1",
                                  "uclass", "game_col", "game_ver", "last",  "log",   "week",         "search"};
    for (int i = 1; i <= 20; ++i) k.push_back("neko_have_" + std::to_string(i));
    for (int i = 1; i <= 20; ++i) k.push_back("neko_rem_" + std::to_string(i));
    for (int i = 1; i <= 5; ++i) k.push_back("user_card_" + std::to_string(i));
    for (int s = 1; s <= 4; ++s) {
        k.push_back("enemy" + std::to_string(s));
        k.push_back("enemyp1" + std::to_string(s));
        k.push_back("enemyp2" + std::to_string(s));
        // The number comes before the slot: n = 3, s = 2 gives "enemynum32".
        for (int n = 1; n <= 5; ++n) k.push_back("enemynum" + std::to_string(n) + std::to_string(s));
    }
    return k;
}

// Aborts rather than using assert, so a broken range stops the fuzzer in builds with NDEBUG too.
void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<std::string> all = keys();
    // The process id keeps fuzzers running side by side out of each other's save.
    static const std::string dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("mofu-fuzz-load-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        return d.string();
    }();
    // The -wal and -shm files go with the database, since SQLite could otherwise apply an old log
    // to the new file. Removing a file that isn't there is no error.
    std::filesystem::remove(dir + "/save.db");
    std::filesystem::remove(dir + "/save.db-wal");
    std::filesystem::remove(dir + "/save.db-shm");
    eng::Process::fresh();
    eng::Engine::unregisterAll();
    eng::Log::toStderr(false);
    // A fixed clock makes an input give the same result on whatever day it is replayed.
    eng::Clock::setFixed(eng::DateTime{2026, 12, 22, 10, 0, 0});
    eng::Store::open(dir);
    eng::Store::setInt("tutnum", 108);
    eng::Store::setString("begin", "2026/11/01");
    eng::Store::commitFrame();
    {
        // A second connection writes behind the store, so that blobs, nulls and malformed text can
        // land under keys the game expects to be numbers or names.
        sqlite3* raw = nullptr;
        sqlite3_open((dir + "/save.db").c_str(), &raw);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw, "INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)", -1, &st, nullptr);
        // Records of: key index, kind, length, bytes.
        for (std::size_t i = 0; i + 3 <= size;) {
            const std::string& key = all[data[i] % all.size()];
            const int kind = data[i + 1] % 5;
            // The loop's condition keeps size - i - 3 from wrapping below zero. With size 10, i =
            // 0 and a length byte of 200, len is 7 and the next i is 10, which ends the loop.
            const std::size_t len = std::min<std::size_t>(data[i + 2], size - i - 3);
            const std::uint8_t* body = data + i + 3;
            i += 3 + len;
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_STATIC);
            if (kind == 0) {
                std::int64_t v = 0;
                // A short body leaves the remaining bytes zero, and an empty one stores 0.
                std::memcpy(&v, body, std::min<std::size_t>(sizeof v, len));
                sqlite3_bind_int64(st, 2, v);
            } else if (kind == 1) {
                std::int64_t v = 0;
                std::memcpy(&v, body, std::min<std::size_t>(4, len));
                // The cast carries the sign: four bytes of ff are 4294967295 in v on a
                // little-endian machine and are stored as -1.
                sqlite3_bind_int64(st, 2, static_cast<std::int32_t>(v));  // 32-bit values, where the game lives
            } else if (kind == 2) {
                sqlite3_bind_text(st, 2, reinterpret_cast<const char*>(body), static_cast<int>(len), SQLITE_TRANSIENT);
            } else if (kind == 3) {
                sqlite3_bind_blob(st, 2, body, static_cast<int>(len), SQLITE_TRANSIENT);
            } else {
                // Null needs its own bind, because sqlite3_reset keeps the previous record's value
                // bound.
                sqlite3_bind_null(st, 2);
            }
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        // The statement goes first: sqlite3_close refuses to close a connection that still has one
        // open.
        sqlite3_finalize(st);
        sqlite3_close(raw);
    }
    Main::registerHub();
    eng::Engine::create("hub", {})->name = "hub";
    for (int f = 0; f < 3; ++f) eng::Engine::frame();

    const int t = Main::tutnum;
    // Two separate ranges are valid; 8 to 99 lies between them and fails.
    check((t >= 0 && t <= 7) || (t >= 100 && t <= 108));
    const std::string name = Main::myname.value_or("");
    check(eng::Utf8::isValid(name) && eng::Utf8::length(name) <= Main::kNameChars);
    for (int g : {0, 1}) check(Main::gift[g] == 0 || Main::gift[g] == 1);
    check(Main::user_point[0] >= 0 && Main::user_point[0] <= SafeRead::kCounterMax);
    // Unlike the first counter, this one may be negative, down to the same limit.
    check(Main::user_point[1] >= -SafeRead::kCounterMax && Main::user_point[1] <= SafeRead::kCounterMax);
    check(Main::game_col >= 0 && Main::game_col <= SafeRead::kCounterMax);
    check(Main::game_ver >= 0 && Main::game_ver <= SafeRead::kCounterMax);
    for (int id = 1; id <= 20; ++id) check(Main::neko_have[id] >= 0 && Main::neko_have[id] <= 80);
    for (int s = 1; s <= 5; ++s) check(Main::user_card[s] >= 0 && Main::user_card[s] <= 20);
    check(Main::log >= 0 && Main::log <= 5);
    eng::Store::close();
    return 0;
}
