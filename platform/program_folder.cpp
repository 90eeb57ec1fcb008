/*
 * Works out where the program's own files, its configuration and its settings file are. One
 * function collects the facts of this run, a second turns them into paths, and the first then
 * gives those the system's separators. The window's variant also creates the configuration folder.
 */
#include "platform/program_folder.h"

#include "platform/file_name.h"
#include "platform/qt_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kavrin {

namespace {
// Adds a slash only where none is there, so names can simply be appended.
QString withDelimiter(const QString& folder) { return folder.endsWith('/') ? folder : folder + "/"; }
} // namespace

ProgramFolders decideProgramFolders(const QString& executable, bool exeFolderHoldsProgramFiles,
                                    const QString& userConfigFolder)
{
    const std::string besideName = replaceExtension(utf8(executable), ".ini");
    const QString exe = withDelimiter(QFileInfo(executable).path());
    if (exeFolderHoldsProgramFiles)
        return {exe, exe, fromUtf8(besideName)};
    // For an executable in /usr/bin this cleans "/usr/bin/../share/kavrin" to "/usr/share/kavrin",
    // then adds the final slash.
    const QString share = withDelimiter(QDir::cleanPath(exe + "../share/kavrin"));
    const QString config = withDelimiter(userConfigFolder);
    return {share, config, config + fromUtf8(bareFileName(besideName))};
}

ProgramFolders findProgramFolders()
{
    const QString executable = QCoreApplication::applicationFilePath();
    // The header goes with every copy of the program; its presence marks a folder of the program's own.
    const bool own = QFileInfo::exists(QCoreApplication::applicationDirPath() + "/heading");
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/kavrin";
    ProgramFolders found = decideProgramFolders(executable, own, config);
    // Done last, because withDelimiter() looks for "/" alone.
    found.program = QDir::toNativeSeparators(found.program);
    found.config = QDir::toNativeSeparators(found.config);
    found.settingsFile = QDir::toNativeSeparators(found.settingsFile);
    return found;
}

ProgramFolders prepareProgramFolders()
{
    const ProgramFolders found = findProgramFolders();
    // Missing parent folders are made too, and an existing folder is left as it is.
    QDir().mkpath(found.config); // installed, it may not be there yet
    return found;
}

} // namespace kavrin
