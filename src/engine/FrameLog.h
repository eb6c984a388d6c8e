#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// The save's frame log: each committed frame's writes as one record, copied into the log file through
// a shared mapping, which is all a frame pays (no system call) to make them survive a kill: the pages
// belong to the file from the moment they are written. The store folds the records into its database
// on a thread of its own and starts the log over once they are all there; records found at the next
// open (the game was killed first) are folded in before anything is read.
//
// The file has a fixed size, allocated on disk when opened, so a write can never find the disk full.
// A record: "MFL1", the payload's length (u32), the frame's number (u64), an XXH3 hash of the payload
// seeded with the number (u64), then the payload: one operation after another ('I' key int, 'S' key
// text, 'E' erase all), lengths as u32, little-endian. The log ends at the first record that is cut
// short, damaged or not numbered one after the one before: a log started over is written over its
// old records, and those all carry lower numbers. The pages are never synced, so after a power cut
// the file may hold any older state of itself: the store keeps the number of the last record folded
// into its database and reads only what follows it (see Store).
class FrameLog {
public:
    struct Op {
        enum class Kind { integer, text, erase } kind = Kind::erase;
        std::string_view key;
        int i = 0;
        std::string_view s;
    };
    struct Frame {
        std::uint64_t seq = 0;
        std::string payload;
    };

    static void addInt(std::string& payload, std::string_view key, int value);
    static void addString(std::string& payload, std::string_view key, std::string_view value);
    static void addErase(std::string& payload);
    // Every operation of a payload in order; false (after those that could be read) when it is malformed.
    static bool forEachOp(std::string_view payload, const std::function<void(const Op&)>& f);

    static std::string record(std::uint64_t seq, std::string_view payload);
    // The records at the start of `bytes`, in order, up to the end of the log; `used` is how many
    // bytes they take.
    static std::vector<Frame> parse(std::string_view bytes, std::size_t* used = nullptr);

    enum class Opened { owned, busy, failed };
    // Opens (creating, private to the account), locks, sizes and maps the file: `busy` when another
    // copy of the game holds it. Only the holder reads or writes it.
    Opened open(const std::string& path, std::size_t capacity = kCapacity);
    void close();
    bool isOpen() const { return map_ != nullptr; }
    std::string_view bytes() const;  // the whole file
    // The record after the last; false when it does not fit in what is left (start the log over).
    bool append(std::uint64_t seq, std::string_view payload);
    void setEnd(std::size_t bytes) { end_ = bytes; }  // where the next record goes
    // Starts over: the next record goes at the start. `wipe` also zeroes the file (a system call; at
    // open, so that no record of an earlier run can follow the new ones).
    bool clear(bool wipe = false);
    std::size_t size() const { return end_; }
    std::size_t capacity() const { return capacity_; }

    FrameLog() = default;
    ~FrameLog() { close(); }
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;

    static constexpr const char* kMagic = "MFL1";
    static constexpr std::size_t kHeaderBytes = 24;
    static constexpr std::size_t kCapacity = 256 * 1024;

private:
    void warm();

    // The head of the log, where the records of the next frames go.
    static constexpr std::size_t kWarmBytes = 64 * 1024;
    int fd_ = -1;
    char* map_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t end_ = 0;
};

}  // namespace eng
