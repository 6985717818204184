// What the programs ask of the operating system, in one place below every
// other layer: the clock, input that waits during a search, the memory of
// the large tables, the program's own folder, a stream read from memory
// and whether a stream is a terminal. Linux (and other POSIX systems) and
// Windows each have their code here; nothing above this folder tests
// which system it runs on.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

// A monotonic clock: whole seconds and the milliseconds within the second.
// Only differences between readings mean anything.
void read_monotonic_clock(int64_t& seconds, int64_t& milliseconds);

// The local time of a moment; false when the system cannot tell it.
bool local_time(std::time_t moment, std::tm& local);

// True when a character of the stream can be read without waiting: one in
// the stream's buffer, or one the system holds for it (a pipe, a file, a
// terminal or a console window with a line typed). On Windows standard
// input is read unbuffered, and the system is asked at most every few
// milliseconds.
bool stream_has_input(std::FILE* stream);

// True when the stream is a terminal (a console window on Windows).
bool stream_is_terminal(std::FILE* stream);

// A stream that reads the text; the text must outlive it. Null when the
// system cannot give one. Closed with std::fclose.
std::FILE* open_text_stream(std::string& text);

// Folder of the running program, with its final separator; empty when the
// system does not tell.
std::string program_directory();

// Large tables (transposition table, pawn table) start on
// a huge-page boundary, so that the system may back them with 2 MiB pages:
// far fewer page faults when first touched and fewer TLB misses on their
// random probes.
inline constexpr std::size_t HUGE_PAGE_BYTES = std::size_t{1} << 21;
// Advises huge pages for the whole huge pages inside the range; true when
// the system took the advice. Harmless where it has none to give.
bool advise_huge_pages(void* start, std::size_t bytes);
// Memory for a large table: zero, on a huge-page boundary with huge pages
// advised, and taken from the system only as the table is first written.
// On Windows: large pages where the user may lock pages in memory, else
// ordinary pages on a 64 KiB boundary.
// release_table gives back what allocate_table gave.
void* allocate_table(std::size_t bytes);
void release_table(void* table, std::size_t bytes);
