// Reading a whole data file into memory. Every reader of the game's files (X meshes, pictures,
// sounds, room files, input scripts, scenarios) gets its bytes here and parses them from memory,
// so what is not a file to read (a folder, a device, a pipe, something far too large) is refused
// in one place, with one message naming it, instead of reaching a stream that throws or reads
// nothing. Plain functions, no state; any thread may call them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Larger than any file the game ships (its biggest are a few megabytes of music), small enough
// that a wrong path to some huge file is refused before it is read.
constexpr uint64_t kMaxDataFileBytes = uint64_t{256} << 20;

// The longest line a text data file (a room file, a scenario, an input file) may have; a longer one
// is reported with its length and skipped (an input file's stops the program like any bad line).
constexpr size_t kMaxTextLine = 4096;
// "the line is N characters long, more than the 4096 a line may have".
std::string LineTooLong(size_t length);

// Reads the regular file at `path` (symbolic links followed) into *bytes, unchanged. On failure
// returns false, leaves *bytes empty and sets *error (when given) to one line "<path>: <why>":
// "file not found", "is a folder, not a file", "is not a regular file (...)", "cannot open the
// file (<system reason>)", "is N bytes, more than the M a data file may have", "read error (...)"
// or "out of memory".
bool ReadDataFile(const std::string& path, std::string* bytes, std::string* error,
                  uint64_t maxBytes = kMaxDataFileBytes);

// Calls `each(line, number)` for every line of a text file's bytes, numbered from 1, the line's
// end left off. A line feed, a carriage return and line feed, or a carriage return alone each end a
// line, so a file saved on any system reads the same; a UTF-8 byte-order mark at the very start is
// not part of the first line. A last line without an end is still a line; an empty text has none.
void ForEachTextLine(std::string_view text, const std::function<void(std::string_view line, int number)>& each);

// File text fit to quote in a message: every byte outside printable ASCII becomes '?', so a
// crafted file cannot send control sequences to the terminal, and at most `maxShown` characters
// are kept, "..." marking a cut.
std::string Printable(std::string_view text, size_t maxShown = 80);

// The code point of the UTF-8 character at *at, which moves past it. A byte that does not start a
// well-formed character (cut short, a stray continuation byte, an overlong form, a surrogate, past
// U+10FFFF) gives nothing and moves on by one byte.
std::optional<uint32_t> DecodeUtf8(std::string_view text, size_t* at);
