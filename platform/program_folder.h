#pragma once
// Where the program's own files are. Two ways, decided once at start-up:
// - a folder of its own (an unpacked copy, the build folder): the executable's folder holds the program's
//   files ("heading" among them), and every file, read or written, lives there;
// - installed (the executable in PREFIX/bin): the files that go with the program ("heading", "default.hpj",
//   the help) come from PREFIX/share/kavrin, and the files the program writes (the settings file, the snippet
//   library) live in the user's configuration folder, created at start-up when missing.
#include <QString>

namespace kavrin {

struct ProgramFolders {
    QString program; // the program's own files; ends in a path delimiter
    QString user;    // the files the program writes; ends in a path delimiter
    bool installed = false;
};

// The decision itself: `exeFolder` holds the program's files, or the program is installed under
// `exeFolder`/../share/kavrin with the user's files in `userConfigFolder`. Folders end in "/".
ProgramFolders decideProgramFolders(const QString& exeFolder, bool exeFolderHoldsProgramFiles,
                                    const QString& userConfigFolder);

// The folders of this run (needs a QCoreApplication), decided on the first call.
const ProgramFolders& programFolders();

// The folder of the program's own files, ending in a path delimiter; they are named by appending their bare
// names to it.
QString programFolder();

// The folder of the files the program writes (the settings file, the snippet library), ending in a path
// delimiter: the program folder itself, unless the program is installed. It is created when it is missing.
QString userFolder();
// The settings file: the executable's full name with its extension replaced by ".ini"; installed, that bare
// name in the user folder.
QString settingsFileName();

} // namespace kavrin
