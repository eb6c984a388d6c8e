#include "engine/SqliteFile.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include <fmt/format.h>

namespace eng {

namespace fs = std::filesystem;

namespace {

using Verdict = SqliteFile::Verdict;

// The first column of the first row of one statement, as text.
int firstText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    out.clear();
    bool got = false;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (!got && sqlite3_column_count(st) > 0) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            out = t ? reinterpret_cast<const char*>(t) : "";
            got = true;
        }
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

Verdict failed(sqlite3* db, int rc, std::string& why) {
    why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return SqliteFile::verdictOf(rc);
}

bool existsAny(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// A missing file is created empty and private before SQLite sees it: SQLite would create it 0644, and
// its log files take the mode of the database. An existing one is made private too (an older build
// left them readable), through the file itself: never through a link, never anything but a file.
bool createPrivate(const std::string& path, std::string& why) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    if (errno == EEXIST) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        why = errno == ELOOP ? "it is a link; the game uses only files of its own in its folder"
                             : fmt::format("cannot create it: {}", std::generic_category().message(errno));
        return false;
    }
    struct stat st {};
    const bool file = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (file && (st.st_mode & 077) != 0) fchmod(fd, st.st_mode & 07700);
    ::close(fd);
    if (!file) why = "it is not a regular file";
    return file;
}

// SQLite's own files beside the database are opened by SQLite itself, following links: a link there
// would have it write, and set the mode of, a file outside the folder.
bool companionsAreFiles(const std::string& path, std::string& why) {
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::error_code ec;
        const auto st = fs::symlink_status(path + suffix, ec);
        if (!fs::exists(st)) continue;
        if (fs::is_symlink(st) || !fs::is_regular_file(st)) {
            why = fmt::format("{}{} is {}; the game uses only files of its own in its folder", path, suffix,
                              fs::is_symlink(st) ? "a link" : "not a regular file");
            return false;
        }
    }
    return true;
}

// Drops every trigger and view of the file in one transaction: our layouts have neither, and a
// trigger would run its own SQL on the game's writes. What they are is kept in `dropped`.
int dropForeign(sqlite3* db, std::string& dropped) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db,
                                "SELECT printf('DROP %s IF EXISTS \"%w\"', upper(type), name), type || ' ' || name "
                                "FROM sqlite_schema WHERE type IN ('trigger', 'view')",
                                -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    std::vector<std::string> drops;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        drops.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        dropped += (dropped.empty() ? "" : ", ") + std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return rc;
    std::string out;
    if ((rc = firstText(db, "BEGIN IMMEDIATE", out)) != SQLITE_OK) return rc;
    for (const auto& sql : drops) {
        if ((rc = firstText(db, sql.c_str(), out)) != SQLITE_OK) {
            firstText(db, "ROLLBACK", out);
            return rc;
        }
    }
    return firstText(db, "COMMIT", out);
}

Verdict tryOpen(const std::string& path, const SqliteFile::Layout& layout, sqlite3*& db, std::string& why,
                std::string* dropped = nullptr) {
    const bool file = path != ":memory:";
    if (file) {
        std::error_code ec;
        const auto st = fs::symlink_status(path, ec);
        // A link is refused and left as it is: what it points to is not the game's to change.
        if (fs::exists(st) && !fs::is_symlink(st) && !fs::is_regular_file(st)) {
            why = "it is not a regular file";
            return Verdict::broken;
        }
        if (!createPrivate(path, why) || !companionsAreFiles(path, why)) return Verdict::unavailable;
    }
    // Each of our connections is used by one thread at a time (the save by the frame thread, the
    // cloud's by its worker): SQLite's own lock around every call would only cost time.
    int rc = sqlite3_open_v2(path.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
                             nullptr);
    if (rc != SQLITE_OK) return failed(db, rc, why);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    // SQLite falls back to read-only when it may not write the file; every save would then fail.
    if (sqlite3_db_readonly(db, "main") == 1) {
        why = "the file is read-only";
        return Verdict::unavailable;
    }
    std::string out;
    // Nothing stored in the file may run functions with side effects from its schema.
    if ((rc = firstText(db, "PRAGMA trusted_schema = OFF", out)) != SQLITE_OK) return failed(db, rc, why);

    // Read-only checks first, so a file that turns out not to be ours is set aside byte for byte.
    if ((rc = firstText(db, "PRAGMA quick_check", out)) != SQLITE_OK) return failed(db, rc, why);
    if (out != "ok") {
        why = "integrity check failed: " + out;
        return Verdict::broken;
    }
    if ((rc = firstText(db, "SELECT count(*) FROM sqlite_schema", out)) != SQLITE_OK) return failed(db, rc, why);
    const bool empty = out == "0";
    if (!empty) {
        // Our layouts have neither: a trigger would run its own SQL on the game's writes.
        rc = firstText(db, "SELECT count(*) FROM sqlite_schema WHERE type IN ('trigger', 'view')", out);
        if (rc != SQLITE_OK) return failed(db, rc, why);
        if (out != "0") {
            // Not ours, but the player's keys beside them are: they go, the save stays.
            std::string what;
            if ((rc = dropForeign(db, what)) != SQLITE_OK) return failed(db, rc, why);
            if (dropped) *dropped = what;
        }
        if (Verdict v = layout.check(db, why); v != Verdict::ok) return v;
    }
    // WAL before any schema is written: a new file then costs one sync, not eight. WAL with
    // synchronous=NORMAL keeps every committed transaction across a kill of the process.
    if ((rc = firstText(db, "PRAGMA journal_mode = WAL", out)) != SQLITE_OK) return failed(db, rc, why);
    if ((rc = firstText(db, "PRAGMA synchronous = NORMAL", out)) != SQLITE_OK) return failed(db, rc, why);
    if (empty) return layout.create(db, why);
    return Verdict::ok;
}

void closeQuietly(sqlite3*& db) {
    if (db) sqlite3_close_v2(db);
    db = nullptr;
}

}  // namespace

SqliteFile::Verdict SqliteFile::verdictOf(int rc) {
    const int primary = rc & 0xff;
    if (primary == SQLITE_OK || primary == SQLITE_ROW || primary == SQLITE_DONE) return Verdict::ok;
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT) return Verdict::broken;
    return Verdict::unavailable;
}

std::string SqliteFile::setAside(const std::string& file, const std::string& stamp) {
    const std::string base = file + ".broken-" + stamp;
    std::string target = base;
    for (int n = 2; existsAny(target) || existsAny(target + "-wal") || existsAny(target + "-journal"); ++n)
        target = fmt::format("{}-{}", base, n);
    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) return {};
    // A left-over log belongs to the old file and would be replayed into the fresh one.
    for (const char* suffix : {"-wal", "-journal"})
        if (existsAny(file + suffix)) fs::rename(file + suffix, target + suffix, ec);
    fs::remove(file + "-shm", ec);  // an index of the old log; rebuilt on demand
    return target;
}

void SqliteFile::makeFolder(const std::string& dir, std::error_code& ec) {
    ec.clear();
    if (dir.empty()) return;
    std::vector<fs::path> missing;
    for (fs::path p = fs::path(dir).lexically_normal(); !p.empty() && !existsAny(p); p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) {
            ec = std::error_code(errno, std::generic_category());
            return;
        }
    }
    if (!fs::is_directory(dir, ec) && !ec) ec = std::make_error_code(std::errc::not_a_directory);
}

void SqliteFile::makePrivate(const std::string& file) {
    std::error_code ec;
    fs::permissions(file, fs::perms::group_all | fs::perms::others_all, fs::perm_options::remove, ec);
}

SqliteFile::Opened SqliteFile::open(const std::string& path, const Layout& layout, const std::string& what,
                                    const std::string& stamp) {
    Opened o;
    std::string why, dropped;
    Verdict v = tryOpen(path, layout, o.db, why, &dropped);
    if (v == Verdict::ok && !dropped.empty())
        o.note = fmt::format("{}: {} held what is not ours ({}); it was removed and everything else kept", what, path,
                             dropped);
    if (v == Verdict::broken) {
        closeQuietly(o.db);
        const std::string aside = setAside(path, stamp);
        if (aside.empty()) {
            o.note = fmt::format("{}: {} cannot be read ({}) and cannot be moved aside", what, path, why);
            v = Verdict::unavailable;
        } else {
            o.note = fmt::format("{}: {} cannot be read ({}); it was moved to {} and a new one was started", what, path,
                                 why, aside);
            o.setAside = true;
            v = tryOpen(path, layout, o.db, why);
        }
    }
    if (v != Verdict::ok) {
        closeQuietly(o.db);
        o.note = fmt::format("{}{}: cannot use {} ({}); this run's progress is kept in memory only",
                             o.note.empty() ? "" : o.note + "; ", what, path, why);
        o.inMemory = true;
        std::string ignored;
        if (tryOpen(":memory:", layout, o.db, ignored) != Verdict::ok) {
            closeQuietly(o.db);
            throw std::runtime_error(what + ": SQLite cannot open even an in-memory database");
        }
    }
    return o;
}

}  // namespace eng
