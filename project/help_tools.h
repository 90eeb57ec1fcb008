#pragma once
// The help compiler and the help viewer, started without waiting. Both start in the folder of the file they
// are given, where a help project's relative file names point.
#include <QString>

namespace kavrin {

class ProgramStarter;

// False when the program could not be started.
bool startHelpCompiler(ProgramStarter& starter, const QString& programFolder, const QString& projectFile);
bool startHelpViewer(ProgramStarter& starter, const QString& helpFile);

} // namespace kavrin
