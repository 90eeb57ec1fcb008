#pragma once
// Wine's help viewer as a test sees it: a help file shown under a virtual display, its screenshot, and the
// pixels of each colour in it.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace kavrin::test {

// The first tool of those the viewer tests need that is not installed; empty when all are.
inline std::string missingViewerTool()
{
    for (const char* tool : {"wine", "xvfb-run", "xwininfo", "import", "convert"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return tool;
    return {};
}

// A Wine prefix of this build's own, in its build folder: another build's tests, ending their Wine server, leave
// it alone, and it goes with the build (a prefix takes hundreds of megabytes).
inline QString winePrefix(const QString& name)
{
    const QDir build(QCoreApplication::applicationDirPath() + "/..");
    build.mkpath("wine-prefixes");
    return build.absoluteFilePath("wine-prefixes/" + name);
}

struct ViewerShot {
    int exitCode = -1; // 0 once the window was there and the screenshot taken
    std::string said;  // the viewer's windows as the display lists them, and what went wrong
};

std::map<std::uint32_t, long> colourCounts(const QString& png);

// Starts a bash script (its arguments $1, $2, ...) on a virtual display of its own, Wine set to `prefix`.
inline void startOnVirtualDisplay(QProcess& run, const QString& prefix, const QString& script,
                                  const QStringList& arguments)
{
    QStringList environment = QProcess::systemEnvironment();
    environment << "WINEPREFIX=" + prefix << "WINEDEBUG=-all";
    run.setEnvironment(environment);
    // xvfb-run -a picks a display that another one started at the same moment may pick too: one at a time.
    run.start("flock", QStringList{QDir::temp().filePath("kavrin-xvfb.lock"), "xvfb-run", "-a", "-s",
                                   "-screen 0 1024x768x24", "bash", "-c", script, "script"} +
                           arguments);
}

// The script's outcome once it has ended; the prefix's Wine server is ended too.
inline ViewerShot viewerEnded(QProcess& run, const QString& prefix)
{
    ViewerShot result;
    if (run.exitStatus() == QProcess::NormalExit)
        result.exitCode = run.exitCode();
    result.said = run.readAllStandardError().toStdString();
    QProcess::execute("bash", {"-c", "WINEPREFIX=\"$1\" wineserver -k", "script", prefix});
    return result;
}

// Opens the help file in winhlp32 and, once a window whose title begins with `title` is shown, saves the
// screen to `shot` every two seconds until `drawn` says the shot shows what the test waits for, or a minute
// has passed: a busy machine draws late. Each test has a Wine prefix of its own: the Wine server is ended
// when done, which would end another test's viewer.
inline ViewerShot shootWinesHelpViewer(const QString& helpFile, const QString& title, const QString& shot,
                                       const QString& prefixName,
                                       const std::function<bool(const std::map<std::uint32_t, long>&)>& drawn)
{
    const QString prefix = winePrefix(prefixName);
    const QString enough = shot + ".enough";
    QFile::remove(shot);
    QFile::remove(enough);
    QProcess run;
    startOnVirtualDisplay(run, prefix,
                          "wine winhlp32.exe \"$1\" >/dev/null 2>&1 & viewer=$!; "
                          "for i in $(seq 120); do "
                          "  if xwininfo -root -tree | grep -qF -- \"\\\"$3\"; then "
                          "    xwininfo -root -tree | grep winhlp32 >&2; "
                          "    for j in $(seq 30); do sleep 2; import -window root \"$2.new.png\" && "
                          "      mv \"$2.new.png\" \"$2\"; [ -e \"$4\" ] && break; done; "
                          "    kill $viewer; exit 0; fi; "
                          "  sleep 1; done; kill $viewer; exit 1",
                          {helpFile, shot, title, enough});
    QElapsedTimer waited;
    waited.start();
    while (!run.waitForFinished(1000) && run.state() != QProcess::NotRunning) {
        if (waited.elapsed() > 240000) {
            run.kill();
            run.waitForFinished();
            break;
        }
        if (QFile::exists(shot) && !QFile::exists(enough) && drawn(colourCounts(shot)))
            QFile(enough).open(QIODevice::WriteOnly);
    }
    const ViewerShot result = viewerEnded(run, prefix);
    QFile::remove(enough);
    return result;
}

// Opens the help file in winhlp32, waits for the window titled `title` to draw a hotspot in the viewer's
// green, clicks the middle of the green (the test's page shows one hotspot), then waits for a window titled
// `caption` and saves it alone to `shot`. `said` lists the viewer's windows before and after the click.
inline ViewerShot clickIntoWinesHelpWindow(const QString& helpFile, const QString& title, const QString& caption,
                                           const QString& shot, const QString& prefixName)
{
    const QString prefix = winePrefix(prefixName);
    QFile::remove(shot);
    QProcess run;
    startOnVirtualDisplay(run, prefix,
                          "wine winhlp32.exe \"$1\" >/dev/null 2>&1 & viewer=$!; "
                          "for i in $(seq 120); do xdotool search --name \"^$2\\$\" >/dev/null 2>&1 && break; "
                          "  sleep 1; done; "
                          "box=; for j in $(seq 30); do sleep 2; import -window root \"$4.main.png\"; "
                          "  box=$(convert \"$4.main.png\" -fill black +opaque '#008000' -fill white -opaque '#008000' "
                          "    -trim -format '%w %h %X %Y' info: 2>/dev/null); "
                          "  case \"$box\" in ''|'1 1 '*) ;; *) break;; esac; done; "
                          "rm -f \"$4.main.png\"; xwininfo -root -tree | grep winhlp32 >&2; echo \"green $box\" >&2; "
                          "read w h x y <<<\"$box\"; [ -n \"$y\" ] || { kill $viewer; exit 1; }; x=${x#+}; y=${y#+}; "
                          "xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1; "
                          "for i in $(seq 60); do id=$(xdotool search --name \"^$3\\$\" 2>/dev/null | head -1); "
                          "  [ -n \"$id\" ] && break; sleep 1; done; "
                          "[ -n \"$id\" ] || { xwininfo -root -tree | grep winhlp32 >&2; kill $viewer; exit 1; }; "
                          "sleep 4; xwininfo -root -tree | grep winhlp32 >&2; import -window \"$id\" \"$4\"; "
                          "kill $viewer; exit 0",
                          {helpFile, title, caption, shot});
    if (!run.waitForFinished(300000)) {
        run.kill();
        run.waitForFinished();
    }
    return viewerEnded(run, prefix);
}

inline std::map<std::uint32_t, long> colourCounts(const QString& png)
{
    QProcess convert;
    convert.start("convert", {png, "-format", "%c", "histogram:info:-"});
    convert.waitForFinished(60000);
    std::map<std::uint32_t, long> counts;
    std::istringstream lines(convert.readAllStandardOutput().toStdString());
    const std::regex line(R"(^\s*(\d+):.*#([0-9A-Fa-f]{6}))");
    for (std::string text; std::getline(lines, text);) {
        std::smatch m;
        if (std::regex_search(text, m, line))
            counts[std::uint32_t(std::stoul(m[2], nullptr, 16))] += std::stol(m[1]);
    }
    return counts;
}

} // namespace kavrin::test
