#include "platform/sound/SoundPackage.h"

#include "platform/sound/SoundJsonReader.h"

#include <fmt/format.h>

#include <unordered_map>

namespace Engine::Sound {

const SoundBankDefinition* SoundPackageDefinition::FindBank(std::string_view name) const noexcept
{
    for (const SoundBankDefinition& bank : banks)
        if (bank.name == name)
            return &bank;
    return nullptr;
}

std::optional<SoundPackageDefinition> ParseSoundPackage(std::string_view text, const std::string& fileLabel,
    std::vector<std::string>& errors)
{
    Detail::JsonErrors report(fileLabel, errors);
    std::optional<nlohmann::json> json = Detail::ParseJsonText(text, report);
    if (!json)
        return std::nullopt;
    if (!json->is_object()) {
        report.Add("", std::string("expected a package object, got ") + json->type_name());
        return std::nullopt;
    }
    for (auto it = json->begin(); it != json->end(); ++it)
        if (it.key() != "banks")
            report.Add("/" + it.key(), "unknown member");
    auto banks = json->find("banks");
    if (banks == json->end()) {
        report.Add("", "missing member \"banks\"");
        return std::nullopt;
    }
    if (!banks->is_array()) {
        report.Add("/banks", std::string("expected an array, got ") + banks->type_name());
        return std::nullopt;
    }
    SoundPackageDefinition package;
    std::unordered_map<std::string, std::size_t> firstIndex;
    for (std::size_t i = 0; i < banks->size(); ++i) {
        const std::string pointer = fmt::format("/banks/{0}", i);
        SoundBankDefinition bank;
        Detail::ReadBankObject((*banks)[i], pointer, true, bank, report);
        if (bank.name.empty())
            continue;
        auto [seen, inserted] = firstIndex.emplace(bank.name, i);
        if (!inserted) {
            report.Add(pointer + "/name",
                fmt::format("duplicate bank \"{0}\" (first at /banks/{1})", bank.name, seen->second));
            continue;
        }
        package.banks.push_back(std::move(bank));
    }
    if (report.Any())
        return std::nullopt;
    return package;
}

} // namespace Engine::Sound
