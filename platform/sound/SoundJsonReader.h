// Internal to the sound module: the checked JSON reading that packages and loose banks share. Every
// problem becomes one message "<file>: <JSON pointer>: <what was expected>", or "<file>: line L,
// column C: <syntax problem>" when the text is not JSON at all.
#pragma once

#include "platform/sound/SoundBank.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Sound::Detail {

class JsonErrors {
public:
    JsonErrors(const std::string& fileLabel, std::vector<std::string>& out);

    void Add(const std::string& pointer, const std::string& message);
    void AddAt(std::size_t line, std::size_t column, const std::string& message);
    bool Any() const noexcept { return count_ > 0; }

private:
    const std::string& fileLabel_;
    std::vector<std::string>& out_;
    std::size_t count_ = 0;
};

std::optional<nlohmann::json> ParseJsonText(std::string_view text, JsonErrors& errors);

// Reads one bank object at `pointer`. With `requireName` false a missing name leaves out.name as is.
void ReadBankObject(const nlohmann::json& value, const std::string& pointer, bool requireName,
    SoundBankDefinition& out, JsonErrors& errors);

} // namespace Engine::Sound::Detail
