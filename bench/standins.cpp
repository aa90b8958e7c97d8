/*
 * Weak stand-ins for the list-model functions, so the benchmark links while
 * the marking list is still being built. The library is linked whole into
 * the benchmark, so the real functions take the place of these as soon as
 * they exist; a figure made with a stand-in is labelled so.
 */
#include "marking/marking.h"

bool bench_stand_in_used = false;

__attribute__((weak)) int32_t headers_through(const Forum&, int32_t) {
    bench_stand_in_used = true;
    return 0;
}

__attribute__((weak)) void rebuild_category_starts(const Forum&) {
    bench_stand_in_used = true;
}

__attribute__((weak)) void place_list_window(const Forum&, int32_t cursor, int32_t& cursor_row,
                                             int32_t& top_thread, int32_t& top_row, int) {
    bench_stand_in_used = true;
    top_thread = cursor;
    top_row = cursor_row;
}

__attribute__((weak)) int32_t list_line_at_row(const Forum&, int32_t top_thread, int32_t,
                                               int32_t target_row, int32_t* thread_out,
                                               int32_t* last_out, int) {
    bench_stand_in_used = true;
    if (thread_out) *thread_out = top_thread + target_row;
    if (last_out) *last_out = 0;
    return 0;
}
