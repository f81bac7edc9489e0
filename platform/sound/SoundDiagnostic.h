// What the sound engine has to say besides its result codes: refused paths, broken files, names it
// does not know (once per name). The engine keeps them in a list and hands each to an optional sink,
// so whoever owns the engine decides where they are logged.
#pragma once

#include "platform/sound/SoundResult.h"

#include <functional>
#include <string>

namespace Engine::Sound {

enum class SoundDiagnosticLevel { Info, Warning, Error };

struct SoundDiagnostic {
    SoundDiagnosticLevel level = SoundDiagnosticLevel::Info;
    SoundResult code = SoundResult::Success;
    std::string message;
};

using SoundDiagnosticSink = std::function<void(const SoundDiagnostic&)>;

}  // namespace Engine::Sound
