#include "platform/base/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace Engine {

namespace {

std::nullopt_t Fail(TextFileFailure* failure, TextFileFailure::Kind kind, std::string reason) {
    if (failure) *failure = {kind, std::move(reason)};
    return std::nullopt;
}

const char* SpecialKind(mode_t mode) {
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISDIR(mode)) return "a folder";
    return "a special file";
}

std::string SizeText(std::uint64_t bytes) {
    constexpr std::uint64_t MIB = 1024 * 1024;
    return bytes % MIB == 0 ? fmt::format("{0} MiB", bytes / MIB) : fmt::format("{0} bytes", bytes);
}

struct FileDescriptor {
    int fd;
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::optional<std::string> ReadTextFile(const std::filesystem::path& path, TextFileFailure* failure,
                                        std::uint64_t maxBytes) {
    using Kind = TextFileFailure::Kind;
    // Opened without waiting, then asked what it is: asking first (stat, then open) would leave a
    // moment in which the file could be replaced by a pipe whose open blocks for ever. O_NOCTTY keeps
    // a terminal from becoming ours if one is named.
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) return Fail(failure, Kind::Missing, "no such file");
        return Fail(failure, Kind::Unreadable, std::strerror(error));
    }
    const FileDescriptor file{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) return Fail(failure, Kind::Unreadable, std::strerror(errno));
    if (!S_ISREG(info.st_mode))
        return Fail(failure, Kind::NotRegular, fmt::format("it is {0}, not a regular file", SpecialKind(info.st_mode)));
    const auto size = static_cast<std::uint64_t>(info.st_size);
    const std::string tooLarge = fmt::format("it is larger than {0}", SizeText(maxBytes));
    if (size > maxBytes) return Fail(failure, Kind::TooLarge, tooLarge);

    // Read to the end rather than to the size seen: the file may change while it is read. One byte
    // past the cap is enough to know it has grown too large.
    std::string text;
    text.resize(static_cast<size_t>(size) + 1);
    size_t filled = 0;
    for (;;) {
        if (filled == text.size()) {
            if (filled > maxBytes) return Fail(failure, Kind::TooLarge, tooLarge);
            text.resize(static_cast<size_t>(std::min<std::uint64_t>(maxBytes + 1, text.size() * 2 + 4096)));
        }
        const ssize_t got = ::read(fd, text.data() + filled, text.size() - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            return Fail(failure, Kind::Unreadable, std::strerror(errno));
        }
        if (got == 0) break;
        filled += static_cast<size_t>(got);
    }
    if (filled > maxBytes) return Fail(failure, Kind::TooLarge, tooLarge);
    text.resize(filled);
    return text;
}

}  // namespace Engine
