#pragma once
// A main window with scripted dialogs and a temporary folder, shown offscreen.
#include "app/main_window.h"
#include "support/scripted_dialogs.h"
#include "topics/topic.h"
#include "topics/topic_model.h"
#include "topics/topic_view.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

// Failure messages show Qt strings as text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace kavrin::test {

// The program's own files from the build folder, the files the window writes in `config`, a folder of the test's
// own.
inline ProgramFolders buildFolders(const QTemporaryDir& config)
{
    return {KAVRIN_BIN_DIR "/", config.path() + "/", config.filePath("kavrin.ini")};
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<TKavrinF>(Services{dialogs, help, nullptr, buildFolders(configDir)});
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // A new window over the same configuration folder, as the next run of the program.
    void restart()
    {
        window.reset();
        window = std::make_unique<TKavrinF>(Services{dialogs, help, nullptr, buildFolders(configDir)});
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void trigger(const char* name)
    {
        QAction* a = window->action(name);
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    static void writeFile(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    static QByteArray readFile(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QWidget* focused() const { return QApplication::focusWidget(); }

    // Topics put straight into the tree, as an opened file gives them.
    void load(const std::vector<Topic>& topics)
    {
        window->model().rebuild([&](TopicTree& tree) {
            tree.clear();
            for (const Topic& t : topics)
                tree.addAtEnd(nullptr, makeTopicNode(t));
        });
    }
    Topic stored(int row) const { return readTopic(*window->tree().root().children.at(std::size_t(row))); }

    // The body editor's text, with the characters from `selectFrom` to `selectTo` selected.
    void setEditor(const QString& text, int selectFrom, int selectTo)
    {
        window->Editor->setPlainText(text);
        QTextCursor cursor = window->Editor->textCursor();
        cursor.setPosition(selectFrom);
        cursor.setPosition(selectTo, QTextCursor::KeepAnchor);
        window->Editor->setTextCursor(cursor);
    }

    ScriptedDialogs dialogs;
    RecordingHelpViewer help;
    QTemporaryDir dir;
    QTemporaryDir configDir; // the settings file and the snippet library
    std::unique_ptr<TKavrinF> window;
};

} // namespace kavrin::test
