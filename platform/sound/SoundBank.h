// What a sound bank declares: its events (how long they play, whether they loop, which parameters they
// read, which events they stop) and its real-time parameters (range and default). Banks come from a
// package (see SoundPackage.h) or from a loose "<Name>.bnk" file holding one bank object in the same
// JSON shape. Reading never throws: bad input gives nothing and messages naming the file and place.
#pragma once

#include "platform/reflect/ContentDiagnostics.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Sound {

struct SoundEventDefinition {
    std::string name;
    float duration = 0.0f;                // seconds of play; 0 ends at the next render; unused when looping
    bool loop = false;                    // plays until stopped
    std::vector<std::string> parameters;  // real-time parameters the event reads
    std::vector<std::string> stops;       // events this one stops on the object it is posted on
};

struct SoundParameterDefinition {
    std::string name;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float defaultValue = 0.0f;

    float Clamp(float value) const noexcept {
        return value < minValue ? minValue : (value > maxValue ? maxValue : value);
    }
};

struct SoundBankDefinition {
    std::string name;
    std::string language;  // in a package: the audio language this variant is for; empty for the plain bank
    std::vector<SoundEventDefinition> events;
    std::vector<SoundParameterDefinition> parameters;
};

// A bank name doubles as a file name ("<Name>.bnk"), so it must be one plain path component.
bool IsValidBankName(std::string_view name) noexcept;

// Reads a loose bank file's text. `fileLabel` names the file in messages, which go to diagnostics;
// when the bank object carries a "name", it must equal `expectedName` (the file's base name), and
// without one it takes that name.
std::optional<SoundBankDefinition> ParseSoundBank(std::string_view text, const std::string& fileLabel,
                                                  std::string_view expectedName, ContentDiagnostics& diagnostics);

}  // namespace Engine::Sound
