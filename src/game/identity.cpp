// How the program names itself: to people (the banner, --version) and to
// graphical interfaces.
#include <cstdio>
#include "game.h"

void print_version() {
    if constexpr (KNIGHTMATE) {
        std::printf("Tarn for Knightmate (TARN KNIGHTMATE)\n");
        std::printf("for chess variant KNIGHTMATE Version 1.1.06a, released 2008-05-14\n");
    } else if constexpr (LEAN) {
        std::printf("Tarn (TARN)\nVersion 1.0.01, released 2008-04-01\n");
    } else {
        std::printf("Tarn (TARN)\nVersion 1.1.02, released 2008-05-01\n");
    }
}

const char* engine_name() {
    if constexpr (KNIGHTMATE) return "Tarn for Knightmate 1.1.06a";
    if constexpr (LEAN) return "Tarn 1.0.01";
    return "Tarn 1.1.02";
}

const char* variant_name() { return KNIGHTMATE ? "knightmate" : "normal"; }
