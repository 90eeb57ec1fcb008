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

namespace kavrin {

namespace {

bool startsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// Wine's standard error, kept in a file the started program writes to (it lives on without us, so no pipe
// of ours may end under it), read while the watch lasts and removed after it. What is read is passed on to
// our own standard error, where Wine's words went before.
class WineWatch : public QObject {
public:
    WineWatch(QString file, std::chrono::milliseconds watch, QObject* context, std::function<void()> report)
        : QObject(context), file_(std::move(file)), report_(std::move(report))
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
    ~WineWatch() override { QFile::remove(file_); }

private:
    void look()
    {
        if (done_)
            return;
        QFile file(file_);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(read_))
            return;
        const QByteArray more = file.readAll();
        read_ += more.size();
        std::fwrite(more.constData(), 1, static_cast<std::size_t>(more.size()), stderr);
        text_ += more.toStdString();
        // Only whole lines count: a line still being written could yet turn into another.
        const auto lastEnd = text_.rfind('\n');
        if (lastEnd != std::string::npos && wineRefusedToLoad(std::string_view(text_).substr(0, lastEnd + 1))) {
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

    QString file_;
    std::function<void()> report_;
    QTimer poll_;
    QTimer deadline_;
    qint64 read_ = 0;
    std::string text_;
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
    QString errors;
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
            QTemporaryFile temporary(QDir::tempPath() + "/kavrin-wine-XXXXXX");
            temporary.setAutoRemove(false);
            if (temporary.open()) {
                errors = temporary.fileName();
                process.setStandardErrorFile(errors);
            }
        }
    }
#endif
    process.setProgram(file);
    process.setArguments(list);
    process.setWorkingDirectory(workingFolder);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached()) {
        if (!errors.isEmpty())
            QFile::remove(errors);
        return false;
    }
    if (!errors.isEmpty())
        new WineWatch(errors, watch_, lateFailure.context, lateFailure.report);
    return true;
}

} // namespace kavrin
