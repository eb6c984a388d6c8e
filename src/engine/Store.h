#pragma once
#include <cstddef>
#include <optional>
#include <string>

namespace eng {

// The game's save store: integer and string values under string keys, kept in SQLite as `save.db`
// in the data folder. Frame thread only.
//
// Writes are batched per frame: the loop's commitFrame() at the end of the frame saves them, so a
// flush of forty keys costs one commit and a frame is either saved whole or not at all. Reads in
// between see the pending writes. A write of the value a key already holds writes nothing.
//
// A commit copies the frame into `save.log`, a file mapped into memory (see FrameLog), with no system
// call: from then on it survives the process being killed at any point. A thread of the store's own
// folds the logged frames into the database twice a second (WAL mode, each batch waiting for the disk)
// and starts the log over; a log left by a kill is folded in at the next open, from the record after
// the last one the database holds (a power cut may leave an older log beside a newer database: it is
// never replayed, so the save never goes back below what the database held). The frame thread thus
// never waits on SQLite. Another copy of the game writing the same save is noticed by that thread
// within half a second, and its writes read in. A second copy finds the log taken and writes its
// frames straight into the database instead, as does a save kept in memory.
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
    // Until every frame committed so far is in the database (unless the disk refused it for now),
    // another copy's writes so far have been noticed and the checkpoints asked for are done.
    static void sync();
    static int checkpointCount();       // checkpoints of the database's log since open()
    static std::string recoveryNote();  // set when open() could not use the file it found

    static constexpr const char* kFileName = "save.db";
    static constexpr const char* kLogName = "save.log";
    static constexpr std::size_t kMaxStringChars = 4096;
};

}  // namespace eng
