// The save and the cloud service's file opened the same way: a broken file set aside under one
// naming, an unavailable one never touched, and both private to the player's account.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "support/FaultVfs.h"
#include "support/FreshProcess.h"
#include "cloud/EmbeddedCloud.h"
#include "engine/Clock.h"
#include "engine/DateTime.h"
#include "engine/Device.h"
#include "engine/FrameQueue.h"
#include "engine/Log.h"
#include "engine/SqliteFile.h"
#include "engine/Store.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file as raw bytes. A file that is missing or can't be opened gives an empty
// string, so a before-and-after comparison also works where no file exists yet.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Returns the permission bits, or 01000 when stat fails. That bit lies outside the 0777 mask, so a
// missing file can't match an expected mode by chance.
unsigned modeOf(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 0777u) : 01000u;
}

// Looks at the folder's own entries, not at subfolders. The iterator gives them in no set order,
// so comparing the result with a list is sound for at most one aside file.
std::vector<std::string> asideFiles(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".broken") != std::string::npos) out.push_back(e.path().filename());
    return out;
}

// Loops because a callback may post another one, which a single runPending leaves for the next
// turn.
void drain() {
    while (eng::FrameQueue::pending()) eng::FrameQueue::runPending();
}

// One of the two files, seen the same way: write a value, read it back, say why it is in memory.
struct Subject {
    const char* name;
    const char* fileName;
    // The calls have an order: open first, then write, read and note, and close last. For the
    // cloud, close destroys the object that the other three use.
    std::function<void(const fs::path& dir)> open;
    std::function<void()> close;
    std::function<void(int)> write;
    std::function<int()> read;  // -1 when the value is missing
    std::function<std::string()> note;
};

class SqliteFileTest : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        // The time is fixed because it becomes part of an aside file's name: 2026-12-22 10:30:00
        // gives the suffix 20261222-103000.
        eng::Clock::setFixed(eng::DateTime{2026, 12, 22, 10, 30, 0});
        const char* base = std::getenv("MOFU_TEST_TMP");
        // The test's name and the process id keep tests that run at the same time out of each
        // other's folder.
        dir = fs::path(base ? base : "/tmp") /
              (std::string("sqlitefile-") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
               std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // Both files are closed before the folder is deleted, so nothing still has a database open
        // in it.
        eng::Store::close();
        cloud.reset();
        FreshProcess::TearDown();
        fs::remove_all(dir);
    }

    // The cloud's functions capture this and work on the cloud member, so the list must not
    // outlive the fixture.
    std::vector<Subject> subjects() {
        return {
            {"store", eng::Store::kFileName, [](const fs::path& d) { eng::Store::open(d.string()); },
             [] { eng::Store::close(); },
             [](int v) {
                 eng::Store::setInt("n", v);
                 eng::Store::commitFrame();
             },
             [] { return eng::Store::hasKey("n") ? eng::Store::getInt("n") : -1; },
             [] { return eng::Store::recoveryNote(); }},
            {"cloud", "cloud.db",
             [this](const fs::path& d) {
                 EmbeddedCloud::Options o;
                 o.path = (d / "cloud.db").string();
                 o.hashIterations = 1;
                 // The same instant as the Clock set in SetUp, so one expected aside suffix fits
                 // both subjects.
                 o.clockMs = [] { return 1797935400000; };  // 2026-12-22 10:30:00 UTC
                 cloud = std::make_unique<EmbeddedCloud>(o);
                 cloud->drain();  // its worker opens the file
             },
             [this] { cloud.reset(); },
             [this](int v) {
                 nlohmann::json f = {{"n", v}};
                 cloud->adminPut("probe", "p1", f);
             },
             [this] {
                 // Stays -1 on an error, on no rows and on a row without the field. The callback
                 // writes it through a reference, so the queue is drained here, while the variable
                 // still exists.
                 int got = -1;
                 cloud->find(CloudQuery("probe"), [&](const std::optional<CloudError>&,
                                                      const std::vector<CloudRecordPtr>& rows) {
                     if (!rows.empty()) got = rows[0]->int32("n").value_or(-1);
                 });
                 drain();
                 return got;
             },
             [this] { return cloud->recoveryNote(); }},
        };
    }

    fs::path dir;
    std::unique_ptr<EmbeddedCloud> cloud;
};

TEST_F(SqliteFileTest, AFileThatCannotBeUsedForNowIsLeftAloneAndTheRunGoesOnInMemory) {
    const struct {
        const char* what;
        FaultVfs::Fault fault;
        bool existing;  // a good file with a value in it, or none yet
    } cases[] = {
        {"read-only", FaultVfs::Fault::readOnly, true},
        {"disk I/O error", FaultVfs::Fault::readError, true},
        {"disk full on a new file", FaultVfs::Fault::diskFull, false},
    };
    for (const Subject& s : subjects()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(s.name) + ", " + c.what);
            fs::remove_all(dir);
            fs::create_directories(dir);
            eng::Log::clear();
            const fs::path file = dir / s.fileName;
            if (c.existing) {
                s.open(dir);
                s.write(7);
                s.close();
            }
            const std::string before = slurp(file);
            {
                FaultVfs disk(c.fault, std::string("/") + s.fileName);
                s.open(dir);
                EXPECT_NE(s.note().find("in memory"), std::string::npos) << s.note();
                EXPECT_EQ(s.read(), -1) << "a fresh store in memory";
                s.write(9);
                EXPECT_EQ(s.read(), 9) << "and it works for this run";
                s.close();
            }
            EXPECT_EQ(asideFiles(dir), std::vector<std::string>{});
            EXPECT_EQ(slurp(file), before) << "the file is never touched";
            s.open(dir);
            EXPECT_EQ(s.note(), "");
            EXPECT_EQ(s.read(), c.existing ? 7 : -1);
            s.close();
        }
    }
    // The store says it once, not at every write.
    eng::Log::clear();
    {
        FaultVfs disk(FaultVfs::Fault::readOnly, "/save.db");
        eng::Store::open(dir.string());
        for (int i = 0; i < 50; ++i) {
            eng::Store::setInt("k" + std::to_string(i), i);
            eng::Store::commitFrame();
        }
        eng::Store::close();
    }
    EXPECT_EQ(eng::Log::lines().size(), 1u);
}

TEST_F(SqliteFileTest, ABrokenFileIsMovedAsideUnderTheSameNamingForBoth) {
    const struct {
        const char* what;
        std::function<void(const fs::path& file)> spoil;
    } cases[] = {
        {"garbage", [](const fs::path& f) { std::ofstream(f, std::ios::binary) << std::string(3000, 'Z'); }},
        {"a trigger added",
         [](const fs::path& f) {
             // The result is still a well-formed database; what is wrong is its schema. With the
             // trigger in place each insert into kv would empty the table without reporting an
             // error. IF NOT EXISTS lets the same script run whether or not the file already has
             // that table.
             sqlite3* db = nullptr;
             sqlite3_open(f.c_str(), &db);
             sqlite3_exec(db,
                          "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
                          "CREATE TRIGGER trap AFTER INSERT ON kv BEGIN DELETE FROM kv; END;",
                          nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
    };
    for (const Subject& s : subjects()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(s.name) + ", " + c.what);
            // The clock stands still, so both cases of one subject produce the same aside name. An
            // emptied folder keeps the first case's file out of the second.
            fs::remove_all(dir);
            fs::create_directories(dir);
            const fs::path file = dir / s.fileName;
            s.open(dir);
            s.write(3);
            s.close();
            c.spoil(file);
            // Taken after the spoiling, so the later comparison shows that the broken bytes
            // themselves were moved unchanged.
            const std::string before = slurp(file);
            s.open(dir);
            const std::string aside = std::string(s.fileName) + ".broken-20261222-103000";
            EXPECT_EQ(asideFiles(dir), std::vector<std::string>{aside});
            EXPECT_EQ(slurp(dir / aside), before);
            EXPECT_NE(s.note().find("moved to"), std::string::npos) << s.note();
            s.write(4);
            EXPECT_EQ(s.read(), 4);
            s.close();
        }
    }
}

TEST_F(SqliteFileTest, TheDataFolderAndItsFilesArePrivate) {
    // Two levels that don't exist yet, so the test also covers the mode of the parent made on the
    // way.
    const fs::path data = dir / "new" / "mofu";
    std::error_code ec;
    eng::SqliteFile::makeFolder(data.string(), ec);
    ASSERT_FALSE(ec) << ec.message();
    EXPECT_EQ(modeOf(data), 0700u);
    EXPECT_EQ(modeOf(dir / "new"), 0700u);
    for (const Subject& s : subjects()) {
        SCOPED_TRACE(s.name);
        s.open(data);
        s.write(1);
        EXPECT_EQ(modeOf(data / s.fileName), 0600u);
        // Checked while the database is open and after a write, because SQLite normally deletes
        // the -wal file when the last connection closes.
        EXPECT_EQ(modeOf(data / (std::string(s.fileName) + "-wal")), 0600u);
        s.close();
    }
    // A file of ours left readable by others by an older version is closed to them.
    fs::permissions(data / "save.db", fs::perms(0644));
    eng::Store::open(data.string());
    EXPECT_EQ(modeOf(data / "save.db"), 0600u);
}

}  // namespace
