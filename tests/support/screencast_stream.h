/* SPDX-License-Identifier: MIT */
/* A PipeWire video stream (a compositor's screen cast) read on a thread of
 * its own, keeping the newest frame. In C: PipeWire's format descriptions
 * are C macros (compound literals) that C++ does not take. */
#ifndef VANTRIC_SCREENCAST_STREAM_H
#define VANTRIC_SCREENCAST_STREAM_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct screencast_stream;

/* Connects to the PipeWire server whose socket is `socket_path` and to its
 * node `node` (BGRx or BGRA frames); null with `error` filled on failure. */
struct screencast_stream* screencast_stream_open(const char* socket_path, uint32_t node,
                                                 char* error, size_t error_size);
void screencast_stream_close(struct screencast_stream* stream);

/* The number of frames received so far; 0 before the first. */
uint64_t screencast_stream_frames(struct screencast_stream* stream);

/* Copies the newest frame's pixels as 0xRRGGBB words, row by row, into
 * `out` when it holds width x height of them; the frame's number (0: no
 * frame yet, or `out` too small). `width` and `height` get its size. */
uint64_t screencast_stream_copy(struct screencast_stream* stream, uint32_t* out, size_t capacity,
                                int* width, int* height);

#ifdef __cplusplus
}
#endif

#endif
