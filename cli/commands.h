#pragma once
// The kavrinc commands. Each takes the arguments after its name and the folders of this run, and returns the
// exit status; exitUsage makes kavrinc print the usage.
#include "platform/program_folder.h"

#include <QStringList>

namespace kavrin::cli {

int rtfCommand(const QStringList& args, const ProgramFolders& folders);
int cntCommand(const QStringList& args, const ProgramFolders& folders);
int checkCommand(const QStringList& args, const ProgramFolders& folders);
int importCommand(const QStringList& args, const ProgramFolders& folders);
int hlpCommand(const QStringList& args, const ProgramFolders& folders);

} // namespace kavrin::cli
