// A file package: one file that carries several banks, opened once and searched by bank name.
//
// The file is JSON text whatever its extension ("Nimbrel_Ep01.pck"):
//
//   { "banks": [
//       { "name": "Init",
//         "parameters": [ { "name": "MuteDialog", "min": 0, "max": 1, "default": 0 } ] },
//       { "name": "Menu",
//         "events": [
//           { "name": "Nimbrel_Home_Menu_Play", "loop": true },
//           { "name": "Nimbrel_Home_Menu_Stop", "stops": [ "Nimbrel_Home_Menu_Play" ] },
//           { "name": "SC_160_Line_Touch", "duration": 1.5, "parameters": [ "HandVelocity" ] } ],
//         "parameters": [ { "name": "HandVelocity", "min": 0, "max": 10 } ] } ] }
//
// Package members: "banks" (array, required). Bank members: "name" (required inside a package; a plain
// file name), "language" (optional, a plain name: the bank is that audio language's variant of the
// bank of its name; each name appears once per language and once without), "events" and "parameters" (arrays,
// optional). Event members: "name" (required), "duration" (seconds, >= 0, default 0), "loop" (default false),
// "parameters" and "stops" (arrays of names, optional). Parameter members: "name", "min", "max" (required, min <= max),
// "default" (optional, within min..max, defaults to min). Names are unique within their list; unknown members are
// errors, so a misspelt member is reported instead of silently ignored.
//
// A loose bank file "<Name>.bnk" holds one bank object of the same shape; its "name" may be left out.
#pragma once

#include "platform/sound/SoundBank.h"

#include "platform/reflect/ContentDiagnostics.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Sound {

struct SoundPackageDefinition {
    std::vector<SoundBankDefinition> banks;

    // The bank of that name for the language (empty: the plain bank).
    const SoundBankDefinition* FindBank(std::string_view name, std::string_view language = {}) const noexcept;
};

// Reads a package file's text; `fileLabel` names the file in messages, which go to diagnostics.
std::optional<SoundPackageDefinition> ParseSoundPackage(std::string_view text, const std::string& fileLabel,
                                                        ContentDiagnostics& diagnostics);

}  // namespace Engine::Sound
