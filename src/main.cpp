/*
 * Program entry. Nothing may leave the terminal in its full-screen state:
 * whatever ends the run here restores it first.
 */
#include <malloc.h>

#include <cstdio>
#include <exception>

#include "driver/driver.h"

int main(int argc, char** argv) {
    // The large work arrays of a big forum (sort order, title index) come
    // and go one after another: taken from the system and given back each
    // time, they never pile up in the heap at once.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    try {
        return vexlan_main(argc, argv);
    } catch (const std::exception& e) {
        screen_end();
        std::fprintf(stderr, "Vexlan: %s\n", e.what());
        return 1;
    }
}
