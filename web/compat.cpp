// What the browser build's C library lacks, made from what it has (see compat.h).
#include <errno.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstddef>

#include <emscripten.h>

// The browser's crypto.getRandomValues refuses a view of shared memory (and with threads all of the
// program's memory is shared): the bytes are drawn into a buffer of their own, then copied in.
EM_JS(int, mofu_random_bytes, (unsigned char* out, size_t n), {
    try {
        const bytes = new Uint8Array(n);
        crypto.getRandomValues(bytes);
        // The memory's own buffer, not a view made before the memory last grew.
        new Uint8Array(wasmMemory.buffer).set(bytes, out);
        return 0;
    } catch (e) {
        return -1;
    }
});

extern "C" {

// What std::random_device and the C library read; at most 256 bytes a call, as the call promises.
int getentropy(void* buf, size_t n) {
    if (n > 256) {
        errno = EIO;
        return -1;
    }
    if (mofu_random_bytes(static_cast<unsigned char*>(buf), n) != 0) {
        errno = EIO;
        return -1;
    }
    return 0;
}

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
