// Check: `velmora check [EPISODE]` reads every content file of an episode — episode.json, scenes,
// templates, assets, timelines, viewer scripts, sound packages and banks — resolves the boot scene
// and the default viewer that episode.json names, and reports every problem (file, JSON pointer or
// line and column, what was expected) on the error stream as "velmora: error: …" /
// "velmora: warning: …", then a one-line total on the output.
// Exit 0 when there are no errors, 1 when there are any, 2 when the folder is no episode or the
// arguments are wrong (the command's exit codes, app/Cli.h).
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/EpisodeSettings.h"
#include "platform/reflect/ContentDiagnostics.h"

namespace Velmora::App {

int RunCheck(const std::vector<std::string>& args, std::FILE* out = stdout, std::FILE* err = stderr);

// The content episode.json names must be there: the boot scene and the default viewer (read and
// checked when it lies outside viewers/, which the content check reads anyway).
void CheckSettingsKeys(const std::filesystem::path& episode, const EpisodeSettings& settings,
                       Engine::ContentDiagnostics& diagnostics);

}  // namespace Velmora::App
