#pragma once
// Starting outside programs: a program file and its arguments as a list, never through a shell, so a blank
// in a folder name or an argument cannot start another program. Nothing waits for the program.
#include <QString>
#include <QStringList>

namespace kavrin {

class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    // `program` is a full file name, or a bare name found by the system's program search. An empty
    // `workingFolder` keeps this program's own. False when the program could not be started.
    virtual bool start(const QString& program, const QStringList& arguments, const QString& workingFolder) = 0;
};

// Through QProcess. On a system other than Windows a program whose name ends in ".exe" is a Windows program
// and starts through Wine, when Wine is on the PATH; without Wine it cannot be started.
class QtProgramStarter : public ProgramStarter {
public:
    bool start(const QString& program, const QStringList& arguments, const QString& workingFolder) override;
};

} // namespace kavrin
