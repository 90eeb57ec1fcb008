// What the window remembers between runs in its own settings file (the recent files of the File menu and the
// tree's width), the shortcuts of Open and Save, topic files dropped on the window, and titles the tree cuts.
#include "platform/own_settings.h"
#include "support/main_window_fixture.h"
#include "topics/recent_files.h"
#include "topics/topic_commands.h"

#include <QDir>
#include <QDropEvent>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSplitter>
#include <QToolTip>
#include <QUrl>

#include <functional>

using namespace kavrin;
using namespace kavrin::test;

// Failure messages show lists of Qt strings as text.
static void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '"' << list.join("\", \"").toStdString() << '"';
}

namespace {
// Builds one topic of six lines: the title, then five lines led by a tab, which are the id, the
// keywords (none), "gen", the heading and the body. The title serves as id and heading too, so
// titles used in one file should differ. Two results joined make a file of two topics.
QByteArray topicFile(const QByteArray& title)
{
    return title + "\r\n\t" + title + "\r\n\t\r\n\tgen\r\n\t" + title + "\r\n\t\\pard body\r\n";
}
} // namespace

// Each test works on a real window and a config folder that outlives restart(), so what is read
// after a restart can only come from disk. kavrin.ini is written with known bytes first; the tests
// compare it again after the window has stored its own data.
class Remembered : public MainWindowTest {
protected:
    void SetUp() override
    {
        // The tools' settings file is the Part's own: nothing here may change it.
        writeFile(configDir.filePath("kavrin.ini"), toolSettings);
        // Comes after the write, so that the window finds the settings file already there when it
        // starts.
        MainWindowTest::SetUp();
    }

    // A topic file whose one topic is titled as its bare name.
    QString topicFileNamed(const QString& name)
    {
        // completeBaseName cuts at the last dot only: "b & c.tpc" gives the title "b & c", and
        // "a.txt" gives "a". Tests rely on this to tell from the tree which file is open.
        const QString file = path(name);
        writeFile(file, topicFile(QFileInfo(name).completeBaseName().toUtf8()));
        return file;
    }
    void open(const QString& file)
    {
        // The answer has to be set before the command runs, since the command asks for the file
        // while trigger() is still on its way.
        dialogs.answerFile(file);
        trigger("Open1");
    }
    QString firstTitle() const
    {
        // An empty tree gives an empty string, which lets a test compare with "" to say that
        // nothing was opened.
        const auto& topics = window->tree().root().children;
        return topics.empty() ? QString() : QString::fromStdString(topics.front()->text.str());
    }
    // A file dragged onto `target` and, where it is taken, dropped there; whether it was taken.
    static bool dropOn(QWidget* target, const QString& file)
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        // Offers both copy and link, as a file manager may, and leaves the choice to the target.
        // As in a real drag, a target that refuses the enter event gets no drop. sendEvent returns
        // only when the event has been handled, so `data` on the stack lives long enough for both
        // events.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        // Lets work that the drop left in the event queue finish before the caller looks at the
        // tree.
        QCoreApplication::processEvents();
        return drop.isAccepted();
    }
    QStringList recent() const { return window->recentFiles().files(); }
    // The File menu's entries from its last Part item on, by objectName ("-" for an unnamed separator).
    QStringList menuTail() const
    {
        // `on` turns true at ImportTXT1 and stays true, so items added after it are caught
        // wherever they stand. Hidden actions are left out. A separator gives "-" and its name, as
        // in "-N1"; an item gives its name and text, as in "Exit1 E&xit".
        QStringList names;
        bool on = false;
        for (QAction* a : window->findChild<QMenu*>("File1")->actions()) {
            on = on || a->objectName() == "ImportTXT1";
            if (on && a->isVisible())
                names << (a->isSeparator() ? "-" + a->objectName() : a->objectName() + " " + a->text());
        }
        return names;
    }

    // Compared byte for byte after restarts, so even a rewrite with the same settings in another
    // layout would fail.
    const QByteArray toolSettings = "[Utilities]\r\nHcw=/tools/hcw.exe\r\n";
};

TEST_F(Remembered, RecentFilesStandAboveExitAndSurviveARestart)
{
    EXPECT_EQ(menuTail(), QStringList({"ImportTXT1 Import TXT...", "-N1", "Exit1 E&xit"})) << "none yet";
    const QString a = topicFileNamed("a.txt"), b = topicFileNamed("b & c.tpc");
    open(a);
    open(b);
    // The later file comes first. Its "&" is doubled because a single one in a menu text marks the
    // shortcut letter, as the "&1" before it does on purpose.
    const QStringList shown = {"ImportTXT1 Import TXT...",
                               "-N1",
                               "RecentFile1 &1 " + QDir::toNativeSeparators(path("b && c.tpc")),
                               "RecentFile2 &2 " + QDir::toNativeSeparators(a),
                               "-RecentFiles1",
                               "Exit1 E&xit"};
    EXPECT_EQ(menuTail(), shown);

    restart();
    EXPECT_EQ(recent(), QStringList({b, a}));
    EXPECT_EQ(menuTail(), shown);
    // The list survived the restart although these bytes are unchanged, so it is kept outside the
    // tools' settings file.
    EXPECT_EQ(readFile(configDir.filePath("kavrin.ini")), toolSettings);

    // An item opens its file.
    window->findChild<QAction*>("RecentFile2")->trigger();
    EXPECT_EQ(firstTitle(), "a");
    EXPECT_EQ(recent(), QStringList({a, b})) << "the file opened comes first";
    EXPECT_EQ(dialogs.unanswered, 0);
}

TEST_F(Remembered, TheListKeepsEachFileOnceNewestFirstAndAtMostEight)
{
    // t1.txt to t9.txt stand at indexes 0 to 8. Opened in that order, t9 ends up first, and t1
    // (files[0]) is the one pushed out by the ninth.
    QStringList files;
    for (int i = 1; i <= 9; ++i)
        files << topicFileNamed(QString("t%1.txt").arg(i));
    for (const QString& file : files)
        open(file);
    const QStringList newest = {files[8], files[7], files[6], files[5], files[4], files[3], files[2], files[1]};
    EXPECT_EQ(recent(), newest) << "the oldest of nine went";

    // t5 is already listed, so it moves to the front and the other seven keep their order; nothing
    // is pushed out.
    open(files[4]);
    EXPECT_EQ(recent(), QStringList({files[4], files[8], files[7], files[6], files[5], files[3], files[2], files[1]}));
    // The same file by another name counts once.
    open(dir.path() + "/./t3.txt");
    EXPECT_EQ(recent().size(), 8);
    // The entry equals the plain path, so "/./" was resolved before the list was searched and
    // stored.
    EXPECT_EQ(recent().first(), files[2]);
    EXPECT_EQ(recent().count(files[2]), 1);

    // Save As names a file too; a file cut short by a NUL is not kept under its name, nor listed.
    dialogs.answerFile(path("saved.txt"));
    trigger("SaveAs1");
    EXPECT_EQ(recent().first(), path("saved.txt"));
    // The length is given because a plain literal would end at the NUL: 5 bytes for the title
    // line, 6 for the id line, 1 for the NUL and 4 for "rest" make 16.
    writeFile(path("cut.txt"), QByteArray("One\r\n\tOne\r\n\0rest", 16));
    open(path("cut.txt"));
    EXPECT_EQ(recent().first(), path("saved.txt"));

    restart();
    EXPECT_EQ(recent().size(), 8);
    EXPECT_EQ(recent().first(), path("saved.txt"));
    // actions() counts separators too, so a separator or an item left over from an earlier list
    // would raise the number above 18.
    EXPECT_EQ(window->findChild<QMenu*>("File1")->actions().size(), 10 + 8) << "the rows and eight items";
}

TEST_F(Remembered, AFileNoLongerThereIsOfferedForRemoval)
{
    const QString a = topicFileNamed("a.txt"), b = topicFileNamed("b.txt");
    open(a);
    open(b);
    // Removed behind the window's back: the list still names it, and as the older of the two it is
    // RecentFile2.
    ASSERT_TRUE(QFile::remove(a));
    const QString question =
        "The file " + QDir::toNativeSeparators(a) + " cannot be found. Remove it from the list of recent files?";

    dialogs.asked.clear();
    dialogs.answer(Answer::No);
    window->findChild<QAction*>("RecentFile2")->trigger();
    EXPECT_EQ(dialogs.texts("confirm"), QStringList({question}));
    EXPECT_EQ(recent(), QStringList({b, a})) << "No keeps it";
    EXPECT_EQ(firstTitle(), "b") << "the tree stays";

    dialogs.answer(Answer::Yes);
    window->findChild<QAction*>("RecentFile2")->trigger();
    EXPECT_EQ(recent(), QStringList({b}));
    // findChild would still find a hidden action, so a null result means that the item itself is
    // gone.
    EXPECT_EQ(window->findChild<QAction*>("RecentFile2"), nullptr);
    EXPECT_TRUE(dialogs.texts("errorBox").isEmpty());
    restart();
    EXPECT_EQ(recent(), QStringList({b}));
}

TEST_F(Remembered, ARecentFileOrADroppedOneAsksFirstOverUnsavedWork)
{
    const QString a = topicFileNamed("a.txt"), b = topicFileNamed("b.txt");
    open(a);
    open(b);
    // Both ways lead to a.txt: the test opens b.txt just before, which puts a.txt second in the
    // list. std::function lets lambdas of different types share one array.
    const std::function<void()> ways[] = {
        [&] { window->findChild<QAction*>("RecentFile2")->trigger(); },
        [&] {
            dropOn(window->Editor->viewport(), a);
        },
    };
    // Taken by reference, since the trace below tells the two ways apart by address; a copy would
    // match neither.
    for (const auto& openA : ways) {
        SCOPED_TRACE(&openA == &ways[0] ? "recent file" : "dropped file");
        open(b);
        QTest::keyClick(window->Editor, Qt::Key_F3); // a topic appended: the tree has changed
        dialogs.asked.clear();
        openA(); // unanswered: cancelled
        EXPECT_EQ(dialogs.texts("yesNoCancel"), QStringList({"Save changes to b.txt?"}));
        // One topic from b.txt and one from F3. A reload of either file would leave one.
        EXPECT_EQ(window->tree().topCount(), 2u) << "Cancel keeps the work";
        dialogs.answer(Answer::No);
        openA();
        EXPECT_EQ(firstTitle(), "a");
        EXPECT_EQ(window->tree().topCount(), 1u);
    }
}

TEST_F(Remembered, ATopicFileDroppedAnywhereOnTheWindowOpens)
{
    const QString a = topicFileNamed("a.txt");
    writeFile(path("list.csv"), "x,y\r\n");
    // `opens` is the expected result for both the drop being taken and the tree being filled. The
    // scrolling widgets are given by their viewports, because that is the widget a drag over them
    // reaches.
    struct Case {
        const char* name;
        QString file;
        QWidget* target;
        bool opens;
    };
    const Case cases[] = {
        {"on the editor", a, window->Editor->viewport(), true},
        {"on the tree", a, window->Topics->viewport(), true},
        {"on the title box", a, window->TopicTitle, true},
        {"on the window", a, window.get(), true},
        {"a CSV file", path("list.csv"), window.get(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trigger("Close1"); // unanswered: a dismissed question clears nothing, so answer it
        dialogs.answer(Answer::Yes);
        trigger("Close1");
        window->Editor->clear();
        window->TopicTitle->clear();
        EXPECT_EQ(dropOn(c.target, c.file), c.opens);
        EXPECT_EQ(firstTitle(), c.opens ? "a" : "");
        // A text widget takes dropped text by itself, so a drop that got through to it could leave
        // the path in the box even though the file opened.
        EXPECT_EQ(window->Editor->toPlainText(), "") << "the file's name is not typed into the editor";
        EXPECT_EQ(window->TopicTitle->text(), "");
    }
}

TEST_F(Remembered, CtrlOOpensAndCtrlSSaves)
{
    const QString a = topicFileNamed("a.txt");
    dialogs.answerFile(a);
    window->Editor->setFocus();
    QTest::keyClick(window->Editor, Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(dialogs.texts("open").size(), 1);
    EXPECT_EQ(firstTitle(), "a");

    // The title box has the focus this time, so the shortcuts are shown to work from more than the
    // editor. F3 adds a topic, without which there would be nothing unsaved for Ctrl+S to clear.
    window->TopicTitle->setFocus();
    QTest::keyClick(window->TopicTitle, Qt::Key_F3);
    QTest::keyClick(window->TopicTitle, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(window->topicCommands().unsaved());
    EXPECT_EQ(readFile(a).count("\r\n"), 12) << "two topics of six lines";
    EXPECT_EQ(dialogs.texts("save").size(), 0) << "saved under its name";
}

TEST_F(Remembered, TheTreesWidthSurvivesARestart)
{
    // What the tree gains the other panel loses. With the sum unchanged the splitter has no reason
    // to rescale the sizes, so the exact width can be expected back.
    const int width = window->Splitter1->sizes().at(0) + 60;
    window->Splitter1->setSizes({width, window->Splitter1->sizes().at(1) - 60});
    ASSERT_EQ(window->Splitter1->sizes().at(0), width);
    EXPECT_TRUE(window->close());
    // Read before restart(), so the value was stored by close(). The default 0 would show that
    // nothing was stored.
    EXPECT_EQ(OwnSettings(configDir.path() + "/").number("Window", "TreeWidth", 0), width);
    restart();
    EXPECT_EQ(window->Splitter1->sizes().at(0), width);
    EXPECT_EQ(window->Topics->width(), width);
    EXPECT_EQ(readFile(configDir.filePath("kavrin.ini")), toolSettings);
}

TEST_F(Remembered, ATitleTheTreeCutsShowsWholeOnHover)
{
    const QByteArray longTitle = "A title far too long to be shown whole in a narrow tree panel";
    writeFile(path("titles.txt"), topicFile("Short") + topicFile(longTitle));
    open(path("titles.txt"));
    window->Splitter1->setSizes({120, 400});
    // The new widths must be laid out before visualRect is asked for the rows.
    QCoreApplication::processEvents();
    const auto hover = [&](int row) {
        // visualRect answers in viewport coordinates, so the event goes to the viewport, with the
        // same point mapped to the screen as its global position.
        const QRect rect = window->Topics->visualRect(window->model().index(row, 0));
        const QPoint at = rect.center();
        QHelpEvent event(QEvent::ToolTip, at, window->Topics->viewport()->mapToGlobal(at));
        QApplication::sendEvent(window->Topics->viewport(), &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // The short title is tried first: QToolTip hides a tip with a delay, so one left by the long
    // title could still count as visible here.
    EXPECT_EQ(hover(0), "") << "a title that fits shows no tip";
    EXPECT_EQ(hover(1), QString(longTitle));
    QToolTip::hideText();
}

TEST_F(Remembered, AListThatCannotBeKeptIsSaidSoAndTheFileStaysOpen)
{
    const QString a = topicFileNamed("a.txt");
    // This folder is not created, so a write to a file in it has to fail.
    const QString gone = dir.filePath("gone") + "/";
    // The first window goes before the second is built; otherwise both would stand for a moment on
    // the same dialogs and help.
    window.reset();
    window = std::make_unique<TKavrinF>(
        Services{dialogs, help, nullptr, {KAVRIN_BIN_DIR "/", gone, gone + "kavrin.ini"}});
    window->show();
    // Drops whatever start-up may have asked or reported, so that the check below sees only what
    // opening the file caused.
    dialogs.asked.clear();
    open(a);
    EXPECT_EQ(dialogs.texts("errorBox"), QStringList({"Unable to write to " + gone + "kavrin.conf."}));
    EXPECT_EQ(firstTitle(), "a");
    EXPECT_EQ(window->windowTitle(), "Kavrin - a.txt");
    EXPECT_EQ(recent(), QStringList({a})) << "listed for this run";
}
