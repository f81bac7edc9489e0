#include "platform/sound/SoundBank.h"

#include "platform/sound/SoundJsonReader.h"

#include <fmt/format.h>

namespace Engine::Sound {

bool IsValidBankName(std::string_view name) noexcept
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0' || c == ':')
            return false;
    return true;
}

std::optional<SoundBankDefinition> ParseSoundBank(std::string_view text, const std::string& fileLabel,
    std::string_view expectedName, std::vector<std::string>& errors)
{
    Detail::JsonErrors report(fileLabel, errors);
    std::optional<nlohmann::json> json = Detail::ParseJsonText(text, report);
    if (!json)
        return std::nullopt;
    SoundBankDefinition bank;
    Detail::ReadBankObject(*json, "", false, bank, report);
    if (bank.name.empty())
        bank.name = std::string(expectedName);
    else if (bank.name != expectedName && !report.Any())
        report.Add("/name", fmt::format("bank name \"{0}\" does not match the file name \"{1}\"", bank.name,
            expectedName));
    if (report.Any())
        return std::nullopt;
    return bank;
}

} // namespace Engine::Sound
