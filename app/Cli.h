// The `velmora` command line: `velmora play [EPISODE] [options]`, `velmora check [EPISODE]`,
// `--help`, `--version`. Returns the process exit code.
#pragma once

#include <string>
#include <vector>

namespace Velmora::App {

int RunCli(int argc, char** argv);
int RunCli(const std::vector<std::string>& args);

}  // namespace Velmora::App
