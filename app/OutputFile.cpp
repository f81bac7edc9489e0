/*
 * Holds a file open from Open until Write, which may succeed only once because it closes the file.
 * A file still open at destruction was never written.
 */
#include "app/OutputFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace Velmora::App {

OutputFile::~OutputFile() {
    if (!file_) return;
    std::fclose(file_);
    if (created_) {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
}

bool OutputFile::Open(const std::filesystem::path& path, std::string& error) {
    path_ = path;
    struct stat before {};
    // Must come before fopen, which creates the file. lstat also sees a link whose target is
    // missing, so such a link is not removed later.
    created_ = ::lstat(path.c_str(), &before) != 0;
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

bool OutputFile::SameFileAs(const OutputFile& other) const {
    struct stat a {
    }, b{};
    if (!file_ || !other.file_ || ::fstat(fileno(file_), &a) != 0 || ::fstat(fileno(other.file_), &b) != 0)
        return false;
    // Devices are left out, so two outputs may both go to /dev/null.
    return S_ISREG(a.st_mode) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool OutputFile::Write(std::string_view text, std::string& error) {
    if (!file_) {
        error = "the file is not open";
        return false;
    }
    const bool wrote = std::fwrite(text.data(), 1, text.size(), file_) == text.size() && std::fflush(file_) == 0;
    // Saved because fclose may change errno.
    const int writeErrno = errno;
    const bool closed = std::fclose(file_) == 0;
    // Cleared even after a failure, so the destructor neither closes the file twice nor removes
    // it.
    file_ = nullptr;
    if (!wrote || !closed) {
        error = std::string("the file could not be written: ") + std::strerror(wrote ? errno : writeErrno);
        return false;
    }
    return true;
}

}  // namespace Velmora::App
