/*
 * Maps each result code to its enumerator's own spelling, and streams a code by writing that text.
 * The strings are literals, so callers may keep the pointer and need not free it.
 */
#include "platform/sound/SoundResult.h"

#include <ostream>

namespace Engine::Sound {

const char* ToString(SoundResult result) noexcept {
    // Without a default case, compilers can warn when a new enumerator has no name here.
    switch (result) {
        case SoundResult::Success:
            return "Success";
        case SoundResult::Fail:
            return "Fail";
        case SoundResult::FileNotFound:
            return "FileNotFound";
        case SoundResult::PathNotFound:
            return "PathNotFound";
        case SoundResult::InvalidPath:
            return "InvalidPath";
        case SoundResult::InvalidName:
            return "InvalidName";
        case SoundResult::InvalidFile:
            return "InvalidFile";
        case SoundResult::InvalidValue:
            return "InvalidValue";
        case SoundResult::InvalidObject:
            return "InvalidObject";
        case SoundResult::PackageNotOpen:
            return "PackageNotOpen";
        case SoundResult::BankAlreadyLoaded:
            return "BankAlreadyLoaded";
        case SoundResult::BankNotLoaded:
            return "BankNotLoaded";
        case SoundResult::NotInitialized:
            return "NotInitialized";
        case SoundResult::IDNotFound:
            return "IDNotFound";
        case SoundResult::LanguageLocked:
            return "LanguageLocked";
    }
    // Reached when the value matches no enumerator, for instance an integer cast to SoundResult,
    // so callers get printable text and not a null pointer.
    return "Unknown";
}

std::ostream& operator<<(std::ostream& out, SoundResult result) { return out << ToString(result); }

}  // namespace Engine::Sound
