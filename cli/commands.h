#pragma once
// The kavrinc commands. Each takes its parsed arguments and returns the exit status; arguments that do not
// fit the command throw UsageFault, and kavrinc prints the usage.
#include "cli/cli.h"

namespace kavrin::cli {

int rtfCommand(const Arguments& args);
int cntCommand(const Arguments& args);
int checkCommand(const Arguments& args);
int importCommand(const Arguments& args);
int hlpCommand(const Arguments& args);

} // namespace kavrin::cli
