// The result codes every sound-engine call reports. ToString gives the code's own name ("Success",
// "FileNotFound", ...) so callers can put it in their log lines.
#pragma once

#include <cstdint>
#include <iosfwd>

namespace Engine::Sound {

enum class SoundResult : std::int32_t {
    Success = 0,
    Fail,            // the call could not be carried out (no more specific reason)
    FileNotFound,    // no base path holds the package or bank file
    PathNotFound,    // a base path that does not exist or is not a folder, or no usable content root
    InvalidPath,     // a path or file that resolves outside the content root, or an absolute file name
    InvalidName,     // a bank name that cannot name a file (empty, separators, "." or "..")
    InvalidFile,     // a package or bank file that is not valid JSON of the expected shape
    InvalidValue,    // a value that cannot be used (a parameter value that is not a number)
    InvalidObject,   // ALL_OBJECTS given where one object (or GLOBAL_OBJECT) is needed
    PackageNotOpen,  // no open package has this id
    BankAlreadyLoaded,
    BankNotLoaded,
    NotInitialized,  // the initialisation bank "Init" is not loaded
    IDNotFound,      // no loaded bank declares the event or parameter
    LanguageLocked,  // the audio language cannot change once banks other than "Init" are loaded or loading
};

inline bool Succeeded(SoundResult result) noexcept { return result == SoundResult::Success; }

const char* ToString(SoundResult result) noexcept;

// Lets test failures and streams show the name instead of a number.
std::ostream& operator<<(std::ostream& out, SoundResult result);

}  // namespace Engine::Sound
