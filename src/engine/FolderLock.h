#pragma once
#include <string>

namespace eng {

// The data folder belongs to one process at a time: two copies of the game on one save would each
// keep their own picture of it and undo each other's games. The holder keeps an advisory lock on the
// folder's lock file for as long as it lives (the system lets go of it however the process ends).
class FolderLock {
public:
    enum class Taken { held, busy, unlockable };
    // `why` says what went wrong when the lock is not held.
    static Taken take(const std::string& dir, std::string& why);
    static void release();

    static constexpr const char* kFileName = "lock";
};

}  // namespace eng
