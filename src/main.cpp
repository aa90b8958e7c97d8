/*
 * Program entry. Nothing may leave the terminal in its full-screen state:
 * whatever ends the run here restores it first.
 */
#include <cstdio>
#include <exception>

#include "driver/driver.h"

int main(int argc, char** argv) {
    try {
        return vexlan_main(argc, argv);
    } catch (const std::exception& e) {
        screen_end();
        std::fprintf(stderr, "Vexlan: %s\n", e.what());
        return 1;
    }
}
