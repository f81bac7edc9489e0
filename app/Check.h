// Check: `velmora check [EPISODE]` loads every scene, template, asset and timeline of an episode and
// reports every content error (file, JSON pointer, what was expected), then a one-line total.
// Exit 0 when there are no errors, 1 when there are any, 2 when the folder is no episode or the
// arguments are wrong (the command's exit codes, app/Cli.h).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace Velmora::App {

int RunCheck(const std::vector<std::string>& args, std::FILE* out = stdout);

}  // namespace Velmora::App
