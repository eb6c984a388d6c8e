/*
 * Puts a layer between SQLite and the real VFS that can make one chosen file fail. The constructor
 * copies the default VFS, swaps in its own xOpen and registers the copy as the default. xOpen
 * marks each file by its path's ending and gives it kMethods, whose calls pass to the real file
 * unless a fault applies. gActive carries the state they all share, so connections opened through
 * this layer must be closed before the FaultVfs is destroyed.
 */
#include "support/FaultVfs.h"

#include <sqlite3.h>

#include <cstring>
#include <stdexcept>

namespace {

struct Active {
    FaultVfs::Fault fault;
    std::string suffix;
    sqlite3_vfs* real = nullptr;
    sqlite3_vfs vfs{};
};
Active* gActive = nullptr;

// Our file object: the real one lives right after it in the same allocation.
struct File {
    sqlite3_file base;
    sqlite3_file* real;
    bool faulty;
};

// The casts work because base is File's first member, so SQLite's pointer to it is also the File's
// address.
sqlite3_file* realOf(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
bool faulty(sqlite3_file* f) { return reinterpret_cast<File*>(f)->faulty; }

int xClose(sqlite3_file* f) {
    sqlite3_file* r = realOf(f);
    return r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
}
int xRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
    // The error goes back before the real file is asked, so buf is left unfilled.
    if (faulty(f) && gActive->fault == FaultVfs::Fault::readError) return SQLITE_IOERR_READ;
    return realOf(f)->pMethods->xRead(realOf(f), buf, n, off);
}
int xWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
    // Only writes meet the full disk; truncating and syncing still reach the real file.
    if (faulty(f) && gActive->fault == FaultVfs::Fault::diskFull) return SQLITE_FULL;
    return realOf(f)->pMethods->xWrite(realOf(f), buf, n, off);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) { return realOf(f)->pMethods->xTruncate(realOf(f), size); }
int xSync(sqlite3_file* f, int flags) { return realOf(f)->pMethods->xSync(realOf(f), flags); }
int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return realOf(f)->pMethods->xFileSize(realOf(f), size); }
int xLock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xLock(realOf(f), l); }
int xUnlock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xUnlock(realOf(f), l); }
int xCheckReservedLock(sqlite3_file* f, int* out) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out); }
int xFileControl(sqlite3_file* f, int op, void* arg) { return realOf(f)->pMethods->xFileControl(realOf(f), op, arg); }
int xSectorSize(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }
int xShmMap(sqlite3_file* f, int pg, int sz, int extend, void volatile** p) {
    return realOf(f)->pMethods->xShmMap(realOf(f), pg, sz, extend, p);
}
int xShmLock(sqlite3_file* f, int off, int n, int flags) {
    return realOf(f)->pMethods->xShmLock(realOf(f), off, n, flags);
}
void xShmBarrier(sqlite3_file* f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); }
int xShmUnmap(sqlite3_file* f, int del) { return realOf(f)->pMethods->xShmUnmap(realOf(f), del); }
int xFetch(sqlite3_file* f, sqlite3_int64 off, int n, void** p) {
    // No memory-mapped reads: they would get past the read fault.
    (void)f;
    (void)off;
    (void)n;
    *p = nullptr;
    // Success with a null pointer tells SQLite that no mapping is to be had, and it falls back on
    // xRead.
    return SQLITE_OK;
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p) { return realOf(f)->pMethods->xUnfetch(realOf(f), off, p); }

// Version 3 tells SQLite that the shared-memory methods, which WAL needs, and the fetch pair are
// present. The entries are positional and must keep the struct's order.
const sqlite3_io_methods kMethods = {3,
                                     xClose,
                                     xRead,
                                     xWrite,
                                     xTruncate,
                                     xSync,
                                     xFileSize,
                                     xLock,
                                     xUnlock,
                                     xCheckReservedLock,
                                     xFileControl,
                                     xSectorSize,
                                     xDeviceCharacteristics,
                                     xShmMap,
                                     xShmLock,
                                     xShmBarrier,
                                     xShmUnmap,
                                     xFetch,
                                     xUnfetch};

// SQLite passes a null name for some temporary files, and those never match. With the suffix
// "/a.db", "/tmp/a.db" matches but "/tmp/a.db-wal" does not, so the files SQLite keeps beside the
// database work normally.
bool endsWith(const char* name, const std::string& suffix) {
    if (!name) return false;
    const std::size_t n = std::strlen(name);
    return n >= suffix.size() && std::memcmp(name + n - suffix.size(), suffix.data(), suffix.size()) == 0;
}

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    // Cleared first, so that after a failed open a null here reliably means there is nothing to
    // close.
    file->real->pMethods = nullptr;
    file->faulty = endsWith(name, gActive->suffix);
    if (file->faulty && gActive->fault == FaultVfs::Fault::readOnly && (flags & SQLITE_OPEN_READWRITE)) {
        // What the real disk does for a file without write permission: it opens for reading only.
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    // The real VFS gets its own object and its own part of the allocation, never ours.
    const int rc = gActive->real->xOpen(gActive->real, name, file->real, flags, outFlags);
    // SQLite calls xClose whenever pMethods is set, even after a failed open, so this mirrors what
    // the real open left.
    f->pMethods = file->real->pMethods ? &kMethods : nullptr;
    return rc;
}

}  // namespace

FaultVfs::FaultVfs(Fault fault, std::string suffix) {
    // Thrown before anything changes, so the instance already installed keeps working.
    if (gActive) throw std::logic_error("one FaultVfs at a time");
    gActive = new Active{fault, std::move(suffix)};
    gActive->real = sqlite3_vfs_find(nullptr);
    gActive->vfs = *gActive->real;
    gActive->vfs.iVersion = 1;  // no system-call overrides through us
    // SQLite allocates this many bytes per open file: our File, then the real one. If File takes
    // 24 bytes and the real one 120, it must ask for 144.
    gActive->vfs.szOsFile = static_cast<int>(sizeof(File)) + gActive->real->szOsFile;
    gActive->vfs.zName = "fault";
    gActive->vfs.xOpen = xOpen;
    gActive->vfs.pNext = nullptr;
    sqlite3_vfs_register(&gActive->vfs, 1);
}

// Our VFS leaves SQLite's list before its memory is freed. Registering the real one again only
// makes it the default.
FaultVfs::~FaultVfs() {
    sqlite3_vfs_unregister(&gActive->vfs);
    sqlite3_vfs_register(gActive->real, 1);
    delete gActive;
    gActive = nullptr;
}
