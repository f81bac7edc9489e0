// Check: `velmora check [EPISODE]` loads every scene, template, asset and timeline of an episode and
// reports every content error and warning (file, JSON pointer, what was expected) on the error
// stream as "velmora: error: …" / "velmora: warning: …", then a one-line total on the output.
// Exit 0 when there are no errors, 1 when there are any, 2 when the folder is no episode or the
// arguments are wrong (the command's exit codes, app/Cli.h).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace Velmora::App {

int RunCheck(const std::vector<std::string>& args, std::FILE* out = stdout, std::FILE* err = stderr);

}  // namespace Velmora::App
