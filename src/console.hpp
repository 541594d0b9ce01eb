// Standard input, output and error as raw bytes, on POSIX and on Windows.
// Every failure becomes an Error that names the stream and the reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace caesar::console {

// Binary mode on Windows, so that bytes pass as they are; else nothing.
void use_binary_mode() noexcept;

// Returns what standard input has now, at most size bytes; 0 at its end.
std::size_t read_input(char* buf, std::size_t size);

// Writes all of the bytes to standard output.
void write_output(const char* bytes, std::size_t size);

// Writes "caesar: <message>" and a line end to standard error.
void report(std::string_view message) noexcept;

// True when standard input is a regular file, which can be read twice.
bool input_is_file() noexcept;
// The input's offset, and a move to another: for regular files only.
std::uint64_t input_offset();
void seek_input(std::uint64_t offset);

} // namespace caesar::console
