// How the program names itself to graphical interfaces.
#include "frontend.h"

const char* engine_name() {
    if constexpr (KNIGHTMATE) return "Tarn for Knightmate 1.1.06a";
    if constexpr (LEAN) return "Tarn 1.0.01";
    return "Tarn 1.1.02";
}

const char* variant_name() { return KNIGHTMATE ? "knightmate" : "normal"; }
