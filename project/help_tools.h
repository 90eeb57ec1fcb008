#pragma once
// The help compiler and the help viewer, started without waiting. Both start in the folder of the file they
// are given, where a help project's relative file names point.
#include "platform/program_starter.h"

#include <QString>

class QObject;

namespace kavrin {

class Dialogs;

// False when the program could not be started; `lateFailure` is told when it turns out not to have loaded.
bool startHelpCompiler(ProgramStarter& starter, const QString& configFolder, const QString& projectFile,
                       const LateFailure& lateFailure = {});
bool startHelpViewer(ProgramStarter& starter, const QString& helpFile,
                     const LateFailure& lateFailure = {});
// Starts the help viewer on a help file; a start that fails, at once or a moment later, is said in the error
// message box, the later one only while `context` (the window that asked) is there.
void showHelpFile(ProgramStarter& starter, Dialogs& dialogs, const QString& helpFile, QObject* context);

} // namespace kavrin
