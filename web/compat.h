// Forced into every file of the browser build: what glibc declares and emscripten's C library has
// without declaring it, or has not at all.
#pragma once
#include <stddef.h>
#ifdef __cplusplus
extern "C" {
#endif
int malloc_trim(size_t pad);  // emscripten's allocator has it
#ifdef __cplusplus
}
#endif
// The frame log's page hints: a browser's file system has no pages to prefault or zero in place,
// and the calls fail harmlessly, so the log falls back to its portable way.
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif
#ifndef FALLOC_FL_KEEP_SIZE
#define FALLOC_FL_KEEP_SIZE 0x01
#endif
#ifndef FALLOC_FL_ZERO_RANGE
#define FALLOC_FL_ZERO_RANGE 0x10
#endif
