// The real message boxes of the project and contents windows: each is shown over the window the author is
// working in, not over the main window.
#include "app/main_window.h"
#include "contents/contents_window.h"
#include "platform/help_viewer.h"
#include "platform/qt_dialogs.h"
#include "project/hc31_window.h"
#include "support/scripted_dialogs.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace kavrin;

namespace {
// Checks that four commands of the project and contents windows put their message boxes over the
// window they were started from. The test table pairs each command with its window and expected
// text; boxOf runs the command while a timer looks for the box, copies what is needed into a Shown
// and closes it. The rows run in order on the same windows, so a later row starts from the state
// an earlier one left.
struct Shown {
    QWidget* over = nullptr; // the window the box belongs to
    QPoint centre;
    QString text;
};

// Runs `command`, which shows one modal message box, and closes that box with Escape.
Shown boxOf(const std::function<void()>& command)
{
    Shown shown;
    QTimer poll;
    // A modal box keeps command() from returning, so the box has to be caught by a timer that
    // fires inside its event loop.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (modal && !box) { // not what the test waits for: closed, so the test ends
            modal->close();
            return;
        }
        // Not on screen yet: the next tick, 10 ms later, looks again.
        if (!box || !box->isVisible())
            return;
        // All three values are copied before Escape, since the box may be destroyed once it
        // closes.
        shown.over = box->parentWidget() ? box->parentWidget()->window() : nullptr;
        shown.centre = box->frameGeometry().center();
        shown.text = box->text();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    poll.start(10);
    command();
    return shown;
}

void trigger(QWidget* window, const char* name)
{
    auto* a = window->findChild<QAction*>(name);
    // The assertion leaves only this helper; the test goes on, and with no box shown boxOf returns
    // an empty Shown that fails the checks.
    ASSERT_NE(a, nullptr) << name;
    a->trigger();
}
} // namespace

TEST(WindowDialogs, TheProjectAndContentsWindowsAskOverThemselves)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    QtDialogs dialogs;
    test::RecordingHelpViewer help;
    TKavrinF main({dialogs, help, nullptr, ProgramFolders(folder, folder, folder + "kavrin.ini")});
    dialogs.setParent(&main);
    main.show();
    main.move(0, 0);
    main.HC31Compiler1Click();
    main.ContentsFile1Click();
    THC31F& project = main.projectWindow();
    THelpContentF& contents = *main.HelpContentF;
    for (QWidget* w : {static_cast<QWidget*>(&project), static_cast<QWidget*>(&contents)}) {
        // Frames aside, the centre lands near (630, 480), from 480 + 150 and 380 + 100, well apart
        // from a main window at the origin.
        w->resize(300, 200);
        w->move(480, 380);
    }

    const struct {
        const char* name;
        QWidget* window;
        std::function<void()> command;
        QString text;
    } cases[] = {
        {"a message", &project, [&] { trigger(&project, "Compile1"); }, "No Project File loaded"},
        {"the error box", &project, [&] { trigger(&project, "ShowErrors1"); },
         "Cannot open file " + folder + "error.log."},
        {"a refusal", &contents,
         [&] {
             contents.Contents->setPlainText(QString::fromUtf8("1 \xce\xb1=alpha"));
             trigger(&contents, "SaveAs2");
         },
         QString::fromUtf8("The contents text holds characters that a contents file cannot carry: \xce\xb1. "
                           "The file was not written.")},
        {"the question before Open", &contents,
         [&] {
             // Typed keys mark the edit box's document as modified, whereas setPlainText leaves
             // that mark clear.
             QTest::keyClicks(contents.Contents, "typed");
             trigger(&contents, "Open2");
         },
         "Save changes to Untitled?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.window->raise();
        const Shown shown = boxOf(c.command);
        EXPECT_EQ(shown.text, c.text);
        EXPECT_EQ(shown.over, c.window);
        const QPoint away = shown.centre - c.window->frameGeometry().center();
        // Compares |dx| + |dy| rather than asking for an exact centre: a box centred at (640, 480)
        // would be about 10 from its window.
        EXPECT_LT(away.manhattanLength(), (shown.centre - main.frameGeometry().center()).manhattanLength())
            << "nearer its own window than the main window";
    }
}
