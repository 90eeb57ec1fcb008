#pragma once
// The help compiler and the help viewer, started without waiting. Both start in the folder of the file they
// are given, where a help project's relative file names point.
#include <QString>

namespace kavrin {

class Dialogs;
class ProgramStarter;

// False when the program could not be started.
bool startHelpCompiler(ProgramStarter& starter, const QString& configFolder, const QString& projectFile);
bool startHelpViewer(ProgramStarter& starter, const QString& helpFile);
// Starts the help viewer on a help file; a start that fails is said in the error message box.
void showHelpFile(ProgramStarter& starter, Dialogs& dialogs, const QString& helpFile);

} // namespace kavrin
