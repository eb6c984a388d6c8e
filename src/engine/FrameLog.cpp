#include "engine/FrameLog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace eng {

namespace {

void putU32(char* out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

void putU64(char* out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out[i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

std::uint64_t getLE(std::string_view b, std::size_t at, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
    return v;
}

// Reads a length-prefixed text at `at`, moving past it.
bool getText(std::string_view p, std::size_t& at, std::string_view& out) {
    if (p.size() - at < 4) return false;
    const std::uint64_t n = getLE(p, at, 4);
    at += 4;
    if (p.size() - at < n) return false;
    out = p.substr(at, n);
    at += n;
    return true;
}

// No tables to bring into the cache: a frame's commit is often the first work of its kind in a while.
std::uint64_t hashOf(std::uint64_t seq, std::string_view payload) {
    return XXH3_64bits_withSeed(payload.data(), payload.size(), seq);
}

void header(char* out, std::uint64_t seq, std::string_view payload) {
    std::memcpy(out, FrameLog::kMagic, 4);
    putU32(out + 4, static_cast<std::uint32_t>(payload.size()));
    putU64(out + 8, seq);
    putU64(out + 16, hashOf(seq, payload));
}

}  // namespace

// Each operation grows the payload once: a flush writes tens of them in one frame.
void FrameLog::addInt(std::string& payload, std::string_view key, int value) {
    const std::size_t at = payload.size();
    payload.resize(at + 1 + 4 + key.size() + 4);
    char* out = payload.data() + at;
    *out++ = 'I';
    putU32(out, static_cast<std::uint32_t>(key.size()));
    std::memcpy(out + 4, key.data(), key.size());
    putU32(out + 4 + key.size(), static_cast<std::uint32_t>(value));
}

void FrameLog::addString(std::string& payload, std::string_view key, std::string_view value) {
    const std::size_t at = payload.size();
    payload.resize(at + 1 + 4 + key.size() + 4 + value.size());
    char* out = payload.data() + at;
    *out++ = 'S';
    putU32(out, static_cast<std::uint32_t>(key.size()));
    std::memcpy(out + 4, key.data(), key.size());
    out += 4 + key.size();
    putU32(out, static_cast<std::uint32_t>(value.size()));
    std::memcpy(out + 4, value.data(), value.size());
}

void FrameLog::addErase(std::string& payload) { payload.push_back('E'); }

bool FrameLog::forEachOp(std::string_view p, const std::function<void(const Op&)>& f) {
    std::size_t at = 0;
    while (at < p.size()) {
        Op op;
        const char kind = p[at++];
        if (kind == 'E') {
            op.kind = Op::Kind::erase;
        } else if (kind == 'I') {
            op.kind = Op::Kind::integer;
            if (!getText(p, at, op.key) || p.size() - at < 4) return false;
            op.i = static_cast<int>(static_cast<std::uint32_t>(getLE(p, at, 4)));
            at += 4;
        } else if (kind == 'S') {
            op.kind = Op::Kind::text;
            if (!getText(p, at, op.key) || !getText(p, at, op.s)) return false;
        } else {
            return false;
        }
        f(op);
    }
    return true;
}

std::string FrameLog::record(std::uint64_t seq, std::string_view payload) {
    std::string out(kHeaderBytes, '\0');
    header(out.data(), seq, payload);
    out.append(payload);
    return out;
}

std::vector<FrameLog::Frame> FrameLog::parse(std::string_view b, std::size_t* used) {
    std::vector<Frame> frames;
    std::size_t at = 0;
    while (b.size() - at >= kHeaderBytes && b.compare(at, 4, kMagic) == 0) {
        const std::uint64_t len = getLE(b, at + 4, 4);
        const std::uint64_t seq = getLE(b, at + 8, 8);
        if (b.size() - at - kHeaderBytes < len) break;
        if (!frames.empty() && seq != frames.back().seq + 1) break;
        const std::string_view payload = b.substr(at + kHeaderBytes, len);
        if (hashOf(seq, payload) != getLE(b, at + 16, 8)) break;
        // A record that checks out yet holds no readable operations was not written by us.
        if (!forEachOp(payload, [](const Op&) {})) break;
        frames.push_back(Frame{seq, std::string(payload)});
        at += kHeaderBytes + len;
    }
    if (used) *used = at;
    return frames;
}

FrameLog::Opened FrameLog::open(const std::string& path, std::size_t capacity) {
    close();
#ifdef __EMSCRIPTEN__
    // A browser's files have no shared mappings: what is written to one would never reach the file
    // the page stores. There the store writes each frame into its database.
    (void)path;
    (void)capacity;
    return Opened::failed;
#endif
    // Never through a link: the file is sized and its mode set, which must not reach anything outside
    // the data folder.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) return Opened::failed;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return busy ? Opened::busy : Opened::failed;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Opened::failed;
    }
    fchmod(fd, st.st_mode & 0700);  // the log holds what the save holds: the account's key too
    // Blocks on disk for the whole file: a page written through the mapping must never find the disk
    // full (that would be a signal, not an error). A larger file of an earlier build is read whole.
    const std::size_t size = std::max(capacity, static_cast<std::size_t>(st.st_size));
    void* map = MAP_FAILED;
    if (posix_fallocate(fd, 0, static_cast<off_t>(size)) == 0)
        map = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) {
        ::close(fd);
        return Opened::failed;
    }
    fd_ = fd;
    map_ = static_cast<char*>(map);
    capacity_ = size;
    end_ = 0;
    warm();
    return Opened::owned;
}

// The first write to a page of a file mapping faults, and after a wipe the file system also turns
// the zeroed range back into data, inside the first frame of a run that saved anything. The head of
// the log is made writable here instead.
void FrameLog::warm() {
    const std::size_t bytes = std::min(capacity_, kWarmBytes);
    if (madvise(map_, bytes, MADV_POPULATE_WRITE) == 0) return;
    // Kernels before 5.14: a byte of each page written back as it is.
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    volatile char* p = map_;
    for (std::size_t at = 0; at < bytes; at += page) p[at] = p[at];
}

void FrameLog::close() {
    if (map_) munmap(map_, capacity_);
    if (fd_ >= 0) ::close(fd_);  // also lets go of the lock
    map_ = nullptr;
    fd_ = -1;
    capacity_ = end_ = 0;
}

std::string_view FrameLog::bytes() const { return map_ ? std::string_view(map_, capacity_) : std::string_view(); }

bool FrameLog::append(std::uint64_t seq, std::string_view payload) {
    if (!map_ || capacity_ - end_ < kHeaderBytes || capacity_ - end_ - kHeaderBytes < payload.size()) return false;
    // The payload first and the header last: a kill in between leaves no magic, so no record.
    std::memcpy(map_ + end_ + kHeaderBytes, payload.data(), payload.size());
    header(map_ + end_, seq, payload);
    end_ += kHeaderBytes + payload.size();
    return true;
}

bool FrameLog::clear(bool wipe) {
    if (!map_) return false;
    end_ = 0;
    if (!wipe) return true;
    // Whole pages back to zero without touching them one by one; the blocks stay allocated.
    if (fallocate(fd_, FALLOC_FL_ZERO_RANGE | FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(capacity_)) != 0)
        std::memset(map_, 0, capacity_);
    warm();
    return true;
}

}  // namespace eng
