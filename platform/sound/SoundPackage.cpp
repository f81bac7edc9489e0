/*
 * Turns a package's JSON text into bank definitions and looks them up by name and language.
 * ParseSoundPackage runs the checked reader over the text, and the field table hands the "banks"
 * member to ReadBanks, which fills the package in file order. Problems go to the diagnostics, and
 * a single error rejects the whole package.
 */
#include "platform/sound/SoundPackage.h"

#include "platform/sound/SoundJsonReader.h"

#include <fmt/format.h>

#include <unordered_map>

namespace Engine::Sound {

// A linear search that needs both parts to match exactly: a missing language variant gives
// nullptr, not the plain bank. The pointer points into `banks`, so changing that vector can
// invalidate it.
const SoundBankDefinition* SoundPackageDefinition::FindBank(std::string_view name,
                                                            std::string_view language) const noexcept {
    for (const SoundBankDefinition& bank : banks)
        if (bank.name == name && bank.language == language) return &bank;
    return nullptr;
}

namespace {

void ReadBanks(const JsonValue& banks, SoundPackageDefinition& package) {
    if (!banks.IsArray()) return;
    std::unordered_map<std::string, std::size_t> firstIndex;
    banks.EachItem([&](const JsonValue& item, std::size_t i) {
        SoundBankDefinition bank;
        detail::ReadBankObject(item, true, bank);
        if (bank.name.empty()) return;
        // A bank's language variants share its name.
        auto [seen, inserted] = firstIndex.emplace(bank.language + "/" + bank.name, i);
        // The key joins language and name: plain "Menu" is "/Menu" and does not clash with
        // "English/Menu". emplace keeps the first entry, so seen->second is the index of the
        // earlier bank.
        if (!inserted) {
            (item / "name")
                .Error(fmt::format("duplicate bank \"{0}\"{1} (first at /banks/{2})", bank.name,
                                   bank.language.empty() ? "" : " in " + bank.language, seen->second));
            return;
        }
        package.banks.push_back(std::move(bank));
    });
}

constexpr JsonField<SoundPackageDefinition> PACKAGE_FIELDS[] = {{"banks", ReadBanks, "the package's banks"}};

}  // namespace

std::optional<SoundPackageDefinition> ParseSoundPackage(std::string_view text, const std::string& fileLabel,
                                                        ContentDiagnostics& diagnostics) {
    JsonChecker checker(fileLabel, diagnostics, detail::SoundWording());
    checker.SetMessageLimit(detail::MAX_MESSAGES_PER_FILE);
    const std::optional<Json> json = checker.Parse(text);
    if (!json) return std::nullopt;
    const JsonValue root(checker, *json);
    SoundPackageDefinition package;
    if (!root.IsObject("a package object") || !root.ReadFields(PACKAGE_FIELDS, package) || checker.ErrorCount() > 0)
        return std::nullopt;
    return package;
}

}  // namespace Engine::Sound
