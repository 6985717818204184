// Set-up shared by every fuzz program, and the caps on search depth.
#include "harness.h"
#include <fcntl.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include "search/search_internal.h"

namespace {

char scratch[] = "/tmp/tarn-fuzz-XXXXXX";

// Where every file that an input makes the program write ("pgn FILE")
// ends up, whatever name the input gave.
std::string output_path() { return std::string(scratch) + "/output"; }

void remove_scratch() {
    unlink(book_path().c_str());
    unlink(polyglot_book_path().c_str());
    unlink(output_path().c_str());
    rmdir(scratch);
}

}  // namespace

int search_depth_cap = FUZZ_SEARCH_DEPTH;
int search_evaluation_budget = FUZZ_EVALUATION_BUDGET;

namespace {

bool searching = false;
int evaluations_left = 0;

}  // namespace

bool search_budget_spent() { return evaluations_left < 0; }

std::string book_path() { return std::string(scratch) + "/book.txt"; }

void write_scratch_file(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    FUZZ_CHECK(f != nullptr);
    FUZZ_CHECK(std::fwrite(data, 1, size, f) == size);
    std::fclose(f);
}
std::string polyglot_book_path() { return std::string(scratch) + "/book.bin"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The programs print a lot; only the fuzzer's own report matters.
    if (!std::getenv("TARN_FUZZ_VERBOSE")) FUZZ_CHECK(std::freopen("/dev/null", "w", stdout));
    FUZZ_CHECK(mkdtemp(scratch) != nullptr);
    std::atexit(remove_scratch);
    init_keys();   // for the fuzzers that call the program's parts without its main
    return 0;
}

// The programs reach the search, the evaluation, perft and the book through
// these wrappers (the link step renames their calls with --wrap). The depth
// is capped (the limits the input chose stay as they were), and a search
// stops once its evaluations are spent; the book is the one in the scratch
// directory, if any, and its random choices are the same in every run of an
// input.
extern "C" uint64_t __real__Z5perfti(int depth);
extern "C" void __real__Z9open_bookv();
extern "C" int __real__Z8evaluateRK8Positionii(const Position& position, int alpha, int beta);

// The search's result is a C++ value; the wrappers only pass it on, with
// the calling convention the compiler uses for it either way.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
extern "C" SearchResult __real__Z10run_searchRK12SearchLimits(const SearchLimits& limits);

extern "C" SearchResult __wrap__Z10run_searchRK12SearchLimits(const SearchLimits& limits) {
    SearchLimits capped = limits;
    if (capped.depth > search_depth_cap) capped.depth = search_depth_cap;
    searching = true;
    evaluations_left = search_evaluation_budget;
    SearchResult result = __real__Z10run_searchRK12SearchLimits(capped);
    searching = false;
    return result;
}
#pragma clang diagnostic pop

extern "C" int __wrap__Z8evaluateRK8Positionii(const Position& position, int alpha, int beta) {
    if (searching && --evaluations_left < 0) stop_search = true;
    return __real__Z8evaluateRK8Positionii(position, alpha, beta);
}

extern "C" uint64_t __wrap__Z5perfti(int depth) {
    return __real__Z5perfti(depth > FUZZ_PERFT_DEPTH ? FUZZ_PERFT_DEPTH : depth);
}

extern "C" void __wrap__Z9open_bookv() {
    const int cwd = open(".", O_RDONLY | O_DIRECTORY);
    FUZZ_CHECK(cwd >= 0 && chdir(scratch) == 0);
    __real__Z9open_bookv();
    FUZZ_CHECK(fchdir(cwd) == 0);
    close(cwd);
    std::srand(1);
}

// Files opened for writing outside the scratch directory go to one file in
// it: an input may name any path, and the fuzzers must not write elsewhere.
extern "C" std::FILE* __real_fopen(const char* path, const char* mode);
extern "C" std::FILE* __wrap_fopen(const char* path, const char* mode) {
    const bool writes = std::strpbrk(mode, "wa+") != nullptr;
    const bool in_scratch = std::strncmp(path, scratch, std::strlen(scratch)) == 0;
    return __real_fopen(writes && !in_scratch ? output_path().c_str() : path, mode);
}
