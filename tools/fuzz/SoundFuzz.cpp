// libFuzzer target for the sound engine's files: whatever the bytes, reading them as a package or
// as a loose bank must neither crash nor throw, and what reads must answer its lookups. Build and
// run: see CMakeLists.txt here.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/sound/SoundBank.h"
#include "platform/sound/SoundPackage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Engine::Sound;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Engine::ContentDiagnostics errors;
    if (auto package = ParseSoundPackage(text, "sound/Fuzz.pck", errors))
        for (const SoundBankDefinition& bank : package->banks) (void)package->FindBank(bank.name);
    (void)ParseSoundBank(text, "sound/Fuzz.bnk", "Fuzz", errors);
    for (const Engine::Diagnostic& d : errors.All()) (void)d.ToString();
    return 0;
}
