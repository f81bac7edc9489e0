/*
 * Checks bank names and turns a loose bank's text into a definition, or into nothing plus
 * messages. A JsonChecker collects the errors while the bank object is read, and its count at the
 * end decides whether the bank is accepted.
 */
#include "platform/sound/SoundBank.h"

#include "platform/sound/SoundJsonReader.h"

#include <fmt/format.h>

namespace Engine::Sound {

bool IsValidBankName(std::string_view name) noexcept {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0' || c == ':') return false;
    return true;
}

std::optional<SoundBankDefinition> ParseSoundBank(std::string_view text, const std::string& fileLabel,
                                                  std::string_view expectedName, ContentDiagnostics& diagnostics) {
    JsonChecker checker(fileLabel, diagnostics, detail::SoundWording());
    checker.SetMessageLimit(detail::MAX_MESSAGES_PER_FILE);
    const std::optional<Json> json = checker.Parse(text);
    if (!json) return std::nullopt;
    const JsonValue root(checker, *json);
    SoundBankDefinition bank;
    detail::ReadBankObject(root, false, bank);
    // The comparison is exact, case included, and waits for an error-free read, so a broken file
    // is not also blamed for its name.
    if (bank.name.empty()) bank.name = std::string(expectedName);
    else if (bank.name != expectedName && checker.ErrorCount() == 0)
        (root / "name")
            .Error(fmt::format("bank name \"{0}\" does not match the file name \"{1}\"", bank.name, expectedName));
    if (checker.ErrorCount() > 0) return std::nullopt;
    return bank;
}

}  // namespace Engine::Sound
