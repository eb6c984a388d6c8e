// What the browser build's C library lacks, made from what it has (see compat.h).
#include <errno.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstddef>

extern "C" {

// Random bytes from the browser's crypto.getRandomValues, which getentropy reads, 256 at a time.
ssize_t getrandom(void* buf, size_t n, unsigned /*flags*/) {
    auto* p = static_cast<unsigned char*>(buf);
    for (size_t done = 0; done < n;) {
        const size_t part = n - done < 256 ? n - done : 256;
        if (getentropy(p + done, part) != 0) return done ? static_cast<ssize_t>(done) : -1;
        done += part;
    }
    return static_cast<ssize_t>(n);
}

// No ranges to zero in place: callers fall back to writing zeros.
int fallocate(int, int, off_t, off_t) {
    errno = EOPNOTSUPP;
    return -1;
}
}

// Debian's stb ships its resizer as a header; the desktop links Debian's compiled copy.
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>
