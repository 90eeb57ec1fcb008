#pragma once
// A fake outside program: a shell script that records its working folder, the name it was started under and
// each of its arguments, one a line, followed by "end". Only shell builtins, so it runs under any PATH.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QThread>
#include <gtest/gtest.h>

namespace kavrin::test {

inline void makeFakeProgram(const QString& file, const QString& record)
{
    QFile script(file);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n{ pwd; printf '%s\\n' \"$0\" \"$@\" end; } > '" + record.toUtf8() + "'\n");
    script.close();
    ASSERT_TRUE(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

// The recorded lines without "end"; empty when nothing was recorded in time.
inline QStringList waitForRecord(const QString& record)
{
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        QFile file(record);
        if (file.open(QIODevice::ReadOnly)) {
            QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
            if (lines.size() >= 2 && lines[lines.size() - 2] == "end") {
                lines.resize(lines.size() - 2);
                return lines;
            }
        }
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    return {};
}

// A fake Wine that waits `before` seconds, says `said` on its standard error, waits `after` and ends with
// `status`, as Wine does for a program it cannot load (or, saying nothing alarming, for one it runs).
inline void makeFakeWine(const QString& file, const QByteArray& said, int status, double before = 0, double after = 0)
{
    QFile script(file);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n/bin/sleep " + QByteArray::number(before) + "\nprintf '%s' '" + said +
                 "' >&2\n/bin/sleep " + QByteArray::number(after) + "\nexit " + QByteArray::number(status) + "\n");
    script.close();
    ASSERT_TRUE(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

// Runs the event loop until `done` or `ms` have passed; whether `done` came true.
template <class Done>
bool waitUntil(Done&& done, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    return done();
}

// PATH for the length of a test, so that only the fake programs are found.
class ScopedPath {
public:
    explicit ScopedPath(const QByteArray& path) : old_(qgetenv("PATH")) { qputenv("PATH", path); }
    ~ScopedPath() { qputenv("PATH", old_); }

private:
    QByteArray old_;
};

} // namespace kavrin::test
