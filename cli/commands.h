#pragma once
// The kavrinc commands. Each takes its parsed arguments and the folders of this run, and returns the exit
// status; arguments that do not fit the command throw UsageFault, and kavrinc prints the usage.
#include "cli/cli.h"
#include "platform/program_folder.h"

namespace kavrin::cli {

int rtfCommand(const Arguments& args, const ProgramFolders& folders);
int cntCommand(const Arguments& args, const ProgramFolders& folders);
int checkCommand(const Arguments& args, const ProgramFolders& folders);
int importCommand(const Arguments& args, const ProgramFolders& folders);
int hlpCommand(const Arguments& args, const ProgramFolders& folders);
int htmlCommand(const Arguments& args, const ProgramFolders& folders);

} // namespace kavrin::cli
