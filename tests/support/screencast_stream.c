/* SPDX-License-Identifier: MIT */
#include "screencast_stream.h"

#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Receives a PipeWire video stream on a loop thread and keeps one converted copy of its newest
   frame for other threads to take. Opening starts the loop, connects the core and the stream and
   offers the pixel formats; the negotiated format arrives in on_param_changed, and on_process uses
   its size to convert the buffer it keeps. Both callbacks run on the loop thread with the loop's
   lock held, so the reading functions take that lock before touching pixels, size or count.
   Closing stops the thread before it frees what the callbacks use. */
struct screencast_stream {
    struct pw_thread_loop* loop;
    struct pw_context* context;
    struct pw_core* core;
    struct pw_stream* stream;
    struct spa_hook listener;
    struct spa_video_info_raw format;
    /* The newest frame, guarded by the loop's lock. */
    uint32_t* pixels;
    int width, height;
    uint64_t frames;
};

static void on_param_changed(void* data, uint32_t id, const struct spa_pod* param) {
    struct screencast_stream* s = data;
    /* A null param means the format was cleared; the last parsed one then stays in place. */
    if (!param || id != SPA_PARAM_Format)
        return;
    if (spa_format_video_raw_parse(param, &s->format) < 0)
        return;
    /* Buffers the thread can read: shared memory, mapped. */
    uint8_t buffer[256];
    struct spa_pod_builder b = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
    const struct spa_pod* params[1];
    /* The data type is a bit mask, so the producer may pick either kind named here. Other kinds,
       such as DMA-BUF, are left out because on_process reads pixels through a plain pointer. */
    params[0] = spa_pod_builder_add_object(
        &b, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_dataType,
        SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemFd) | (1 << SPA_DATA_MemPtr)));
    pw_stream_update_params(s->stream, params, 1);
}

/* The newest buffer replaces the frame; older ones queued meanwhile are
 * given back unread. */
static void on_process(void* data) {
    struct screencast_stream* s = data;
    struct pw_buffer *newest = NULL, *next;
    /* Holds back one buffer at a time: with A, B and C queued, A and B go back and C stays in
       `newest`. A buffer kept for good would be lost to the stream's pool. */
    while ((next = pw_stream_dequeue_buffer(s->stream))) {
        if (newest)
            pw_stream_queue_buffer(s->stream, newest);
        newest = next;
    }
    if (!newest)
        return;
    struct spa_data* d = &newest->buffer->datas[0];
    const int width = (int)s->format.size.width, height = (int)s->format.size.height;
    /* Without a positive stride the rows count as tightly packed, four bytes a pixel: a width of
       100 gives 400. */
    const int stride = d->chunk->stride > 0 ? d->chunk->stride : width * 4;
    /* A frame with no mapped memory, no bytes or no known size is passed over, and the previous
       picture stays. Its buffer still goes back below. */
    if (d->data && d->chunk->size > 0 && width > 0 && height > 0 &&
        (size_t)stride * (size_t)height <= d->maxsize) {
        const size_t count = (size_t)width * (size_t)height;
        /* The array is reused while the size holds. If malloc fails the size becomes 0 x 0, which
           no accepted frame has, so the next frame tries again. */
        if (s->width != width || s->height != height) {
            free(s->pixels);
            s->pixels = malloc(count * sizeof *s->pixels);
            s->width = s->pixels ? width : 0;
            s->height = s->pixels ? height : 0;
        }
        const uint8_t* base = (const uint8_t*)d->data + d->chunk->offset;
        for (int y = 0; s->pixels && y < height; ++y) {
            const uint8_t* row = base + (size_t)y * (size_t)stride;
            for (int x = 0; x < width; ++x) {
                /* Bytes 33 22 11 in memory become 0x112233; the fourth byte, padding or alpha, is
                   dropped. */
                const uint8_t* p = row + (size_t)x * 4;
                /* BGRx and BGRA alike: blue first in memory. */
                s->pixels[(size_t)y * (size_t)width + (size_t)x] =
                    ((uint32_t)p[2] << 16) | ((uint32_t)p[1] << 8) | p[0];
            }
        }
        /* Counts stored frames only, so a changed number means new pixels. */
        if (s->pixels)
            ++s->frames;
    }
    pw_stream_queue_buffer(s->stream, newest);
}

static const struct pw_stream_events kEvents = {
    PW_VERSION_STREAM_EVENTS,
    .param_changed = on_param_changed,
    .process = on_process,
};

struct screencast_stream* screencast_stream_open(const char* socket_path, uint32_t node,
                                                 char* error, size_t error_size) {
    pw_init(NULL, NULL);
    /* Zeroed, so that screencast_stream_close can tell from null members how far opening got. */
    struct screencast_stream* s = calloc(1, sizeof *s);
    if (!s) {
        snprintf(error, error_size, "out of memory");
        return NULL;
    }
    s->loop = pw_thread_loop_new("screencast", NULL);
    s->context = s->loop ? pw_context_new(pw_thread_loop_get_loop(s->loop), NULL, 0) : NULL;
    if (!s->context || pw_thread_loop_start(s->loop) < 0) {
        snprintf(error, error_size, "cannot start a PipeWire loop");
        screencast_stream_close(s);
        return NULL;
    }
    /* The loop thread is running by now, so calls on its objects need the lock. It also keeps
       callbacks away until the stream is set up. */
    pw_thread_loop_lock(s->loop);
    s->core =
        pw_context_connect(s->context, pw_properties_new(PW_KEY_REMOTE_NAME, socket_path, NULL), 0);
    if (!s->core) {
        /* Unlock before closing: the close waits for the loop thread to end, and that thread may
           need this lock. */
        pw_thread_loop_unlock(s->loop);
        snprintf(error, error_size, "cannot connect to PipeWire at %s", socket_path);
        screencast_stream_close(s);
        return NULL;
    }
    s->stream = pw_stream_new(s->core, "vantric-test",
                              pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY,
                                                "Capture", PW_KEY_MEDIA_ROLE, "Screen", NULL));
    pw_stream_add_listener(s->stream, &s->listener, &kEvents, s);
    uint8_t buffer[512];
    struct spa_pod_builder b = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
    const struct spa_pod* params[1];
    /* In an enum choice the first value is the default and the alternatives follow, which is why
       BGRx appears twice. */
    params[0] = spa_pod_builder_add_object(
        &b, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
        SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype,
        SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
        SPA_POD_CHOICE_ENUM_Id(3, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx,
                               SPA_VIDEO_FORMAT_BGRA));
    /* Success only means that connecting has begun. Format and frames come later on the loop
       thread, so the count can still be 0 when the caller gets the stream. */
    int r = pw_stream_connect(s->stream, PW_DIRECTION_INPUT, node,
                              PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS, params, 1);
    pw_thread_loop_unlock(s->loop);
    if (r < 0) {
        snprintf(error, error_size, "cannot connect to PipeWire node %u", node);
        screencast_stream_close(s);
        return NULL;
    }
    return s;
}

/* Takes null and half-opened streams. The thread stops first, so no callback runs during the
   teardown; then stream, core and context go before the loop they run on. The caller must not hold
   the lock. */
void screencast_stream_close(struct screencast_stream* s) {
    if (!s)
        return;
    if (s->loop)
        pw_thread_loop_stop(s->loop);
    if (s->stream)
        pw_stream_destroy(s->stream);
    if (s->core)
        pw_core_disconnect(s->core);
    if (s->context)
        pw_context_destroy(s->context);
    if (s->loop)
        pw_thread_loop_destroy(s->loop);
    free(s->pixels);
    free(s);
}

uint64_t screencast_stream_frames(struct screencast_stream* s) {
    pw_thread_loop_lock(s->loop);
    uint64_t n = s->frames;
    pw_thread_loop_unlock(s->loop);
    return n;
}

uint64_t screencast_stream_copy(struct screencast_stream* s, uint32_t* out, size_t capacity,
                                int* width, int* height) {
    pw_thread_loop_lock(s->loop);
    uint64_t n = s->frames;
    *width = s->width;
    *height = s->height;
    const size_t count = (size_t)s->width * (size_t)s->height;
    /* The size is already set here, so a caller that gets 0 with a nonzero size can enlarge `out`
       and retry: a 100 x 50 frame needs a capacity of 5000 words, not bytes. */
    if (n == 0 || count > capacity)
        n = 0;
    else
        memcpy(out, s->pixels, count * sizeof *out);
    pw_thread_loop_unlock(s->loop);
    return n;
}
