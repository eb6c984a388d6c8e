#pragma once
#include <functional>
#include <string>
#include <system_error>

struct sqlite3;

namespace eng {

// Opening one of the game's own SQLite files (the save, the embedded cloud service's file).
//
// Triggers and views are never ours (they would run their own SQL on our writes): they are dropped,
// the rest of the file kept, and the note says so.
//
// A file can fail in two very different ways. A broken one (not a database, damaged pages, another
// program's layout) will never work:
// it is moved aside as "<file>.broken-<stamp>" with its log, kept byte for byte for recovery, and a
// fresh file is started. An unavailable one (read-only, locked, disk I/O error, full disk, no folder)
// may be perfectly good: it is never touched, and this run uses a database in memory instead, with
// one message saying so.
//
// New files and the folder are private to the player's account (0600 / 0700): the files hold the
// key to the player's account.
class SqliteFile {
public:
    enum class Verdict { ok, broken, unavailable };

    // The caller's layout. `create` builds it in an empty file (already in WAL mode); `check` decides
    // whether a non-empty file is ours. Both say why in `why` when they do not return ok; verdictOf()
    // turns an SQLite error code into the right verdict.
    struct Layout {
        std::function<Verdict(sqlite3* db, std::string& why)> create;
        std::function<Verdict(sqlite3* db, std::string& why)> check;
    };

    struct Opened {
        sqlite3* db = nullptr;  // never null; the caller closes it
        bool inMemory = false;  // the file could not be used
        std::string note;       // empty when the file opened as it was; otherwise the one message
        bool setAside = false;  // the file found was moved aside and this one is new
    };

    // `what` starts the message ("store", "cloud"); `stamp` goes into a moved-aside file's name.
    // Throws std::runtime_error only when SQLite cannot even open a database in memory.
    static Opened open(const std::string& path, const Layout& layout, const std::string& what, const std::string& stamp);

    static Verdict verdictOf(int rc);

    // Moves `file` and its journal aside under a name not used yet; "" when it could not be moved.
    static std::string setAside(const std::string& file, const std::string& stamp);

    // Creates the folder (and its parents) private to this account; an existing folder is left as it is.
    static void makeFolder(const std::string& dir, std::error_code& ec);

    // Takes group and other access off a file of ours (keeping whatever the owner had).
    static void makePrivate(const std::string& file);
};

}  // namespace eng
