#include "console.hpp"

#include "base/utf8.hpp"
#include "error.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace caesar::console {
namespace {

constexpr int in_fd = 0;
constexpr int out_fd = 1;
constexpr int err_fd = 2;
constexpr std::size_t huge_page = std::size_t{2} << 20;

#ifdef _WIN32
// The C runtime takes at most an unsigned int per call.
constexpr std::size_t max_io = INT_MAX;

long long sys_read(int fd, char* buf, std::size_t size)
{
    return _read(fd, buf, static_cast<unsigned>(std::min(size, max_io)));
}
long long sys_write(int fd, const char* bytes, std::size_t size)
{
    const int n = _write(fd, bytes, static_cast<unsigned>(std::min(size, max_io)));
    // The runtime calls a pipe whose reader has gone "Invalid argument".
    const unsigned long why = _doserrno;
    if (n < 0 && (why == ERROR_NO_DATA || why == ERROR_BROKEN_PIPE || why == ERROR_PIPE_NOT_CONNECTED)) {
        errno = EPIPE;
    }
    return n;
}
long long sys_seek(int fd, long long offset, int whence)
{
    return _lseeki64(fd, offset, whence);
}
int sys_close(int fd)
{
    return _close(fd);
}

std::wstring wide(const char* utf8)
{
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size > 0 ? size : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, text.data(), size);
    return text;
}

std::string utf8(const wchar_t* text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

int sys_open(const char* path)
{
    return _wopen(wide(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}
bool sys_exists(const char* path)
{
    return _waccess(wide(path).c_str(), 0) == 0;
}
bool sys_isatty(int fd)
{
    return _isatty(fd) != 0;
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
int sys_close(int fd)
{
    return ::close(fd);
}
int sys_open(const char* path)
{
    return ::open(path, O_RDONLY | O_CLOEXEC);
}
bool sys_exists(const char* path)
{
    return ::access(path, F_OK) == 0;
}
bool sys_isatty(int fd)
{
    return ::isatty(fd) != 0;
}
bool is_regular(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}
#endif

#ifdef _WIN32
// A console is given text through its UTF-16 interface, which shows every
// script whatever the console's code page; a file or a pipe gets the
// bytes as they are.
class ConsoleText {
public:
    explicit ConsoleText(int fd)
    {
        if (!sys_isatty(fd)) {
            return;
        }
        const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
        DWORD mode = 0;
        if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0) {
            handle_ = handle;
        }
    }
    ~ConsoleText()
    {
        std::wstring rest;
        pieces_.finish(rest);
        static_cast<void>(put(rest));
    }
    ConsoleText(const ConsoleText&) = delete;
    ConsoleText& operator=(const ConsoleText&) = delete;
    ConsoleText(ConsoleText&&) = delete;
    ConsoleText& operator=(ConsoleText&&) = delete;

    [[nodiscard]] bool is_console() const noexcept { return handle_ != nullptr; }

    bool write(const char* bytes, std::size_t size) noexcept
    {
        try {
            std::wstring text;
            pieces_.add({bytes, size}, text);
            return put(text);
        } catch (const std::bad_alloc&) {
            errno = ENOMEM;
            return false;
        }
    }

private:
    bool put(std::wstring_view text) noexcept
    {
        while (!text.empty()) {
            // Pieces of moderate size, never between the halves of a pair.
            auto n = static_cast<DWORD>(std::min<std::size_t>(text.size(), 8192));
            if (n < text.size() && IS_HIGH_SURROGATE(text[n - 1])) {
                --n;
            }
            DWORD written = 0;
            if (WriteConsoleW(handle_, text.data(), n, &written, nullptr) == 0 || written == 0) {
                errno = EIO;
                return false;
            }
            text.remove_prefix(written);
        }
        return true;
    }

    HANDLE handle_ = nullptr;
    utf8::ToUtf16<wchar_t> pieces_;
};

ConsoleText& console_text(int fd)
{
    static ConsoleText out(out_fd);
    static ConsoleText err(err_fd);
    return fd == out_fd ? out : err;
}
#endif

// Writes everything, through short writes and interruptions.
bool write_all(int fd, const char* bytes, std::size_t size) noexcept
{
#ifdef _WIN32
    if (ConsoleText& console = console_text(fd); console.is_console()) {
        return console.write(bytes, size);
    }
#endif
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

char** arguments([[maybe_unused]] int argc, char** argv)
{
#ifdef _WIN32
    // The narrow argv holds the names in the ANSI code page, which cannot
    // hold every name: take the UTF-16 line and turn it into UTF-8.
    int count = 0;
    wchar_t** const wargv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wargv == nullptr || count != argc) {
        return argv;
    }
    static std::vector<std::string> texts;
    static std::vector<char*> pointers;
    texts.reserve(static_cast<std::size_t>(count)); // so that no text moves
    for (int i = 0; i < count; ++i) {
        pointers.push_back(texts.emplace_back(utf8(wargv[i])).data());
    }
    pointers.push_back(nullptr);
    LocalFree(static_cast<HLOCAL>(wargv));
    return pointers.data();
#else
    return argv;
#endif
}

bool exists(const char* path) noexcept
{
    return sys_exists(path);
}

bool typed_at_terminal() noexcept
{
    return sys_isatty(in_fd) && sys_isatty(err_fd);
}

Input::Input(const char* path)
{
    if (std::string_view(path) == "-") {
        return;
    }
    name_ = std::string("'") + path + "'";
    fd_ = sys_open(path);
    if (fd_ < 0) {
        fail();
    }
    owned_ = true;
}

Input::~Input()
{
    if (owned_) {
        sys_close(fd_);
    }
}

void Input::fail() const
{
    throw ReadError("cannot read " + name_ + ": " + std::strerror(errno));
}

std::size_t Input::read(char* buf, std::size_t size)
{
    if (ended_) {
        return 0;
    }
    for (;;) {
        const long long n = sys_read(fd_, buf, size);
        if (n >= 0) {
            ended_ = n == 0;
            return static_cast<std::size_t>(n);
        }
        if (errno != EINTR) {
            fail();
        }
    }
}

bool Input::is_file() const noexcept
{
    return is_regular(fd_) && sys_seek(fd_, 0, SEEK_CUR) >= 0;
}

std::uint64_t Input::offset() const
{
    const long long at = sys_seek(fd_, 0, SEEK_CUR);
    if (at < 0) {
        fail();
    }
    return static_cast<std::uint64_t>(at);
}

void Input::seek(std::uint64_t offset)
{
    ended_ = false;
    if (sys_seek(fd_, static_cast<long long>(offset), SEEK_SET) < 0) {
        fail();
    }
}

Block::Block(std::size_t size) : size_(size)
{
    // Huge pages need their alignment, and a size that is a whole number
    // of them; a smaller block takes what malloc gives.
    const std::size_t align = size >= huge_page ? huge_page : alignof(std::max_align_t);
    const std::size_t room = (size + align - 1) / align * align;
#ifdef _WIN32
    bytes_.reset(static_cast<char*>(_aligned_malloc(room, align)));
#else
    bytes_.reset(static_cast<char*>(std::aligned_alloc(align, room)));
#endif
    if (!bytes_) {
        throw std::bad_alloc();
    }
#ifdef MADV_HUGEPAGE
    // Only advice: without huge pages the block works the same.
    if (align == huge_page) {
        ::madvise(bytes_.get(), room, MADV_HUGEPAGE);
    }
#endif
}

void Block::Free::operator()(char* p) const noexcept
{
#ifdef _WIN32
    _aligned_free(p);
#else
    std::free(p); // from aligned_alloc
#endif
}

void write_output(const char* bytes, std::size_t size)
{
    if (!write_all(out_fd, bytes, size)) {
#ifdef _WIN32
        // Windows has no SIGPIPE: end as quietly as a Unix filter whose
        // reader went away, as in 'caesar -g --rank f | more'.
        if (errno == EPIPE) {
            std::_Exit(EXIT_FAILURE);
        }
#endif
        throw Error(std::string("cannot write standard output: ") + std::strerror(errno));
    }
}

void report(std::string_view message) noexcept
{
    // One write, so that the line stays whole. A line that fits is made
    // without allocating, as this may be the report that memory ran out;
    // a longer one, such as a long file name, is never cut.
    constexpr std::string_view prefix = "caesar: ";
    std::array<char, 512> fixed{};
    std::string grown;
    char* line = fixed.data();
    const std::size_t size = prefix.size() + message.size() + 1;
    if (size > fixed.size()) {
        try {
            grown.resize(size);
            line = grown.data();
        } catch (const std::bad_alloc&) {
            message = message.substr(0, fixed.size() - prefix.size() - 1);
        }
    }
    auto* end = std::copy_n(prefix.data(), prefix.size(), line);
    end = std::copy_n(message.data(), message.size(), end);
    *end++ = '\n';
    // Nothing is left to tell if standard error itself fails.
    static_cast<void>(write_all(err_fd, line, static_cast<std::size_t>(end - line)));
}

} // namespace caesar::console
