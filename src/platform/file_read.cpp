// POSIX open/fstat/read rather than a stream: the kind of file is checked on the opened
// descriptor itself, so nothing can swap it between the check and the read, and opening a pipe
// without a writer does not wait (O_NONBLOCK) before it is refused.
#include "platform/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace {

std::string Why(int err) { return std::strerror(err); }

// Read asks this only about what is neither a folder nor a regular file; the last answer takes
// whatever kind the tests before it do not name.
const char* KindOf(mode_t mode) {
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

// Owns one descriptor, so that each early return in Read, and a bad_alloc passing through it,
// still closes the file. Copying is deleted because two owners would close the same number twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Reads to the end of the file, which may have changed size since fstat; false on a read error
// (errno set) or when more than `maxBytes` arrive.
bool ReadToEnd(int fd, std::string* bytes, uint64_t maxBytes, bool* tooLarge) {
    size_t used = 0;
    for (;;) {
        // A full buffer means more may follow. With maxBytes 10 and a 10-byte file the buffer has
        // 11 bytes: one read gives 10, the next gives 0 and ends the loop. An eleventh byte would
        // fill the buffer and be refused here.
        if (used == bytes->size()) {
            if (used > maxBytes) {
                *tooLarge = true;
                return false;
            }
            bytes->resize(used + 4096);
        }
        const ssize_t got = ::read(fd, bytes->data() + used, bytes->size() - used);
        // A signal arrived before any byte did; nothing is lost by asking again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        used += static_cast<size_t>(got);
    }
    bytes->resize(used);
    // Growth by 4096 can overshoot the limit without filling the buffer. With maxBytes 10 and a
    // file that grew from 3 to 12 bytes, the buffer goes from 4 to 4100 and the end is reached at
    // 12, so only this test catches it.
    if (used > maxBytes) {
        *tooLarge = true;
        return false;
    }
    return true;
}

bool Read(const std::string& path, std::string* bytes, uint64_t maxBytes, std::string* why) {
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        // Kept at once, since building the message may change errno.
        const int err = errno;
        *why = (err == ENOENT || err == ENOTDIR) ? "file not found" : "cannot open the file (" + Why(err) + ")";
        return false;
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        *why = "cannot open the file (" + Why(errno) + ")";
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        *why = "is a folder, not a file";
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        *why = std::string("is not a regular file (") + KindOf(info.st_mode) + ")";
        return false;
    }
    const uint64_t size = static_cast<uint64_t>(info.st_size);
    const std::string limit = "more than the " + std::to_string(maxBytes) + " a data file may have";
    if (size > maxBytes) {
        *why = "is " + std::to_string(size) + " bytes, " + limit;
        return false;
    }
    // One byte more than fstat promised, so that a file that grew shows at once.
    bytes->reserve(static_cast<size_t>(size) + 1);
    bytes->resize(static_cast<size_t>(size) + 1);
    bool tooLarge = false;
    if (!ReadToEnd(file.get(), bytes, maxBytes, &tooLarge)) {
        *why = tooLarge ? "grew while it was read, to " + limit : "read error (" + Why(errno) + ")";
        return false;
    }
    return true;
}

}  // namespace

bool ReadDataFile(const std::string& path, std::string* bytes, std::string* error, uint64_t maxBytes) {
    bytes->clear();
    std::string why;
    bool ok = false;
    try {
        ok = Read(path, bytes, maxBytes, &why);
    } catch (const std::bad_alloc&) {
        why = "out of memory";
    }
    if (ok) return true;
    // Swapping with an empty string gives the memory back; clear() would usually keep a large
    // buffer allocated.
    std::string().swap(*bytes);
    if (error) *error = (path.empty() ? std::string("(empty file name)") : path) + ": " + why;
    return false;
}

std::string LineTooLong(size_t length) {
    return "the line is " + std::to_string(length) + " characters long, more than the " +
           std::to_string(kMaxTextLine) + " a line may have";
}

void ForEachTextLine(std::string_view text, const std::function<void(std::string_view line, int number)>& each) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
    int number = 0;
    size_t from = 0;
    // Text that ends in a line end gives no extra empty line, because from then equals the size:
    // "a\n" is one line, while "a\n\nb" is three, the middle one empty.
    while (from < text.size()) {
        size_t end = text.find_first_of("\r\n", from);
        if (end == std::string_view::npos) end = text.size();
        each(text.substr(from, end - from), ++number);
        from = end + 1;
        // Takes the pair as one end: in "a\r\nb" end is 1 and from is 2, which holds the line
        // feed, so the next line starts at 3.
        if (end < text.size() && text[end] == '\r' && from < text.size() && text[from] == '\n') ++from;
    }
}

std::string Printable(std::string_view text, size_t maxShown) {
    std::string shown(text.substr(0, maxShown));
    for (char& c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F) c = '?';
    }
    if (text.size() > maxShown) shown += "...";
    return shown;
}

// The caller must pass *at below text.size(), as the first byte is read unchecked. *at moves one
// byte on first and goes past the whole character only on success, so after a bad sequence the
// next call tries the byte that follows.
std::optional<uint32_t> DecodeUtf8(std::string_view text, size_t* at) {
    const size_t i = *at;
    *at = i + 1;
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) return c;
    int more = 0;
    uint32_t code = 0;
    if ((c & 0xE0) == 0xC0) {
        more = 1;
        code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        more = 2;
        code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        more = 3;
        code = c & 0x07;
    } else {
        // Continuation bytes (0x80 to 0xBF) and bytes from 0xF8 up end here.
        return std::nullopt;
    }
    if (i + size_t(more) >= text.size()) return std::nullopt;
    for (int k = 1; k <= more; ++k) {
        const auto d = static_cast<unsigned char>(text[i + size_t(k)]);
        if ((d & 0xC0) != 0x80) return std::nullopt;
        // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82 and then
        // 0x20AC.
        code = (code << 6) | (d & 0x3F);
    }
    // The least code that needs each number of continuation bytes. C0 80 decodes to 0, below 0x80,
    // and is refused as overlong.
    static const uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (code < kLeast[more] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    *at = i + size_t(more) + 1;
    return code;
}
