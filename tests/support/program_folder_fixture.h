#pragma once
// A main window whose program folder (with a blank in its name) and settings file are in a temporary folder,
// so that the tools, the template and the error log of a test are its own.
#include "app/main_window.h"
#include "platform/qt_text.h"
#include "project/hc31_window.h"
#include "support/fake_program.h"
#include "support/scripted_dialogs.h"
#include "support/test_files.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace kavrin::test {

class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(dir.path()).mkpath("my kavrin"));
        ASSERT_TRUE(QDir(dir.path()).mkpath("fake bin"));
        folder = dir.filePath("my kavrin") + "/";
        settingsFile = folder + "kavrin.ini";
    }

    // Start-up, with what the program folder and the settings file hold by then.
    void start()
    {
        const QString config = configFolder.isEmpty() ? folder : configFolder;
        window = std::make_unique<TKavrinF>(Services{dialogs, help, nullptr, {folder, config, settingsFile}});
        window->show();
    }

    void trigger(const char* name)
    {
        QAction* a = window->action(name);
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
    }
    // A command of another window of the program, by its name.
    void triggerIn(QWidget* other, const char* name)
    {
        auto* a = other->findChild<QAction*>(name);
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
    }
    bool enabled(const char* name) const { return window->action(name)->isEnabled(); }
    QString path(const QString& name) const { return dir.filePath(name); }

    static std::string bytesOf(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : "<missing>";
    }

    ScriptedDialogs dialogs;
    RecordingHelpViewer help;
    QTemporaryDir dir;
    QString folder;
    QString configFolder; // empty: the program folder; a test may split them as an installed copy does
    QString settingsFile;
    std::unique_ptr<TKavrinF> window;
};

} // namespace kavrin::test
