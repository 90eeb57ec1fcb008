/*
 * Drives the topic file commands of the main window through their menu actions and checks what
 * each one leaves behind. A test queues the answers the dialogs will give, triggers an action,
 * then looks at the recorded questions, the tree, the caption, the stored file name, the focus and
 * the bytes on disc. The caption and the stored name are checked apart because they can differ, as
 * after a Save As that fails. Answers must be queued before the trigger, since the dialog runs
 * inside it. Files are made in the test's own folder, and one worked example serves as both input
 * and expected output.
 */
#include "platform/messages.h"
#include "support/main_window_fixture.h"
#include "topics/topic_commands.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace kavrin;
using namespace kavrin::test;

namespace {
// Two topics, each a title line and five lines one tab deeper. The two lone tabs under Note are
// empty fields: they keep their lines, so the fields after them keep their places. The line ends
// must stay CR LF, because Save As is compared with these bytes exactly.
const QByteArray workedExample = "Getting Started\r\n\tGettingStarted\r\n\tstart;basics\r\n\tgen\r\n\tGetting Started\r\n"
                                 "\t\\pard Welcome.~Second line.\r\n"
                                 "Note\r\n\tNote\r\n\t\r\n\t\r\n\tNote\r\n\t\\pard A popup.\r\n";
}

class FileCommands : public MainWindowTest {
protected:
    void open(const QString& file)
    {
        dialogs.answerFile(file);
        trigger("Open1");
    }
    void openExample()
    {
        writeFile(path("guide.txt"), workedExample);
        open(path("guide.txt"));
    }
};

TEST_F(FileCommands, OpenReadsTheTreeAndNamesTheWindow)
{
    // Entry 3 is set so that the check for entry 1 proves Open chooses its own entry and does not
    // inherit one.
    window->OpenDialog1.filterIndex = 3; // left on another entry by an earlier command
    // The focus starts away from the editor, or the last check would pass without Open moving it.
    window->TopicTitle->setFocus();
    openExample();
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].dialog.filterIndex, 1);
    EXPECT_EQ(dialogs.asked[0].dialog.filter,
              "Text Files|*.txt|Bitmap Files|*.bmp|HotSpot Files|*.shg|Program Files|*.exe|Comma Seperated Values|*.csv|"
              "Kavrin Topic Files|*.tpc");
    EXPECT_EQ(dialogs.asked[0].dialog.defaultExt, "txt");
    EXPECT_EQ(window->model().rowCount(), 2);
    const QModelIndex first = window->model().index(0, 0);
    EXPECT_EQ(first.data().toString(), "Getting Started");
    EXPECT_EQ(window->model().rowCount(first), 5);
    EXPECT_FALSE(window->Topics->isExpanded(first));
    EXPECT_EQ(window->windowTitle(), "Kavrin - guide.txt");
    EXPECT_EQ(window->topicCommands().topicFileName(), path("guide.txt"));
    EXPECT_EQ(focused(), window->Editor);
}

TEST_F(FileCommands, OpenCancelledChangesNothingButTheFocus)
{
    dialogs.cancelFile();
    trigger("Open1");
    // The caption of a fresh start carries the 8; after a Close or a partial read it is plain
    // "Kavrin", so this also shows that no reset took place.
    EXPECT_EQ(window->windowTitle(), "Kavrin 8");
    EXPECT_EQ(focused(), window->Editor);
}

TEST_F(FileCommands, OpenOfAMissingFileKeepsTheTree)
{
    openExample();
    // Unlike a cancelled dialog, a failed read leaves the focus where it was, so it is put
    // somewhere other than the editor first.
    window->TopicTitle->setFocus();
    open(path("missing.txt"));
    EXPECT_EQ(dialogs.texts("errorBox"), QStringList({"Cannot open file " + path("missing.txt") + "."}));
    EXPECT_EQ(window->model().rowCount(), 2);
    EXPECT_EQ(window->windowTitle(), "Kavrin - guide.txt");
    EXPECT_EQ(focused(), window->TopicTitle);
}

TEST_F(FileCommands, LevelErrorKeepsThePartAndForgetsTheFileName)
{
    // One tab and two blanks count as level 3, but the line before is at level 1, so at most level
    // 2 could follow. Reading stops there: "a" stays and "later" does not become a second topic.
    writeFile(path("bad.txt"), "a\r\n\tf\r\n\t  kw\r\nlater\r\n");
    open(path("bad.txt"));
    EXPECT_EQ(dialogs.texts("errorBox"), QStringList({"Invalid level (3) for item \"kw\""}));
    EXPECT_EQ(window->model().rowCount(), 1);
    EXPECT_EQ(window->windowTitle(), "Kavrin");
    EXPECT_TRUE(window->topicCommands().topicFileName().isEmpty());

    // Save must not write the partial tree over the file it came from without asking.
    dialogs.cancelFile();
    trigger("Save1");
    EXPECT_EQ(dialogs.asked.back().kind, "save");
    EXPECT_EQ(readFile(path("bad.txt")), "a\r\n\tf\r\n\t  kw\r\nlater\r\n");
}

TEST_F(FileCommands, AReadStoppedByANulShowsThePartSaysWhereAndForgetsTheFileName)
{
    QByteArray utf16("\xff\xfe", 2);
    for (const char c : QByteArray("Alpha\r\n\tAlpha\r\n\tk\r\n\tgen\r\n\tAlpha\r\n\t\\pard a\r\n"))
        utf16 += QByteArray(1, c) + QByteArray(1, '\0');
    const QByteArray longLine = QByteArray(998, 'x') + "\r\n";
    // The lengths are given because a literal would otherwise end at its NUL. In the first case
    // the lines take 7 and 8 bytes and "\tk" 2 more, which puts the NUL at 17. In UTF-16 the mark
    // takes 2 bytes and "A" one, giving 3. In the third, 1100 lines of 1000 bytes give 1100000.
    const struct {
        const char* name;
        QByteArray bytes;
        unsigned long long offset;
        int topics;
    } cases[] = {
        {"inside a line", QByteArray("Alpha\r\n\tAlpha\r\n\tk\0rest\r\nBeta\r\n", 30), 17, 1},
        {"a UTF-16 file", utf16, 3, 1},
        {"past the first piece read", longLine.repeated(1100) + QByteArray("\0tail\r\n", 7), 1100 * 1000, 1100},
        {"the last byte", workedExample + QByteArray(1, '\0'), std::size_t(workedExample.size()), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path("nul.txt"), c.bytes);
        // Each case expects exactly one message, so those of the case before must go.
        dialogs.asked.clear();
        open(path("nul.txt"));
        EXPECT_EQ(dialogs.texts("message"),
                  QStringList{QString::fromStdString(msg::topicFileReadToNul(path("nul.txt").toStdString(), c.offset))});
        EXPECT_EQ(window->model().rowCount(), c.topics);
        EXPECT_EQ(window->windowTitle(), "Kavrin");
        EXPECT_TRUE(window->topicCommands().topicFileName().isEmpty());

        // Save asks for a name; the file keeps what follows the NUL.
        dialogs.cancelFile();
        trigger("Save1");
        EXPECT_EQ(dialogs.asked.back().kind, "save");
        EXPECT_EQ(readFile(path("nul.txt")), c.bytes);
    }
    // The loop builds its expected text with the same function, so the wording itself is pinned
    // here.
    EXPECT_EQ(QString::fromStdString(msg::topicFileReadToNul("/t/nul.txt", 17)),
              "Reading /t/nul.txt stopped at a NUL byte at offset 17: the topics before it are shown, the rest of "
              "the file was not read. The file keeps all of it; Save asks for a new name, so that nothing of it is "
              "lost.");
}

TEST_F(FileCommands, SaveWithoutANameAsksAndCancelWritesNothing)
{
    trigger("Append1");
    dialogs.cancelFile();
    trigger("Save1");
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].kind, "save");
    EXPECT_EQ(dialogs.asked[0].dialog.filter, "Text Files|*.txt|Topic Files|*.tpc");
    EXPECT_TRUE(window->topicCommands().topicFileName().isEmpty());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_EQ(focused(), window->Editor);
}

TEST_F(FileCommands, SaveAsThenSaveWriteTheTopicFile)
{
    openExample();
    // The entry is picked along with the file name, and the next Save As must open on it.
    dialogs.pickFilter(2);
    dialogs.answerFile(path("copy.tpc"));
    trigger("SaveAs1");
    EXPECT_EQ(readFile(path("copy.tpc")), workedExample);
    EXPECT_EQ(window->windowTitle(), "Kavrin - copy.tpc");
    EXPECT_EQ(window->topicCommands().topicFileName(), path("copy.tpc"));

    // The save dialog shows the entry last chosen in it.
    dialogs.cancelFile();
    trigger("SaveAs1");
    EXPECT_EQ(dialogs.asked.back().dialog.filterIndex, 2);

    // The tree is emptied so that Save has something different to write: an unchanged file would
    // not show whether it wrote at all. An empty tree gives an empty file.
    window->model().rebuild([](TopicTree& tree) { tree.clear(); });
    trigger("Save1");
    EXPECT_EQ(readFile(path("copy.tpc")), "");
    EXPECT_EQ(window->windowTitle(), "Kavrin - copy.tpc");
    // The three are the Open, the Save As and the cancelled Save As.
    EXPECT_EQ(dialogs.asked.size(), 3u) << "Save to a known name asks nothing";
}

TEST_F(FileCommands, FailedSaveAsReportsAndKeepsTheChosenName)
{
    openExample();
    const QString target = path("no/such/folder/out.txt");
    dialogs.answerFile(target);
    trigger("SaveAs1");
    EXPECT_EQ(dialogs.texts("errorBox"), QStringList({"Cannot create file " + target + "."}));
    // The chosen name is stored even though the write failed, while the caption still shows the
    // file last read or written.
    EXPECT_EQ(window->topicCommands().topicFileName(), target);
    EXPECT_EQ(window->windowTitle(), "Kavrin - guide.txt");

    trigger("Save1");
    EXPECT_EQ(dialogs.texts("errorBox").size(), 2) << "a later Save tries the same file again";
}

TEST_F(FileCommands, FailedSaveLeavesWhatIsOnDiscAsItWas)
{
    QDir(dir.path()).mkdir("taken.txt"); // a folder stands where the file would go
    trigger("Append1");
    dialogs.answerFile(path("taken.txt"));
    trigger("SaveAs1");
    EXPECT_EQ(dialogs.texts("errorBox"), QStringList({"Cannot create file " + path("taken.txt") + "."}));
    EXPECT_TRUE(QFileInfo(path("taken.txt")).isDir());
    // A failed write must not leave a partly written file beside the folder either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList({"taken.txt"}));
}

TEST_F(FileCommands, CloseAskedAndAnswered)
{
    const struct {
        Answer answer;
        bool clears;
    } cases[] = {{Answer::Yes, true}, {Answer::No, false}, {Answer::Closed, false}};
    // The example is opened anew in each round, because the Yes round empties the tree and the
    // boxes. Closing the question without a button counts as No.
    for (const auto& c : cases) {
        openExample();
        window->TopicTitle->setText("title");
        window->TopicID->setText("id");
        window->Keywords->setText("keys");
        window->Browse->setText("gen");
        window->Editor->setPlainText("body");
        dialogs.answer(c.answer);
        trigger("Close1");
        EXPECT_EQ(dialogs.asked.back().kind, "confirm");
        EXPECT_EQ(dialogs.asked.back().text, "Clear All Topics?");
        EXPECT_EQ(window->model().rowCount(), c.clears ? 0 : 2);
        EXPECT_EQ(window->windowTitle(), c.clears ? "Kavrin" : "Kavrin - guide.txt");
        EXPECT_EQ(window->topicCommands().topicFileName().isEmpty(), c.clears);
        EXPECT_EQ(window->TopicTitle->text().isEmpty(), c.clears);
        EXPECT_EQ(window->Editor->toPlainText().isEmpty(), c.clears);
        EXPECT_EQ(window->Keywords->text().isEmpty(), c.clears);
        EXPECT_EQ(window->Browse->text().isEmpty(), c.clears);
        EXPECT_EQ(window->TopicID->text(), "id") << "the ID box keeps its text";
    }
}
