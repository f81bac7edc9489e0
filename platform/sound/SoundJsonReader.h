// Internal to the sound module: the reading that packages and loose banks share, as tables of the
// checked reader (platform/reflect/JsonChecker.h). Every problem is one message in the shape of all
// content messages: "<file>: <JSON pointer>: <what was expected>", or "<file>:<line>:<column>:
// malformed JSON: <why>" when the text is not JSON at all.
#pragma once

#include "platform/reflect/JsonChecker.h"
#include "platform/sound/SoundBank.h"

#include <cstddef>
#include <string>

namespace Engine::Sound::detail {

// Past this many messages a broken file says only that there are more.
constexpr std::size_t MAX_MESSAGES_PER_FILE = 20;

// The sound format's words: "got string", "unknown member", "missing member "name"".
const JsonWording& SoundWording();

// Reads one bank object. With `requireName` false a missing name leaves out.name as is.
void ReadBankObject(const JsonValue& value, bool requireName, SoundBankDefinition& out);

}  // namespace Engine::Sound::detail
