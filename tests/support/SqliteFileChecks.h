#pragma once
// What the save and the cloud service's file promise alike, as each opens its SQLite file through
// the engine's SqliteFile: a file unusable for now is left alone and the run goes on in memory, a
// broken one is set aside under one naming, triggers and views not ours are dropped with the rest
// kept, and the folder and files are the player's alone. A suite
// hands in its file as a Subject.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "support/FaultVfs.h"

namespace sqlitefile {

namespace fs = std::filesystem;

inline std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline unsigned modeOf(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 0777u) : 01000u;
}

inline std::vector<std::string> asideFiles(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".broken") != std::string::npos) out.push_back(e.path().filename());
    return out;
}

// One of the files: write a value, read it back, say why it is in memory.
struct Subject {
    const char* name;
    const char* fileName;
    std::function<void(const fs::path& dir)> open;
    std::function<void()> close;
    std::function<void(int)> write;
    std::function<int()> read;  // -1 when the value is missing
    std::function<std::string()> note;
};

// In `dir`, emptied before each case.
inline void checkUnusableFileIsLeftAlone(const Subject& s, const fs::path& dir) {
    const struct {
        const char* what;
        FaultVfs::Fault fault;
        bool existing;  // a good file with a value in it, or none yet
    } cases[] = {
        {"read-only", FaultVfs::Fault::readOnly, true},
        {"disk I/O error", FaultVfs::Fault::readError, true},
        {"disk full on a new file", FaultVfs::Fault::diskFull, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(s.name) + ", " + c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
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

// Set aside as FILE.broken-<the clock's time>, with the clock at 2026/12/22 10:30:00.
inline void checkBrokenFileIsMovedAside(const Subject& s, const fs::path& dir) {
    const struct {
        const char* what;
        std::function<void(const fs::path& file)> spoil;
    } cases[] = {
        {"garbage", [](const fs::path& f) { std::ofstream(f, std::ios::binary) << std::string(3000, 'Z'); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(s.name) + ", " + c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path file = dir / s.fileName;
        s.open(dir);
        s.write(3);
        s.close();
        c.spoil(file);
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

// Triggers and views are never ours: a file that holds some (a trap on every table that empties it
// at the next write, a view in the way) keeps the player's values, loses what is not ours, and says
// so once.
inline void checkForeignTriggersGoAndTheValuesStay(const Subject& s, const fs::path& dir) {
    SCOPED_TRACE(s.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / s.fileName;
    s.open(dir);
    s.write(3);
    s.close();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    std::string sql;
    sqlite3_exec(
        db, "SELECT name FROM sqlite_schema WHERE type = 'table'",
        [](void* out, int, char** v, char**) {
            auto& q = *static_cast<std::string*>(out);
            q += "CREATE TRIGGER \"trap " + std::string(v[0]) + "\" AFTER INSERT ON \"" + v[0] +
                 "\" BEGIN DELETE FROM \"" + v[0] + "\"; END;";
            return 0;
        },
        &sql, nullptr);
    sql += "CREATE VIEW \"a \"\"view\" AS SELECT 1;";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);

    s.open(dir);
    EXPECT_NE(s.note().find("removed"), std::string::npos) << s.note();
    EXPECT_EQ(asideFiles(dir), std::vector<std::string>{});
    EXPECT_EQ(s.read(), 3);
    s.write(4);
    EXPECT_EQ(s.read(), 4);
    s.close();
    s.open(dir);
    EXPECT_EQ(s.note(), "") << "said once";
    EXPECT_EQ(s.read(), 4) << "no trap left to empty the file";
    s.close();
}

// A data file that is a link (to a file elsewhere, open to all) is refused and the log or the note
// says why; what it points to keeps its mode and bytes, whichever of the subject's `names` the link
// stands for. In `dir`, emptied before each case.
inline void checkALinkIsRefused(const Subject& s, const fs::path& dir, const std::vector<std::string>& names) {
    const fs::path outside = dir / "outside";
    for (const std::string& name : names) {
        SCOPED_TRACE(std::string(s.name) + ", " + name);
        fs::remove_all(dir);
        const fs::path data = dir / "data";
        fs::create_directories(data);
        std::ofstream(outside, std::ios::binary | std::ios::trunc) << "someone else's file";
        fs::permissions(outside, fs::perms(0644));
        if (name != s.fileName) {
            // The subject's own file beside it, as an earlier run left it.
            s.open(data);
            s.write(5);
            s.close();
            fs::remove(data / name);
        }
        fs::create_symlink(outside, data / name);
        eng::Log::clear();
        s.open(data);
        std::string said = s.note() + "\n";
        s.write(6);
        s.close();
        for (const auto& line : eng::Log::lines()) said += line + "\n";
        EXPECT_EQ(modeOf(outside), 0644u);
        EXPECT_EQ(slurp(outside), "someone else's file");
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(data / name))) << "the link itself stays";
        EXPECT_NE(said.find("link"), std::string::npos) << said;
    }
}

// In a data folder made by SqliteFile::makeFolder.
inline void checkFilesArePrivate(const Subject& s, const fs::path& data) {
    SCOPED_TRACE(s.name);
    s.open(data);
    s.write(1);
    EXPECT_EQ(modeOf(data / s.fileName), 0600u);
    EXPECT_EQ(modeOf(data / (std::string(s.fileName) + "-wal")), 0600u);
    s.close();
}

}  // namespace sqlitefile
