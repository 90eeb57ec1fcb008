#include "platform/program_folder.h"

#include "platform/file_name.h"
#include "platform/qt_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kavrin {

namespace {
QString withDelimiter(const QString& folder) { return folder.endsWith('/') ? folder : folder + "/"; }
} // namespace

ProgramFolders decideProgramFolders(const QString& exeFolder, bool exeFolderHoldsProgramFiles,
                                    const QString& userConfigFolder)
{
    const QString exe = withDelimiter(exeFolder);
    if (exeFolderHoldsProgramFiles)
        return {exe, exe, false};
    const QString share = withDelimiter(QDir::cleanPath(exe + "../share/kavrin"));
    return {share, withDelimiter(userConfigFolder), true};
}

const ProgramFolders& programFolders()
{
    static const ProgramFolders folders = [] {
        const QString exe = QCoreApplication::applicationDirPath();
        // The header goes with every copy of the program; its presence marks a folder of the program's own.
        const bool own = QFileInfo::exists(exe + "/heading");
        const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/kavrin";
        ProgramFolders found = decideProgramFolders(exe, own, config);
        found.program = QDir::toNativeSeparators(found.program);
        found.user = QDir::toNativeSeparators(found.user);
        return found;
    }();
    return folders;
}

QString programFolder() { return programFolders().program; }

QString userFolder()
{
    const QString folder = programFolders().user;
    QDir().mkpath(folder);
    return folder;
}

QString settingsFileName()
{
    // Beside the executable, named after it; installed, in the user's folder under the same bare name.
    const QString executable = QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
    const std::string beside = replaceExtension(utf8(executable), ".ini");
    if (!programFolders().installed)
        return fromUtf8(beside);
    return userFolder() + fromUtf8(bareFileName(beside));
}

} // namespace kavrin
