#pragma once
// Where the program's files are. Two ways, decided once at start-up and handed on by value:
// - a folder of its own (an unpacked copy, the build folder): the executable's folder holds the program's
//   files ("heading" among them), and every file, read or written, lives there;
// - installed (the executable in PREFIX/bin): the files that go with the program ("heading", "default.hpj",
//   the help) come from PREFIX/share/kavrin, and the files the program writes (the settings file, the snippet
//   library) live in the user's configuration folder.
#include <QString>
#include <utility>

namespace kavrin {

struct ProgramFolders {
    // No default: a window or command handed no folders would name its files relative to the working folder.
    ProgramFolders(QString programFolder, QString configFolder, QString settingsFileName)
        : program(std::move(programFolder)), config(std::move(configFolder)), settingsFile(std::move(settingsFileName))
    {
    }

    // The program folder: the program's own files, named by appending their bare names; ends in a delimiter.
    QString program;
    // The configuration folder: the files the program writes and the tools the author adds (the program folder,
    // unless installed); ends in a path delimiter.
    QString config;
    // The settings file: the executable's full name with its extension replaced by ".ini"; installed, that bare
    // name in the configuration folder.
    QString settingsFile;
};

// The decision itself: the folder of `executable` holds the program's files, or the program is installed under
// that folder's ../share/kavrin with the files it writes in `userConfigFolder`. Folders end in "/".
ProgramFolders decideProgramFolders(const QString& executable, bool exeFolderHoldsProgramFiles,
                                    const QString& userConfigFolder);

// The folders of this run (needs a QCoreApplication); called once, at start-up.
ProgramFolders findProgramFolders();
// The same for the window, which writes into the configuration folder: it is created when it is missing.
ProgramFolders prepareProgramFolders();

} // namespace kavrin
