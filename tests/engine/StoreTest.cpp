// The save store: typed values, per-frame transactions, surviving a kill, and setting aside saves
// it cannot read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/DateTime.h"
#include "engine/Device.h"
#include "engine/FrameLog.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "support/FreshProcess.h"
#include "support/TestDir.h"

namespace fs = std::filesystem;
using eng::Store;

namespace {

// Binary mode matters because these bytes are compared one for one with what a test planted. A
// file that cannot be opened gives an empty string, not an error.
std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file. The string's own length decides how much is written, so NUL bytes
// inside it reach the disk too.
void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs SQL on a file through a connection of its own, as another process would see it.
void rawExec(const fs::path& file, const std::string& sql) {
    // sqlite3_open creates a missing file, which the broken-save cases use to build a database
    // from nothing. The ASSERT macros return from the function they stand in, so this helper has
    // to be void, and a failure here ends the helper but not the test that called it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 5000);  // the store's own thread may be writing at that moment
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    // The message is copied before its buffer is freed, and the connection is closed before the
    // assertion, so a failing statement does not leave the file open behind it.
    const std::string msg = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << msg;
}

// Counts the rows that have reached the database file, as a separate connection sees them. The
// result -1 means the file could not be opened or has no kv table, which keeps that apart from 0,
// an empty but usable table.
int rawRowCount(const fs::path& file) {
    sqlite3* db = nullptr;
    // Read-only, so that counting cannot create a database where there was none.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return -1;
    sqlite3_stmt* q = nullptr;
    int n = -1;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM kv", -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW)
        n = sqlite3_column_int(q, 0);
    // The statement has to be finalized before the close, since SQLite refuses to close a
    // connection that still has one. Finalizing a null statement does nothing, which covers a
    // failed prepare.
    sqlite3_finalize(q);
    sqlite3_close(db);
    return n;
}

class StoreTest : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        dir = tmp_.str();
        file = fs::path(dir) / Store::kFileName;
    }
    void reopen() {
        Store::close();
        Store::open(dir);
    }
    std::vector<fs::path> brokenFiles() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().starts_with("save.db.broken-") &&
                !e.path().filename().string().ends_with("-wal"))
                out.push_back(e.path());
        std::sort(out.begin(), out.end());
        return out;
    }

    TestDir tmp_{"store"};
    std::string dir;
    fs::path file;
};

// ---- values ---------------------------------------------------------------------------------------

struct ValueCase {
    // Becomes the last part of the test's name, where gtest accepts letters, digits and
    // underscores.
    const char* name;
    // Decides which setter runs, and so which of i and s is used; with none, nothing is written
    // and the key stays missing.
    enum { none, integer, text } kind;
    int i;
    const char* s;
    // What getInt must return even when the key holds text: a read of the wrong type gives 0 here,
    // and an empty string from getString.
    int wantInt;
    const char* wantString;
    // Tells a stored 0 or empty string from a missing key, since the two getters return the same
    // for both.
    bool wantKey;
};

class StoreValueTest : public StoreTest, public ::testing::WithParamInterface<ValueCase> {};

// Holds the same expectations against a value still pending in the frame and against the one read
// back from the file, so a caller cannot notice when a commit happens.
TEST_P(StoreValueTest, ReadsBackByTypeBeforeAndAfterReopen) {
    const ValueCase& c = GetParam();
    Store::open(dir);
    if (c.kind == ValueCase::integer) Store::setInt("k", c.i);
    if (c.kind == ValueCase::text) Store::setString("k", c.s);
    // The first pass reads before any commit. The commit and reopen at its end are what make the
    // second pass read from disk.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "pending in this frame" : "after commit and reopen");
        EXPECT_EQ(Store::getInt("k"), c.wantInt);
        EXPECT_EQ(Store::getString("k"), c.wantString);
        EXPECT_EQ(Store::hasKey("k"), c.wantKey);
        EXPECT_FALSE(Store::hasKey("other"));
        Store::commitFrame();
        reopen();
    }
}

INSTANTIATE_TEST_SUITE_P(Values, StoreValueTest,
                         ::testing::Values(ValueCase{"missing", ValueCase::none, 0, "", 0, "", false},
                                           ValueCase{"positive", ValueCase::integer, 42, "", 42, "", true},
                                           ValueCase{"zero_is_still_a_key", ValueCase::integer, 0, "", 0, "", true},
                                           ValueCase{"int_min", ValueCase::integer, INT_MIN, "", INT_MIN, "", true},
                                           ValueCase{"int_max", ValueCase::integer, INT_MAX, "", INT_MAX, "", true},
                                           ValueCase{"digits_stay_a_string", ValueCase::text, 0, "123", 0, "123", true},
                                           ValueCase{"empty_string_is_a_key", ValueCase::text, 0, "", 0, "", true},
                                           ValueCase{"ascii", ValueCase::text, 0, "mofu", 0, "mofu", true}),
                         [](const auto& c) { return std::string(c.param.name); });

// A key has one value of one type, so setting it with the other type replaces the old value and
// leaves none of it to be read. This is checked first within a frame and then across frames.
TEST_F(StoreTest, LastSetDecidesTheType) {
    Store::open(dir);
    Store::setInt("k", 7);
    Store::setString("k", "seven");  // same frame
    EXPECT_EQ(Store::getInt("k"), 0);
    EXPECT_EQ(Store::getString("k"), "seven");
    Store::commitFrame();

    Store::setInt("k", 8);  // a later frame
    Store::commitFrame();
    reopen();
    EXPECT_EQ(Store::getInt("k"), 8);
    EXPECT_EQ(Store::getString("k"), "");
    // One row after three sets: both types share the key's row, and a change of type does not
    // leave a second one.
    EXPECT_EQ(rawRowCount(file), 1);
}

// Covers characters of three and four UTF-8 bytes in keys and values, and a value of 3009 bytes
// (3000 plus three characters of three bytes) that ends in such characters, so a cut anywhere
// would show.
TEST_F(StoreTest, JapaneseKeysAndValuesKeepTheirBytes) {
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"name", "もふもふ太郎"},
        {"ぷれいやー名", "ねこ🐈と　ゆきだるま☃"},  // emoji and an ideographic space
        {"long", std::string(3000, 'x') + "終わり"},
        {"title", "これくとも～ど"},
    };
    Store::open(dir);
    for (const auto& [k, v] : pairs) Store::setString(k, v);
    Store::commitFrame();
    reopen();
    for (const auto& [k, v] : pairs) EXPECT_EQ(Store::getString(k), v) << k;
}

TEST_F(StoreTest, EraseAllRemovesEveryKeyAndLaterWritesStay) {
    Store::open(dir);
    Store::setInt("a", 1);
    Store::setString("b", "two");
    Store::commitFrame();

    // The erase is still pending here, yet reads must already miss the committed keys.
    Store::eraseAll();
    EXPECT_FALSE(Store::hasKey("a"));
    EXPECT_FALSE(Store::hasKey("b"));
    // The order inside a frame has to survive the commit: if the erase were applied after this
    // write, the new key would be lost as well.
    Store::setInt("after", 3);  // written in the same frame as the erase
    Store::commitFrame();
    reopen();
    EXPECT_FALSE(Store::hasKey("a"));
    EXPECT_FALSE(Store::hasKey("b"));
    EXPECT_EQ(Store::getInt("after"), 3);
}

// ---- frames and commits ---------------------------------------------------------------------------

TEST_F(StoreTest, FortyWritesOfOneFrameAreOneCommitInvisibleUntilItHappens) {
    Store::open(dir);
    EXPECT_EQ(Store::commitCount(), 0);
    for (int i = 0; i < 40; ++i) {
        if (i % 2)
            Store::setInt("key" + std::to_string(i), i);
        else
            Store::setString("key" + std::to_string(i), "v" + std::to_string(i));
        EXPECT_TRUE(Store::hasKey("key" + std::to_string(i)));  // reads see the frame's writes
    }
    EXPECT_EQ(Store::getInt("key39"), 39);
    EXPECT_EQ(rawRowCount(file), 0) << "another connection must not see an uncommitted frame";

    Store::commitFrame();
    EXPECT_EQ(Store::commitCount(), 1);
    EXPECT_GT(fs::file_size(fs::path(dir) / Store::kLogName), 0u) << "a committed frame is in the log at once";
    Store::sync();
    EXPECT_EQ(rawRowCount(file), 40) << "and in the database once folded in";

    Store::commitFrame();  // a frame with no writes
    EXPECT_EQ(Store::getInt("key1"), 1);
    Store::commitFrame();  // a frame with reads only
    EXPECT_EQ(Store::commitCount(), 1);

    Store::setInt("key1", 100);
    Store::commitFrame();
    EXPECT_EQ(Store::commitCount(), 2);

    reopen();
    EXPECT_EQ(Store::commitCount(), 0) << "counted since open";
}

// The commit count shows whether a frame had anything to write, so each step here sets values and
// then checks whether the count moved. A value is unchanged when both its type and its content
// match what the key holds.
TEST_F(StoreTest, RewritingTheValueAKeyHoldsWritesNothing) {
    Store::open(dir);
    Store::setInt("n", 1);
    Store::setString("s", "あ");
    Store::commitFrame();
    ASSERT_EQ(Store::commitCount(), 1);
    // A flush writes every key again: the unchanged ones must not make a commit of their own.
    Store::setInt("n", 1);
    Store::setString("s", "あ");
    Store::commitFrame();
    EXPECT_EQ(Store::commitCount(), 1);
    // Same digits, other type: that is a change.
    Store::setString("n", "1");
    Store::commitFrame();
    EXPECT_EQ(Store::commitCount(), 2);
    reopen();
    EXPECT_EQ(Store::getString("n"), "1");
    EXPECT_EQ(Store::getInt("n"), 0);
    // After a reopen the file's own values count: still nothing to write.
    Store::setString("n", "1");
    Store::setString("s", "あ");
    Store::commitFrame();
    EXPECT_EQ(Store::commitCount(), 0);
    // The count was 0 after the reopen. The erase makes it 1, and writing the string again makes
    // it 2, because the erase has to drop the remembered value too; otherwise the write would look
    // unchanged and be skipped.
    Store::eraseAll();
    Store::commitFrame();
    Store::setString("s", "あ");  // gone with the erase: written again
    Store::commitFrame();
    EXPECT_EQ(Store::commitCount(), 2);
    // Another connection (a second copy of the game) changing the file is seen once the store has
    // looked (within half a second; sync() looks at once).
    Store::sync();
    rawExec(file, "DELETE FROM kv WHERE key = 's'");
    // Lets the store notice the row is gone. If it still believed the old value was in the file,
    // the next set would be dropped as unchanged, and the final read after the reopen would find
    // nothing.
    Store::sync();
    Store::setString("s", "あ");
    Store::commitFrame();
    EXPECT_EQ(Store::commitCount(), 3);
    reopen();
    EXPECT_EQ(Store::getString("s"), "あ");
    // The erase removed this key and nothing wrote it again, so it must not come back from an
    // older commit.
    EXPECT_FALSE(Store::hasKey("n"));
}

// The save is read whole when the store opens, after which a key it has not seen is missing without
// asking the file. That must still hold when another copy of the game writes the file later, and a
// save with more keys than the game ever writes is read key by key instead.
TEST_F(StoreTest, ReadWholeAtOpenYetSeesLaterWritesAndOversizedSaves) {
    Store::open(dir);
    Store::setInt("a", 1);
    Store::commitFrame();
    Store::close();
    // Planted while the store is closed, so it has to be picked up by the read at open.
    rawExec(file, "INSERT INTO kv VALUES('b', 'planted')");
    Store::open(dir);
    EXPECT_EQ(Store::getInt("a"), 1);
    EXPECT_EQ(Store::getString("b"), "planted");
    // This miss is remembered. The row for the same key, inserted below by another connection, has
    // to replace that answer after the sync.
    EXPECT_FALSE(Store::hasKey("c"));
    Store::setInt("d", 4);  // not in the file yet when the other copy writes: kept over what is read in
    Store::commitFrame();
    rawExec(file, "INSERT INTO kv VALUES('c', 3)");
    Store::sync();
    EXPECT_EQ(Store::getInt("c"), 3) << "a key missing at open, written by another copy, is seen once looked for";
    EXPECT_EQ(Store::getInt("d"), 4);
    Store::close();
    // Adds k1 to k5000 on top of the four rows already there, which makes the save too large to be
    // held whole. The store is closed first, so the next open meets it at that size.
    rawExec(file,
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
            "INSERT INTO kv SELECT 'k' || i, i FROM n");
    Store::open(dir);
    EXPECT_EQ(Store::getInt("k1"), 1);
    EXPECT_EQ(Store::getInt("k5000"), 5000);
    EXPECT_EQ(Store::getString("b"), "planted");
    // A save read key by key must still report a missing key as missing, one past the last key
    // planted.
    EXPECT_FALSE(Store::hasKey("k5001"));
    Store::setInt("k5000", 7);
    Store::commitFrame();
    reopen();
    EXPECT_EQ(Store::getInt("k5000"), 7);
}

TEST_F(StoreTest, TheLogIsFoldedBackOffTheFrameAndStaysSmall) {
    Store::open(dir);
    const std::string big(2000, 'x');
    // About 200 pages of the database's log a round: written on, it would reach twelve megabytes.
    for (int round = 0; round < 30; ++round) {
        for (int f = 0; f < 10; ++f) {
            for (int k = 0; k < 20; ++k)
                Store::setString("big" + std::to_string((f * 20 + k) % 300), big + std::to_string(round));
            Store::commitFrame();
        }
        Store::sync();
    }
    Store::setInt("after", 1);  // the first commit after a full checkpoint starts the log over
    Store::commitFrame();
    Store::sync();
    EXPECT_GT(Store::checkpointCount(), 0);
    const fs::path wal = file.string() + "-wal";
    ASSERT_TRUE(fs::exists(wal));
    EXPECT_LT(fs::file_size(wal), 2u * 1024 * 1024);
    reopen();
    EXPECT_EQ(Store::getString("big3"), big + "29");
    EXPECT_EQ(Store::getInt("after"), 1);
}

// A power cut can leave the frame log older than the database (the log's pages never reached the disk,
// the database's did): the save opens as the database has it, never going back. Each case copies the
// files as such a cut leaves them: the database after "games" reached 3, beside the log as it was when
// a frame of the same run, or of the run before, had just written 1.
TEST_F(StoreTest, AnOlderLogBesideANewerDatabaseIsNeverReplayed) {
    const fs::path cut = fs::path(dir) / "cut";
    for (const bool earlierRun : {false, true}) {
        SCOPED_TRACE(earlierRun ? "the log of the run before" : "the log of the same run");
        fs::remove_all(dir);
        fs::create_directories(dir);
        Store::open(dir);
        Store::setInt("games", 1);
        Store::commitFrame();
        const std::string oldLog = readBytes(fs::path(dir) / Store::kLogName);
        if (earlierRun) reopen();
        Store::sync();
        for (int games = 2; games <= 3; ++games) {
            Store::setInt("games", games);
            Store::commitFrame();
        }
        Store::sync();
        fs::create_directories(cut);
        for (const char* name : {"save.db", "save.db-wal"}) fs::copy_file(fs::path(dir) / name, cut / name);
        writeBytes(cut / Store::kLogName, oldLog);
        Store::close();
        Store::open(cut.string());
        EXPECT_EQ(Store::getInt("games"), 3);
        Store::close();
    }
}

// A save of an earlier build has no mark of what it folded: its log, left by a kill, is read whole.
TEST_F(StoreTest, AKilledEarlierBuildsLogIsStillReadWhole) {
    rawExec(file,
            "PRAGMA journal_mode = WAL; CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
            "PRAGMA user_version = 1; INSERT INTO kv VALUES('games', 4)");
    std::string payload;
    eng::FrameLog::addInt(payload, "games", 5);
    std::string log = eng::FrameLog::record(812, payload);
    log.resize(eng::FrameLog::kCapacity, '\0');
    writeBytes(fs::path(dir) / Store::kLogName, log);
    Store::open(dir);
    EXPECT_EQ(Store::getInt("games"), 5);
    reopen();
    EXPECT_EQ(Store::getInt("games"), 5);
}

// A second copy of the game on the same save finds the frame log taken: it writes its frames straight
// into the database, where the first copy sees them.
TEST_F(StoreTest, ASecondCopyWritesTheDatabaseDirectly) {
    const fs::path log = fs::path(dir) / Store::kLogName;
    // Plays the first copy inside this same process. A flock belongs to the open file description,
    // so a lock taken through this descriptor conflicts with one tried through another, even in
    // one process.
    const int held = ::open(log.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    Store::open(dir);
    Store::setInt("n", 7);
    Store::commitFrame();
    EXPECT_EQ(Store::commitCount(), 1);
    // No sync comes before this, unlike in the tests where the store owns the log: without a log,
    // the commit itself has to reach the database.
    EXPECT_EQ(rawRowCount(file), 1) << "in the database at the commit";
    EXPECT_EQ(fs::file_size(log), 0u) << "the other copy's log is not touched";
    // Closed while the lock is still held, so this run never gets the log. Closing the descriptor
    // afterwards frees the lock, and the next open must find the value in the database alone.
    Store::close();
    ::close(held);
    Store::open(dir);
    EXPECT_EQ(Store::getInt("n"), 7);
}

// No commitFrame here on purpose: the value can reach the file through close alone.
TEST_F(StoreTest, CloseCommitsWhatIsPending) {
    Store::open(dir);
    Store::setInt("pending", 5);
    Store::close();
    EXPECT_FALSE(Store::isOpen());
    Store::open(dir);
    EXPECT_EQ(Store::getInt("pending"), 5);
}

// A child process writes committed frames, then more without a commit, and dies without closing.
// The parent must see exactly the committed frames.
class StoreKillTest : public StoreTest, public ::testing::WithParamInterface<int> {};

TEST_P(StoreKillTest, ReopenSeesExactlyTheCommittedFrames) {
    const int how = GetParam();  // 0: _exit, else the signal the child sends itself
    const pid_t pid = fork();
    ASSERT_NE(pid, -1);
    if (pid == 0) {
        try {
            eng::Log::toStderr(false);
            Store::open(dir);
            for (int f = 1; f <= 3; ++f) {
                Store::setInt("frame", f);
                Store::setString("tag", "frame " + std::to_string(f));
                Store::setInt("k" + std::to_string(f), f);
                Store::commitFrame();
            }
            Store::setInt("frame", 99);
            Store::setString("tag", "lost");
            Store::setInt("k4", 4);
            Store::eraseAll();
            if (how == 0) _exit(0);
            kill(getpid(), how);
        } catch (...) {
        }
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (how == 0) {
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    } else {
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == how) << status;
    }

    Store::open(dir);
    EXPECT_EQ(Store::recoveryNote(), "");
    EXPECT_EQ(Store::getInt("frame"), 3);
    EXPECT_EQ(Store::getString("tag"), "frame 3");
    for (int f = 1; f <= 3; ++f) EXPECT_EQ(Store::getInt("k" + std::to_string(f)), f);
    EXPECT_FALSE(Store::hasKey("k4"));
}

INSTANTIATE_TEST_SUITE_P(Exits, StoreKillTest, ::testing::Values(0, SIGKILL),
                         [](const auto& c) { return c.param == 0 ? std::string("exit") : std::string("sigkill"); });

// ---- saves that cannot be read --------------------------------------------------------------------

struct BrokenCase {
    const char* name;
    // Plants one kind of unreadable save at the given path, which does not exist yet. The lambdas
    // below capture nothing, so they convert to this plain function pointer.
    void (*make)(const fs::path& file);
};

class StoreBrokenTest : public StoreTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(StoreBrokenTest, SetsTheFileAsideUntouchedAndStartsFresh) {
    GetParam().make(file);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const bool isDir = fs::is_directory(file);
    const std::string original = isDir ? "" : readBytes(file);

    eng::Clock::setFixed(eng::DateTime{2026, 12, 22, 10, 30, 0});
    Store::open(dir);
    const fs::path aside = fs::path(dir) / "save.db.broken-20261222-103000";
    ASSERT_TRUE(fs::exists(aside)) << Store::recoveryNote();
    if (!isDir) {
        EXPECT_EQ(readBytes(aside), original);
    }
    EXPECT_NE(Store::recoveryNote().find(aside.string()), std::string::npos) << Store::recoveryNote();
    ASSERT_FALSE(eng::Log::lines().empty());
    EXPECT_EQ(eng::Log::lines().back(), Store::recoveryNote());

    Store::setString("名前", "もふ");
    Store::commitFrame();
    reopen();
    EXPECT_EQ(Store::recoveryNote(), "") << "the fresh save reads fine";
    EXPECT_EQ(Store::getString("名前"), "もふ");
}

INSTANTIATE_TEST_SUITE_P(
    Files, StoreBrokenTest,
    ::testing::Values(
        BrokenCase{"garbage", [](const fs::path& f) { writeBytes(f, std::string("not a save\0\x01\xff garbage", 22)); }},
        BrokenCase{"sqlite_header_then_noise",
                   [](const fs::path& f) {
                       std::string bytes("SQLite format 3\0", 16);
                       for (int i = 0; i < 4096; ++i) bytes += static_cast<char>((i * 131 + 7) & 0xff);
                       writeBytes(f, bytes);
                   }},
        BrokenCase{"another_programs_database",
                   [](const fs::path& f) { rawExec(f, "CREATE TABLE scores(id INTEGER PRIMARY KEY, points INT)"); }},
        BrokenCase{"kv_table_with_other_columns",
                   [](const fs::path& f) { rawExec(f, "CREATE TABLE kv(k TEXT, v TEXT, extra INT)"); }},
        BrokenCase{"unknown_layout_version",
                   [](const fs::path& f) {
                       rawExec(f,
                               "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
                               "PRAGMA user_version = 7");
                   }},
        BrokenCase{"a_folder", [](const fs::path& f) { fs::create_directories(f / "inside"); }}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(StoreTest, DamagedPagesAreSetAside) {
    // A real save with enough rows for several pages, then its table pages overwritten.
    Store::open(dir);
    // 400 values of 100 characters are at least 40000 bytes, well past the four pages of 4096
    // asked for below.
    for (int i = 0; i < 400; ++i) Store::setString("key" + std::to_string(i), std::string(100, 'a' + i % 26));
    Store::commitFrame();
    // Closing first puts the rows in the database file itself, which is the file damaged here.
    Store::close();
    std::string bytes = readBytes(file);
    ASSERT_GT(bytes.size(), 4096u * 4);
    // Starts past the first 4096 bytes, so the header stays valid and the damage has to be found
    // in the later pages. Every seventh byte from there on is replaced.
    for (std::size_t i = 4096 + 100; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(i * 31);
    writeBytes(file, bytes);

    Store::open(dir);
    EXPECT_NE(Store::recoveryNote(), "");
    ASSERT_EQ(brokenFiles().size(), 1u);
    // Compared with the damaged bytes: the file is kept as it was found, with no attempt at
    // repair.
    EXPECT_EQ(readBytes(brokenFiles()[0]), bytes);
    EXPECT_FALSE(Store::hasKey("key1"));
    Store::setInt("x", 1);
    Store::commitFrame();
    EXPECT_EQ(Store::getInt("x"), 1);
}

// A kill leaves its last frames in the log, which the next open folds into the save. When that save
// cannot be read, the frames go aside with it: laid over a fresh save they would be half a player.
TEST_F(StoreTest, AKilledRunsFramesGoAsideWithABrokenSave) {
    const fs::path log = fs::path(dir) / Store::kLogName;
    {
        // Lives in a block of its own, so that it is gone before the store opens and wants the
        // same log for itself.
        eng::FrameLog left;
        ASSERT_EQ(left.open(log.string()), eng::FrameLog::Opened::owned);
        std::string frame;
        eng::FrameLog::addInt(frame, "games", 12);
        ASSERT_TRUE(left.append(1, frame));
    }
    writeBytes(file, "not a save at all, but long enough to be looked at");
    Store::open(dir);
    EXPECT_NE(Store::recoveryNote(), "");
    EXPECT_FALSE(Store::hasKey("games"));
    bool aside = false;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with("save.log.broken-")) {
            aside = true;
            eng::FrameLog kept;
            // The log set aside is still a readable one, with its single frame intact, and not
            // just a file of the right name.
            ASSERT_EQ(kept.open(e.path().string()), eng::FrameLog::Opened::owned);
            EXPECT_EQ(eng::FrameLog::parse(kept.bytes()).size(), 1u);
        }
    // Without this flag the loop would pass when it found no such file at all.
    EXPECT_TRUE(aside);
    Store::setInt("x", 1);
    Store::commitFrame();
    reopen();
    EXPECT_EQ(Store::getInt("x"), 1);
    // The frame must stay out after a reopen as well; had the old log been left in place, this
    // open would have folded it in.
    EXPECT_FALSE(Store::hasKey("games"));
}

TEST_F(StoreTest, ASecondBrokenSaveNeverOverwritesTheFirst) {
    // With the clock held, both saves would get the same name from the time alone, so the store
    // has to find a second one.
    eng::Clock::setFixed(eng::DateTime{2026, 12, 22, 10, 30, 0});  // same second both times
    writeBytes(file, "first garbage");
    Store::open(dir);
    // Closed so that the second garbage replaces the fresh save on disk while no connection has it
    // open.
    Store::close();
    writeBytes(file, "second garbage");
    Store::open(dir);
    const auto aside = brokenFiles();
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> contents = {readBytes(aside[0]), readBytes(aside[1])};
    // Which of the two names sorts first is not part of the promise, so the contents are compared
    // in sorted order.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first garbage", "second garbage"}));
}

// One bad row must not cost the player the rest of the save: the layout is accepted, the odd
// values read as 0 and empty, and the good row beside them still gives 12. The first two lie
// outside int, which ends at 2147483647 and -2147483648, and must not be cut down to some other
// number.
TEST_F(StoreTest, HostileValuesReadAsMissing) {
    rawExec(file,
            "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID; PRAGMA user_version = 1;"
            "INSERT INTO kv VALUES('huge', 1000000000000), ('tiny', -3000000000), ('real', 2.5),"
            "('blob', x'00ff'), ('null', NULL), ('fine', 12)");
    Store::open(dir);
    EXPECT_EQ(Store::recoveryNote(), "");
    for (const char* k : {"huge", "tiny", "real", "blob", "null"}) {
        EXPECT_EQ(Store::getInt(k), 0) << k;
        EXPECT_EQ(Store::getString(k), "") << k;
    }
    EXPECT_EQ(Store::getInt("fine"), 12);
}

TEST_F(StoreTest, UnusableFolderFallsBackToMemoryWithANote) {
    // A path that runs through a plain file cannot become a folder whatever the user's rights are,
    // so this fails the same way for root.
    writeBytes(fs::path(dir) / "plain-file", "x");
    Store::open((fs::path(dir) / "plain-file" / "data").string());
    EXPECT_TRUE(Store::isOpen());
    EXPECT_NE(Store::recoveryNote().find("memory"), std::string::npos) << Store::recoveryNote();
    Store::setInt("a", 1);
    Store::commitFrame();
    // Reads and commit counts go on as usual without a file, so the game needs no special case.
    EXPECT_EQ(Store::getInt("a"), 1);
    EXPECT_EQ(Store::commitCount(), 1);
}

TEST_F(StoreTest, UseBeforeOpenOrAfterCloseIsALogicError) {
    // One body checks both states: the open and close at the end of the first pass turn "before
    // open" into "after close" for the second.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "before open" : "after close");
        EXPECT_FALSE(Store::isOpen());
        EXPECT_THROW(Store::getInt("k"), std::logic_error);
        EXPECT_THROW(Store::getString("k"), std::logic_error);
        EXPECT_THROW(Store::setInt("k", 1), std::logic_error);
        EXPECT_THROW(Store::setString("k", "v"), std::logic_error);
        EXPECT_THROW(Store::hasKey("k"), std::logic_error);
        EXPECT_THROW(Store::eraseAll(), std::logic_error);
        EXPECT_THROW(Store::commitFrame(), std::logic_error);
        Store::open(dir);
        EXPECT_TRUE(Store::isOpen());
        Store::close();
    }
}

}  // namespace
