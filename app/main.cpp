/*
 * Hands the program's arguments to RunCli and returns its result as the exit code.
 */
#include "app/Cli.h"

int main(int argc, char** argv) { return Velmora::App::RunCli(argc, argv); }
