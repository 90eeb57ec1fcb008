#pragma once
// The kavrinc commands. Each takes the arguments after its name and returns the exit status; exitUsage makes
// kavrinc print the usage.
#include <QStringList>

namespace kavrin::cli {

int rtfCommand(const QStringList& args);
int cntCommand(const QStringList& args);
int checkCommand(const QStringList& args);
int importCommand(const QStringList& args);
int hlpCommand(const QStringList& args);

} // namespace kavrin::cli
