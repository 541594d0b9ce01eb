#include "console.hpp"

#include "scan.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace caesar::console {
namespace {

constexpr int in_fd = 0;
constexpr int out_fd = 1;
constexpr int err_fd = 2;

[[noreturn]] void fail(const char* what)
{
    throw Error(std::string(what) + ": " + std::strerror(errno));
}

#ifdef _WIN32
// The C runtime takes at most an unsigned int per call.
constexpr std::size_t max_io = INT_MAX;

long long sys_read(int fd, char* buf, std::size_t size)
{
    return _read(fd, buf, static_cast<unsigned>(std::min(size, max_io)));
}
long long sys_write(int fd, const char* bytes, std::size_t size)
{
    return _write(fd, bytes, static_cast<unsigned>(std::min(size, max_io)));
}
long long sys_seek(int fd, long long offset, int whence)
{
    return _lseeki64(fd, offset, whence);
}
bool is_regular(int fd)
{
    struct _stat64 st {};
    return _fstat64(fd, &st) == 0 && (st.st_mode & _S_IFMT) == _S_IFREG;
}
#else
constexpr std::size_t max_io = SSIZE_MAX;

long long sys_read(int fd, char* buf, std::size_t size)
{
    return ::read(fd, buf, std::min(size, max_io));
}
long long sys_write(int fd, const char* bytes, std::size_t size)
{
    return ::write(fd, bytes, std::min(size, max_io));
}
long long sys_seek(int fd, long long offset, int whence)
{
    return ::lseek(fd, offset, whence);
}
bool is_regular(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}
#endif

// Writes everything, through short writes and interruptions.
bool write_all(int fd, const char* bytes, std::size_t size) noexcept
{
    while (size != 0) {
        const long long n = sys_write(fd, bytes, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) {
                errno = EIO;
            }
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

void use_binary_mode() noexcept
{
#ifdef _WIN32
    // In text mode the runtime would end input at byte 0x1A and turn line
    // feeds into CR LF. A console keeps text mode, where Ctrl+Z ends input.
    if (!_isatty(in_fd)) {
        _setmode(in_fd, _O_BINARY);
    }
    _setmode(out_fd, _O_BINARY);
    _setmode(err_fd, _O_BINARY); // the same error bytes as everywhere
#endif
}

std::size_t read_input(char* buf, std::size_t size)
{
    for (;;) {
        const long long n = sys_read(in_fd, buf, size);
        if (n >= 0) {
            return static_cast<std::size_t>(n);
        }
        if (errno != EINTR) {
            fail("cannot read standard input");
        }
    }
}

void write_output(const char* bytes, std::size_t size)
{
    if (!write_all(out_fd, bytes, size)) {
        fail("cannot write standard output");
    }
}

void report(std::string_view message) noexcept
{
    // One write, so that the line stays whole; no allocation, as this may
    // be the report that memory ran out.
    std::array<char, 512> line{};
    constexpr std::string_view prefix = "caesar: ";
    const std::size_t room = line.size() - prefix.size() - 1;
    const std::size_t size = std::min(message.size(), room);
    auto* end = std::copy_n(prefix.data(), prefix.size(), line.data());
    end = std::copy_n(message.data(), size, end);
    *end++ = '\n';
    // Nothing is left to tell if standard error itself fails.
    static_cast<void>(write_all(err_fd, line.data(), static_cast<std::size_t>(end - line.data())));
}

bool input_is_file() noexcept
{
    return is_regular(in_fd) && sys_seek(in_fd, 0, SEEK_CUR) >= 0;
}

std::uint64_t input_offset()
{
    const long long at = sys_seek(in_fd, 0, SEEK_CUR);
    if (at < 0) {
        fail("cannot read standard input");
    }
    return static_cast<std::uint64_t>(at);
}

void seek_input(std::uint64_t offset)
{
    if (sys_seek(in_fd, static_cast<long long>(offset), SEEK_SET) < 0) {
        fail("cannot read standard input");
    }
}

} // namespace caesar::console
