#pragma once
#include <cstddef>
#include <optional>
#include <string>

namespace eng {

// The game's save store: integer and string values under string keys, kept in SQLite as `save.db`
// in the data folder. Frame thread only.
//
// Writes are batched per frame: the first write after a commit opens a transaction and the loop's
// commitFrame() at the end of the frame commits it, so a flush of forty keys costs one commit and a
// frame is either saved whole or not at all. Reads in between see the pending writes. A write of the
// value a key already holds writes nothing. The file is in WAL mode with synchronous=NORMAL: a
// committed frame survives the process being killed at any point.
//
// A save that cannot be read (not a database, corrupt, not our layout) is moved aside as
// `save.db.broken-<date>-<time>` for recovery and a fresh store is started; recoveryNote() and the
// device log say so. A save that cannot be used for now (read-only, locked, disk failing) is left
// alone and the store lives in memory for this run, with one message (see SqliteFile).
class Store {
public:
    static void open(const std::string& dataDir);  // creates the folder and the file if needed
    static void close();                           // commits what is pending, then closes
    static bool isOpen();

    // Every call below throws std::logic_error before open(): that is a programming mistake.
    static int getInt(const std::string& key);             // 0 when missing or not an integer
    // The stored integer; nothing when the key is missing, holds another type or a number no int holds.
    static std::optional<int> findInt(const std::string& key);
    // "" when missing or not a string. Always valid UTF-8 (malformed bytes read as U+FFFD) and at most
    // kMaxStringChars characters: the game never writes more, and a damaged save must not make every
    // reader of the value pay for a megabyte of text.
    static std::string getString(const std::string& key);
    static void setInt(const std::string& key, int value);   // a key has the type it was last set with
    static void setString(const std::string& key, const std::string& value);
    static bool hasKey(const std::string& key);
    static void eraseAll();
    static void commitFrame();  // end of every frame; nothing happens when the frame wrote nothing
    static bool pending();      // this frame wrote something commitFrame() will commit

    static int commitCount();           // commits since open()
    // The log is folded back into the file by a thread of the store's own, never inside a commit.
    static void waitForCheckpoints();   // until the checkpoints asked for so far are done
    static int checkpointCount();       // checkpoints done since open()
    static std::string recoveryNote();  // set when open() could not use the file it found

    static constexpr const char* kFileName = "save.db";
    static constexpr std::size_t kMaxStringChars = 4096;
};

}  // namespace eng
