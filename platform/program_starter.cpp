#include "platform/program_starter.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace kavrin {

namespace {
bool hasFolder(const QString& program) { return program.contains('/') || program.contains('\\'); }
} // namespace

bool QtProgramStarter::start(const QString& program, const QStringList& arguments, const QString& workingFolder)
{
    if (program.isEmpty())
        return false;
    // A program named with its folder must be that very file; a bare name is left to the program search.
    if (hasFolder(program) && !QFileInfo(program).isFile())
        return false;
    QString file = program;
    QStringList list = arguments;
#ifndef Q_OS_WIN
    if (program.endsWith(".exe", Qt::CaseInsensitive)) {
        const QString wine = QStandardPaths::findExecutable("wine");
        if (wine.isEmpty())
            return false;
        file = wine;
        list.prepend(program);
    }
#endif
    QProcess process;
    process.setProgram(file);
    process.setArguments(list);
    process.setWorkingDirectory(workingFolder);
    process.setStandardInputFile(QProcess::nullDevice());
    return process.startDetached();
}

} // namespace kavrin
