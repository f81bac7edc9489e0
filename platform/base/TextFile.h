// TextFile: the one way a file from outside the program (content, viewer scripts, episode settings,
// sound packages and banks) is read. Promises:
//  - only a regular file is read. A named pipe, a device, a socket or a folder is refused at once:
//    the file is opened without waiting (a pipe with no writer would otherwise hold the run for
//    ever) and what was opened is then asked what it is, so nothing can be swapped in between;
//  - a file larger than the cap is refused before anything is read, and so is one that grows past
//    the cap while it is read;
//  - never throws; a refusal says why, in words that read after "cannot read <file>: ".
// POSIX only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace Engine {

// No file the system reads comes near this; a bigger one is a mistake, not content.
constexpr std::uint64_t MAX_TEXT_FILE_BYTES = 256ull * 1024 * 1024;

struct TextFileFailure {
    enum class Kind { Missing, NotRegular, TooLarge, Unreadable };
    Kind kind = Kind::Missing;
    // "no such file", "it is a named pipe, not a regular file", "it is larger than 256 MiB", …
    std::string reason;
};

// The whole content of the file at path, or nothing with failure (when given) saying why.
std::optional<std::string> ReadTextFile(const std::filesystem::path& path, TextFileFailure* failure = nullptr,
                                        std::uint64_t maxBytes = MAX_TEXT_FILE_BYTES);

}  // namespace Engine
