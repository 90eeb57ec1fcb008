#include "platform/program_starter.h"

#include "platform/file_name.h"
#include "platform/qt_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>

#include <cstdio>
#include <vector>

namespace kavrin {

namespace {

bool startsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// Wine's standard output and error, each kept in a file the started program writes to (it lives on without
// us, so no pipe of ours may end under it), read while the watch lasts and removed after it. Wine's loader
// speaks on standard error, its fallback start on standard output. What is read is passed on to our own
// streams, where it went before.
class WineWatch : public QObject {
public:
    struct Stream {
        QString file;
        FILE* passOn;
        qint64 read = 0;
        std::string text;
    };

    WineWatch(std::vector<Stream> streams, std::chrono::milliseconds watch, QObject* context,
              std::function<void()> report)
        : QObject(context), streams_(std::move(streams)), report_(std::move(report))
    {
        deadline_.setSingleShot(true);
        deadline_.start(watch);
        connect(&poll_, &QTimer::timeout, this, &WineWatch::look);
        poll_.start(50);
        connect(&deadline_, &QTimer::timeout, this, [this] {
            look();
            if (!done_)
                finish();
        });
    }
    ~WineWatch() override
    {
        for (const Stream& stream : streams_)
            QFile::remove(stream.file);
    }

private:
    void look()
    {
        if (done_)
            return;
        bool refused = false;
        for (Stream& stream : streams_) {
            QFile file(stream.file);
            if (!file.open(QIODevice::ReadOnly) || !file.seek(stream.read))
                continue;
            const QByteArray more = file.readAll();
            stream.read += more.size();
            std::fwrite(more.constData(), 1, static_cast<std::size_t>(more.size()), stream.passOn);
            stream.text += more.toStdString();
            // Only whole lines count: a line still being written could yet turn into another.
            const auto lastEnd = stream.text.rfind('\n');
            refused = refused || (lastEnd != std::string::npos &&
                                  wineRefusedToLoad(std::string_view(stream.text).substr(0, lastEnd + 1)));
        }
        if (refused) {
            finish();
            // Told from the event loop, apart from this watch: the report may well show a modal box.
            if (report_)
                QTimer::singleShot(0, parent(), std::move(report_));
        }
    }
    void finish()
    {
        done_ = true;
        poll_.stop();
        deadline_.stop();
        deleteLater();
    }

    std::vector<Stream> streams_;
    std::function<void()> report_;
    QTimer poll_;
    QTimer deadline_;
    bool done_ = false;
};

// Every Windows program file, old or new, begins with the letters "MZ"; a file that cannot be read is no
// program either.
bool looksLikeWindowsProgram(const QString& program)
{
    QFile file(program);
    return file.open(QIODevice::ReadOnly) && file.read(2) == "MZ";
}

} // namespace

bool wineRefusedToLoad(std::string_view standardError)
{
    while (!standardError.empty()) {
        const auto end = standardError.find('\n');
        std::string_view line = standardError.substr(0, end);
        standardError = end == std::string_view::npos ? std::string_view() : standardError.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (startsWith(line, "ShellExecuteEx failed"))
            return true;
        if (startsWith(line, "wine: ") && !startsWith(line, "wine: created the configuration directory") &&
            !startsWith(line, "wine: configuration in "))
            return true;
    }
    return false;
}

bool QtProgramStarter::start(const QString& program, const QStringList& arguments, const QString& workingFolder,
                             const LateFailure& lateFailure)
{
    if (program.isEmpty())
        return false;
    // A program named with its folder must be that very file; a bare name is left to the program search.
    const bool named = hasFolder(utf8(program));
    if (named && !QFileInfo(program).isFile())
        return false;
    QString file = program;
    QStringList list = arguments;
    QProcess process;
    std::vector<WineWatch::Stream> watched;
#ifndef Q_OS_WIN
    if (program.endsWith(".exe", Qt::CaseInsensitive)) {
        if (named && !looksLikeWindowsProgram(program))
            return false;
        const QString wine = QStandardPaths::findExecutable("wine");
        if (wine.isEmpty())
            return false;
        file = wine;
        list.prepend(program);
        if (lateFailure.context) {
            QTemporaryFile output(QDir::tempPath() + "/kavrin-wine-XXXXXX");
            QTemporaryFile errors(QDir::tempPath() + "/kavrin-wine-XXXXXX");
            output.setAutoRemove(false);
            errors.setAutoRemove(false);
            if (output.open() && errors.open()) {
                watched = {{output.fileName(), stdout, 0, {}}, {errors.fileName(), stderr, 0, {}}};
                process.setStandardOutputFile(output.fileName());
                process.setStandardErrorFile(errors.fileName());
            } else {
                output.remove();
                errors.remove();
            }
        }
    }
#endif
    process.setProgram(file);
    process.setArguments(list);
    process.setWorkingDirectory(workingFolder);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached()) {
        for (const WineWatch::Stream& stream : watched)
            QFile::remove(stream.file);
        return false;
    }
    if (!watched.empty())
        new WineWatch(std::move(watched), watch_, lateFailure.context, lateFailure.report);
    return true;
}

} // namespace kavrin
