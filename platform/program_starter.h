#pragma once
// Starting outside programs: a program file and its arguments as a list, never through a shell, so a blank
// in a folder name or an argument cannot start another program. Nothing waits for the program.
#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <string_view>

namespace kavrin {

// A start that succeeded but turns out, a moment later, not to have loaded the program: `report` runs from the
// event loop, unless `context` is gone by then.
struct LateFailure {
    QObject* context = nullptr;
    std::function<void()> report;
};

class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    // `program` is a full file name, or a bare name found by the system's program search. An empty
    // `workingFolder` keeps this program's own. False when the program could not be started. A started
    // program's own exit status is never taken for a failed start.
    virtual bool start(const QString& program, const QStringList& arguments, const QString& workingFolder,
                       const LateFailure& lateFailure = {}) = 0;
};

// Through QProcess. On a system other than Windows a program whose name ends in ".exe" is a Windows program
// and starts through Wine, when Wine is on the PATH; without Wine it cannot be started. A Windows program
// named with its folder must begin as every Windows program does ("MZ"), or it is not handed to Wine. Wine
// itself starts even for a file it cannot load, and says so on its standard error or output: these are
// watched for `watch` after the start, without waiting, and a refusal is reported as a late failure.
class QtProgramStarter : public ProgramStarter {
public:
    explicit QtProgramStarter(std::chrono::milliseconds watch = std::chrono::seconds(2)) : watch_(watch) {}
    bool start(const QString& program, const QStringList& arguments, const QString& workingFolder,
               const LateFailure& lateFailure = {}) override;

private:
    std::chrono::milliseconds watch_;
};

// Whether what Wine wrote on one of its streams holds its loader's word that the program cannot be loaded: a line of its own
// ("wine: failed to open ...", "wine: Bad EXE format ...", "wine: cannot find ...") other than its notices about
// the configuration folder, or the refusal of its fallback start ("ShellExecuteEx failed: ..."). Lines of the
// program itself, Wine's debugging channels ("0024:err:...") and the launcher's hints do not count.
bool wineRefusedToLoad(std::string_view standardError);

} // namespace kavrin
