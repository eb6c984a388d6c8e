// Every key the game reads, damaged one at a time (each wrong type and each extreme value): the game
// starts, every value it reads lands in its range, and nothing else in the save changes.
#include <sqlite3.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Process.h"
#include "engine/Utf8.h"
#include "state/SafeRead.h"
#include "support/StateFixture.h"

using eng::Store;

namespace {

using Rows = std::map<std::string, std::string>;  // key -> type and value, as SQLite holds them

class DamagedStore : public StateFixture {
protected:
    sqlite3* raw() {
        if (!raw_) {
            sqlite3_open((dir + "/save.db").c_str(), &raw_);
            sqlite3_busy_timeout(raw_, 5000);  // the store's checkpoint thread may hold a lock a moment
        }
        return raw_;
    }
    void TearDown() override {
        sqlite3_close(raw_);
        StateFixture::TearDown();
    }

    void rawExec(const std::string& sql) {
        if (eng::Store::isOpen()) eng::Store::sync();
        char* err = nullptr;
        const int rc = sqlite3_exec(raw(), sql.c_str(), nullptr, nullptr, &err);
        ASSERT_EQ(rc, SQLITE_OK) << (err ? err : "") << " in " << sql;
    }

    Rows rows() {
        Rows out;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw(), "SELECT key, typeof(value) || ':' || quote(value) FROM kv", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            out[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = reinterpret_cast<const char*>(
                sqlite3_column_text(st, 1));
        sqlite3_finalize(st);
        return out;
    }

    // A player of some weeks, last seen yesterday, with this hour's plays and opponents drawn.
    static void goodSave() {
        Store::setString("begin", "2026/11/01");
        Store::setInt("tutnum", 108);
        Store::setString("myname", "もふ太");
        Store::setInt("gift0", 1);
        Store::setInt("gift1", 0);
        Store::setInt("user_point_0", 120);
        Store::setInt("user_point_1", -15);
        Store::setInt("uclass", 12);
        Store::setInt("game_col", 12);
        Store::setInt("game_ver", 3);
        for (int id = 1; id <= 20; ++id) Store::setInt("neko_have_" + std::to_string(id), id % 4);
        for (int slot = 1; slot <= 5; ++slot) Store::setInt("user_card_" + std::to_string(slot), slot + 10);
        Store::setString("last", "2026/12/21");
        Store::setInt("log", 2);
        Store::setString("week", "2026/12/21");
        Store::setString("search", "2026/12/22-10");
        for (int id = 1; id <= 20; ++id) Store::setInt("neko_rem_" + std::to_string(id), 5);
        for (int s = 1; s <= 4; ++s) {
            Store::setString("enemy" + std::to_string(s), "あいて" + std::to_string(s));
            for (int k = 1; k <= 5; ++k) Store::setInt("enemynum" + std::to_string(k) + std::to_string(s), k + s);
            Store::setInt("enemyp1" + std::to_string(s), 40);
            Store::setInt("enemyp2" + std::to_string(s), 20);
        }
        Store::commitFrame();
    }

    // Starts the game on the save as it is and plays past its first flush; returns the save after.
    Rows start() {
        // A new process on the same folder, as the player starting the game again.
        eng::Process::fresh();
        eng::Log::toStderr(false);
        eng::Random::seed(1);
        setClock("2026/12/22 10:00:00");
        Store::open(dir);
        EmbeddedCloud::Options o;
        o.path = dir + "/cloud.db";
        o.hashIterations = 1000;
        Cloud::install(std::make_unique<EmbeddedCloud>(o));
        makeHub();
        frames(102);
        Store::commitFrame();
        return rows();
    }

    sqlite3* raw_ = nullptr;
};

void expectInRange() {
    auto in = [](int v, int lo, int hi, const std::string& what) {
        EXPECT_TRUE(v >= lo && v <= hi) << what << " = " << v;
    };
    const int t = Main::tutnum;
    EXPECT_TRUE((t >= 0 && t <= 7) || t >= 100) << "tutnum = " << t;
    const std::string name = Main::myname.value_or("");
    EXPECT_TRUE(eng::Utf8::isValid(name));
    in(static_cast<int>(eng::Utf8::length(name)), 1, static_cast<int>(Main::kNameChars), "name length");
    for (int g : {0, 1}) in(Main::gift[g], 0, 1, "gift");
    in(Main::user_point[0], 0, SafeRead::kCounterMax, "user_point[0]");
    in(Main::user_point[1], -SafeRead::kCounterMax, SafeRead::kCounterMax, "user_point[1]");
    in(Main::uclass, 0, SafeRead::kCounterMax, "uclass");
    in(Main::game_col, 0, SafeRead::kCounterMax, "game_col");
    in(Main::game_ver, 0, SafeRead::kCounterMax, "game_ver");
    for (int id = 1; id <= 20; ++id) {
        in(Main::neko_have[id], 0, 80, "neko_have");
        in(Main::neko_rem[id], 0, 30, "neko_rem");
    }
    for (int slot = 1; slot <= 5; ++slot) in(Main::user_card[slot], 0, 20, "user_card");
    for (int s = 1; s <= 4; ++s) {
        for (int k = 1; k <= 5; ++k) in(Main::enemynum[s][k], 0, 20, "enemynum");
        in(Main::enemyp[s][1], 0, 60, "enemyp win");
        in(Main::enemyp[s][2], 0, 30, "enemyp lose");
        EXPECT_TRUE(eng::Utf8::isValid(Main::enemy[s].value_or("")));
        EXPECT_LE(Main::enemy[s].value_or("").size(), 4 * Store::kMaxStringChars);
    }
    in(Main::log, 1, 5, "log");
    for (const auto* text : {&Main::last, &Main::week, &Main::_week, &Main::search, &Main::begin})
        EXPECT_TRUE(eng::Utf8::isValid(text->value_or("")));
}

TEST_F(DamagedStore, EveryKeyEveryWrongValueKeepsTheRestOfTheSave) {
    goodSave();
    const Rows stored = rows();
    const Rows clean = start();  // what a start does to the undamaged save

    const char* const bad[] = {
        "'5'",
        "'lots'",
        "''",
        "2.5",
        "-0.5",
        "x'00ff'",
        "NULL",
        "-1",
        "-2147483648",
        "2147483647",
        "4294967297",
        "-9223372036854775808",
        "9223372036854775807",
        "CAST(x'80ff41' AS TEXT)",
        "printf('%.*c', 1000000, 'x')",
    };
    for (const auto& [key, value] : stored) {
        for (const char* literal : bad) {
            SCOPED_TRACE(key + " = " + std::string(literal).substr(0, 40));
            rawExec("DELETE FROM kv");
            goodSave();
            rawExec("UPDATE kv SET value = " + std::string(literal) + " WHERE key = '" + key + "'");
            const Rows after = start();
            expectInRange();
            if (key != "tutnum") {
                EXPECT_EQ(Main::tutnum, 108);
            }
            // Every other key as the undamaged start left it. A damaged hour is a new hour: its plays
            // and opponents are drawn again, as at any hour's first start.
            const bool newHour = key == "search";
            // An unreadable last start is a gap, as the calendar counts days: the login days start again.
            // An unreadable week is a new week: the week's points start again.
            const bool gap = key == "last", newWeek = key == "week";
            for (const auto& [k, v] : clean) {
                if (k == key) continue;
                if (newHour && (k.starts_with("neko_rem_") || k.starts_with("enemy"))) continue;
                if (gap && k == "log") continue;
                if (newWeek && k.starts_with("user_point_")) continue;
                auto it = after.find(k);
                ASSERT_NE(it, after.end()) << k << " was erased";
                EXPECT_EQ(it->second, v) << k;
            }
        }
    }
}

// A stored step of exactly 0 is a player who never finished the first step: only that erases.
TEST_F(DamagedStore, OnlyAStoredStepOfZeroErasesTheSave) {
    goodSave();
    rawExec("UPDATE kv SET value = 0 WHERE key = 'tutnum'");
    start();
    EXPECT_EQ(Main::tutnum, 0);
    EXPECT_EQ(Main::game_col, 0);
    EXPECT_FALSE(Store::hasKey("neko_have_1"));
}

}  // namespace
