#include "engine/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace eng {

namespace {
int gFd = -1;
std::string gDir;
}  // namespace

FolderLock::Taken FolderLock::take(const std::string& dir, std::string& why) {
    // The same process asking again (a simulated restart) already holds it.
    if (gFd >= 0 && gDir == dir) return Taken::held;
    release();
    const std::string path = (std::filesystem::path(dir.empty() ? "." : dir) / kFileName).string();
    // Never through a link: the lock is the folder's own file.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // A folder we may only read still has its lock file from the starts that could write.
    if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        why = std::strerror(errno);
        return Taken::unlockable;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool busy = errno == EWOULDBLOCK;
        why = busy ? "already running in this folder" : std::strerror(errno);
        ::close(fd);
        return busy ? Taken::busy : Taken::unlockable;
    }
    gFd = fd;
    gDir = dir;
    return Taken::held;
}

void FolderLock::release() {
    if (gFd >= 0) ::close(gFd);
    gFd = -1;
    gDir.clear();
}

}  // namespace eng
