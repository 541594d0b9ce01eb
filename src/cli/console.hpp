// The one place that touches the operating system: the command line,
// standard input, output and error, and files, as raw bytes, on POSIX and
// on Windows. Every failure becomes an Error that names what failed and why.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace caesar::console {

// Binary mode on Windows, so that bytes pass as they are; else nothing.
void use_binary_mode() noexcept;

// The command line as UTF-8 strings. On Windows it is taken again as
// UTF-16, so that any file name survives; elsewhere argv is returned.
char** arguments(int argc, char** argv);

// Whether a file (or a folder) of that name is there.
bool exists(const char* path) noexcept;

// True when standard input and standard error are both a terminal: a
// person is typing and reading.
bool typed_at_terminal() noexcept;

// Standard input, or a file opened for reading.
class Input {
public:
    // Standard input.
    Input() = default;
    // The file at path, or standard input for "-". Throws ReadError.
    explicit Input(const char* path);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    Input(Input&&) = delete;
    Input& operator=(Input&&) = delete;

    // Returns what the input has now, at most size bytes; 0 at its end,
    // and 0 ever after: at a terminal, the first Ctrl+D ends the input.
    // Throws ReadError.
    std::size_t read(char* buf, std::size_t size);

    // True when the input is a regular file, which can be read twice.
    [[nodiscard]] bool is_file() const noexcept;
    // The offset, and a move to another: for regular files only.
    [[nodiscard]] std::uint64_t offset() const;
    void seek(std::uint64_t offset);

private:
    [[noreturn]] void fail() const;

    int fd_ = 0;
    bool owned_ = false;                  // opened here, so closed here
    bool ended_ = false;                  // read to its end
    std::string name_ = "standard input"; // as errors show it
};

// A block of memory for holding input, uninitialised. Where the system
// can, one of a huge page or more is backed by huge pages, so that
// filling it costs one page fault per 2 MiB rather than per 4 KiB.
// Throws std::bad_alloc.
class Block {
public:
    static constexpr std::size_t most = std::size_t{8} << 20; // the largest worth asking for

    explicit Block(std::size_t size);
    [[nodiscard]] char* data() const noexcept { return bytes_.get(); }
    [[nodiscard]] std::size_t size() const noexcept { return size_; }

private:
    struct Free {
        void operator()(char* p) const noexcept;
    };
    std::unique_ptr<char, Free> bytes_;
    std::size_t size_;
};

// Writes all of the bytes to standard output. Throws Error.
void write_output(const char* bytes, std::size_t size);

// Writes "caesar: <message>" and a line end to standard error.
void report(std::string_view message) noexcept;

} // namespace caesar::console
