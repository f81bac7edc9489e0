// OutputFile: a file a run writes at its end (--trace, --report, --html). It is opened before the run,
// so a file that cannot be written refuses the run instead of losing it after minutes of play.
// A file this run created and never wrote (the run was refused) is removed again; one that was
// there before is left, emptied.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace Velmora::App {

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates or empties the file for writing; false with the reason.
    bool Open(const std::filesystem::path& path, std::string& error);
    bool IsOpen() const { return file_ != nullptr; }
    const std::filesystem::path& Path() const { return path_; }
    // Both open on one regular file (also through another name or a link).
    bool SameFileAs(const OutputFile& other) const;
    // Writes the text and closes the file; false with the reason.
    bool Write(std::string_view text, std::string& error);

private:
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    bool created_ = false;
};

}  // namespace Velmora::App
