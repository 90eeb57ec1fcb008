// Long work in the windows: the busy cursor and the progress dialog with its step, and Cancel, which leaves the
// tree, the file name and the files on disc as they were.
#include "check/check_commands.h"
#include "project/hc31_window.h"
#include "support/long_work_script.h"
#include "support/main_window_fixture.h"
#include "topics/topic_commands.h"
#include "topics/topic_file.h"

#include <QDir>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>

using namespace kavrin;
using namespace kavrin::test;

namespace {

// `count` whole topics, "Topic 1" on.
QByteArray topicFile(int count)
{
    // Each topic takes six lines, title and five fields, with the browse line left empty. Title,
    // ID, keywords and body carry the number, so topics cannot be mistaken for one another.
    QByteArray out;
    for (int i = 1; i <= count; ++i) {
        const QByteArray n = QByteArray::number(i);
        out += "Topic " + n + "\r\n\ttopic_" + n + "\r\n\tkey " + n + "\r\n\t\r\n\tTopic " + n +
               "\r\n\t\\pard The text of topic " + n + ".\r\n";
    }
    return out;
}

// Bigger than one piece of the readers (a mebibyte), so a Cancel can come once some of it is read.
constexpr int pastOnePiece = 20000;

class LongWorkTest : public MainWindowTest {
protected:
    void open(const QString& name, const QByteArray& bytes)
    {
        writeFile(path(name), bytes);
        dialogs.answerFile(path(name));
        trigger("Open1");
    }
    // The tree in the form a save would write, so comparing two of these covers the texts and the
    // order of the topics.
    QByteArray treeBytes() const { return QByteArray::fromStdString(writeTopicFile(window->tree())); }
    // Hidden entries are included so that a leftover temporary file with a dot name would show.
    // These are the names at the top level alone: changed contents have to be checked separately.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden); }
    // For use after a cancelled command: stopping on request is neither an error nor worth a
    // message. The texts gathered since the dialogs were last cleared are looked at, so one call
    // can cover several runs.
    void expectQuiet()
    {
        EXPECT_TRUE(dialogs.texts("errorBox").isEmpty()) << dialogs.texts("errorBox").join('\n').toStdString();
        EXPECT_TRUE(dialogs.texts("message").isEmpty()) << dialogs.texts("message").join('\n').toStdString();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy cursor is put back";
    }

    // Watches the progress dialogs of the commands: it notes their steps, calls whileShown while
    // one is up, and cancels at a chosen sighting of a chosen step. The fixture holds it, so it is
    // in place before a test triggers anything.
    LongWorkScript script;
};

} // namespace

// Each command shows its step with a count under the busy cursor, and puts the cursor back however it ends.
TEST_F(LongWorkTest, EachCommandShowsItsStepAndPutsTheCursorBack)
{
    open("guide.txt", topicFile(3));
    writeFile(path("more.csv"), "One,one\r\nTwo,two\r\n");
    writeFile(path("note.txt"), "Note\r\nkeys\r\nA line.\r\n");
    // Three tabs directly under a title skip levels, which the reader refuses.
    writeFile(path("bad.txt"), "Top\r\n\t\t\tToo deep\r\n");
    QStringList labels;
    script.whileShown = [&](QProgressDialog& dialog) { labels << dialog.labelText(); };
    // The order of the rows matters, because they share one tree. Open starts again with 3 topics,
    // the CSV file adds 2 and the text file 1, so the later rows count to 6. The bad file comes
    // last because it fails.
    const struct {
        const char* action;
        std::function<void()> before;
        QString step;
        QString count; // a pattern of the count under the step
    } cases[] = {
        {"Open1", [&] { dialogs.answerFile(path("guide.txt")); }, "Reading guide.txt", "[0-9]+ of [0-9]+ KB"},
        {"ImportCSV1", [&] { dialogs.answerFile(path("more.csv")); }, "Importing more.csv", "[0-9]+ of [0-9]+ KB"},
        {"ImportTXT1", [&] { dialogs.answerFiles({path("note.txt")}); }, "Importing note.txt", "0 of 1 files"},
        {"Save1", [] {}, "Writing guide.txt", "0 of 6 topics"},
        {"CheckTopics1", [] {}, "Checking the topics", "0 of 6 topics"},
        {"ExportHTML1", [] {}, "Exporting guide_html", "[0-9] of 6 topics"},
        {"BuildHelpFile1", [] {}, "Building guide.hlp", "[0-9] of 6 topics"},
        // A failure ends the work as well.
        {"Open1",
         [&] {
             dialogs.answer(Answer::No); // the export committed the panel
             dialogs.answerFile(path("bad.txt"));
         },
         "Reading bad.txt", "[0-9]+ of [0-9]+ KB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        // Cleared for each row, so a step shown by the command before cannot satisfy the checks.
        script.steps.clear();
        labels.clear();
        c.before();
        trigger(c.action);
        ASSERT_FALSE(script.steps.isEmpty());
        EXPECT_EQ(script.steps.front(), c.step);
        // One matching label is enough, as the count moves on while the work runs. The step is
        // escaped because its file name holds a dot, which a pattern would take for any character.
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](const QString& label) {
            return QRegularExpression("^" + QRegularExpression::escape(c.step) + "\n" + c.count + "$").match(label).hasMatch();
        })) << labels.join(" | ").toStdString();
        EXPECT_TRUE(script.busyCursor);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    // The list was cleared before the last row, so this is that row alone: the failed Open went
    // through no further step.
    EXPECT_EQ(script.steps, QStringList({"Reading bad.txt"}));
    EXPECT_EQ(dialogs.texts("errorBox").size(), 1) << "the level error of bad.txt";
}

TEST_F(LongWorkTest, StoppedOpenKeepsTheTreeTheNameAndTheCaption)
{
    open("guide.txt", topicFile(3));
    const QByteArray before = treeBytes();
    // At about 89 bytes a topic this comes to more than 1.7 million bytes, so reading takes a
    // second piece.
    writeFile(path("big.txt"), topicFile(pastOnePiece));
    for (const int sighting : {1, 2}) { // before anything is read, and once the first piece is in
        SCOPED_TRACE(sighting);
        script.cancel("Reading big.txt", sighting);
        dialogs.answerFile(path("big.txt"));
        trigger("Open1");
        EXPECT_TRUE(script.cancelled);
        EXPECT_EQ(treeBytes(), before);
        // The name and caption must still belong to the old tree, or the next save would write it
        // over big.txt.
        EXPECT_EQ(window->topicCommands().topicFileName(), path("guide.txt"));
        EXPECT_EQ(window->windowTitle(), "Kavrin - guide.txt");
        EXPECT_FALSE(window->topicCommands().unsaved());
        // Reset so that the next round cannot pass on the Cancel of this one.
        script.cancelled = false;
    }
    expectQuiet();

    // An empty step switches the cancelling off. The same file now loads whole, which shows that
    // it was Cancel that stopped the rounds above.
    script.cancel({});
    dialogs.answerFile(path("big.txt"));
    trigger("Open1");
    EXPECT_EQ(window->tree().topCount(), std::size_t(pastOnePiece));
    EXPECT_EQ(window->windowTitle(), "Kavrin - big.txt");
}

TEST_F(LongWorkTest, StoppedImportsKeepTheTreeAndTheSelection)
{
    open("guide.txt", topicFile(3));
    // Kept as a pointer on purpose: the check after the import wants this very node still
    // selected, so taking the topics out again must not rebuild the ones that were there.
    Node* selected = window->tree().root().children[1].get();
    window->topicCommands().selectNode(selected);
    const QByteArray before = treeBytes();
    QByteArray csv;
    for (int i = 1; i <= 1000; ++i)
        csv += "Line " + QByteArray::number(i) + ",key\r\n";
    writeFile(path("many.csv"), csv);
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        writeFile(path(name), QByteArray(name) + "\r\nkeys\r\nText.\r\n");
    const struct {
        const char* action;
        std::function<void()> answer;
    } cases[] = {
        {"ImportCSV1", [&] { dialogs.answerFile(path("many.csv")); }},
        {"ImportTXT1", [&] { dialogs.answerFiles({path("a.txt"), path("b.txt"), path("c.txt")}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        // Stopped once topics were added: they come out again.
        std::size_t seen = 0;
        // Keeps the highest count, because the tree is back at 3 topics once the import has been
        // undone.
        script.whileShown = [&](QProgressDialog&) { seen = std::max(seen, window->tree().topCount()); };
        // The start of the step is enough here and fits both commands, whatever file name follows
        // it.
        script.cancel("Importing", 2);
        c.answer();
        trigger(c.action);
        EXPECT_TRUE(script.cancelled);
        // The tree began with 3 topics. Without this check a Cancel that came before the first new
        // topic would pass without testing the removal.
        EXPECT_GT(seen, 3u) << "topics were in the tree when Cancel came";
        EXPECT_EQ(treeBytes(), before);
        EXPECT_EQ(window->topicCommands().selectedNode(), selected);
        EXPECT_FALSE(window->topicCommands().unsaved());
        script.cancelled = false;
    }
    expectQuiet();
}

// The window's CSV import reads the file in pieces of whole lines, counting lines across them, and a NUL byte
// ends the text wherever it lies.
TEST_F(LongWorkTest, ImportCsvCountsLinesAcrossPieces)
{
    QByteArray csv;
    const int lines = 40000; // about 1.2 MB
    for (int i = 1; i <= lines; ++i)
        csv += "Topic_" + QByteArray::number(i) + ",key\r\n";
    const struct {
        QByteArray last;
        std::size_t topics;
        QString message;
    } cases[] = {
        {"\" Blank first\",key\r\nAfter,key\r\n", std::size_t(lines),
         "The import stopped at line 40001 of " + path("in.csv") +
             ": its title text begins with a blank or a tab, which the topic file could not keep."},
        {QByteArray("Cut\0off,key\r\nAfter,key\r\n", 24), std::size_t(lines) + 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        window->model().rebuild([](TopicTree& tree) { tree.clear(); });
        // The dialogs keep what they were asked, so the message of the first row would otherwise
        // be counted in the second.
        dialogs.asked.clear();
        writeFile(path("in.csv"), csv + c.last);
        dialogs.answerFile(path("in.csv"));
        trigger("ImportCSV1");
        EXPECT_EQ(window->tree().topCount(), c.topics);
        EXPECT_EQ(dialogs.texts("message"), c.message.isEmpty() ? QStringList() : QStringList({c.message}));
        EXPECT_EQ(window->tree().root().children.back()->text, c.message.isEmpty() ? "Cut" : "Topic_40000");
    }
}

TEST_F(LongWorkTest, StoppedSavesLeaveTheFilesOnDiscAsTheyWere)
{
    open("guide.txt", topicFile(3));
    const QByteArray onDisc = readFile(path("guide.txt"));
    // A known text in the RTF file, which a save writes after the topic file, shows whether a
    // stopped save touched it.
    writeFile(path("guide.rtf"), "old rtf");
    // A changed tree is needed here: with nothing to save, the file would stay the same even if
    // the stopped save had written it.
    trigger("Append1");
    ASSERT_TRUE(window->topicCommands().unsaved());
    const QStringList before = files();

    script.cancel("Writing guide.txt");
    trigger("Save1");
    EXPECT_TRUE(script.cancelled);
    EXPECT_EQ(readFile(path("guide.txt")), onDisc);
    EXPECT_TRUE(window->topicCommands().unsaved());
    EXPECT_EQ(files(), before) << "no temporary file is left";

    script.cancel("Writing new.txt");
    dialogs.answerFile(path("new.txt"));
    trigger("SaveAs1");
    EXPECT_EQ(files(), before);
    // A stopped Save As must not take over the new name, or the next save would go to a file that
    // was never written.
    EXPECT_EQ(window->topicCommands().topicFileName(), path("guide.txt"));
    EXPECT_EQ(window->windowTitle(), "Kavrin - guide.txt");

    // Stopped while the RTF topic file is written, the topic file is saved and the RTF file stays.
    script.cancel("Writing guide.rtf");
    trigger("Save1");
    EXPECT_TRUE(script.cancelled);
    // The two files are written one after the other, and a Cancel during the second does not take
    // back the first. The tree therefore counts as saved.
    EXPECT_NE(readFile(path("guide.txt")), onDisc);
    EXPECT_FALSE(window->topicCommands().unsaved());
    EXPECT_EQ(readFile(path("guide.rtf")), "old rtf");
    EXPECT_EQ(files(), before);
    expectQuiet();
}

TEST_F(LongWorkTest, StoppedCheckKeepsTheFindingsShown)
{
    QByteArray twice = topicFile(2);
    // Gives both topics the same ID so that the check has something to find. The body says "topic
    // 2" with a blank and is not touched.
    twice.replace("topic_2", "topic_1");
    open("guide.txt", twice);
    trigger("CheckTopics1");
    QListWidget* list = window->findChild<QListWidget*>("CheckFindings");
    // With an empty list the comparison at the end would hold even if the stopped check had
    // cleared the findings.
    ASSERT_GT(list->count(), 0);
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        shown << list->item(i)->text();

    script.cancel("Checking");
    trigger("CheckTopics1");
    EXPECT_TRUE(script.cancelled);
    QStringList after;
    for (int i = 0; i < list->count(); ++i)
        after << list->item(i)->text();
    EXPECT_EQ(after, shown);
    expectQuiet();
}

TEST_F(LongWorkTest, StoppedExportAndBuildLeaveNoFiles)
{
    // Enough topics for the help file's walk to report past its first.
    open("guide.txt", topicFile(600));
    const QStringList before = files();
    // Sighting 1 stops a command at its start, sighting 4 when it is well under way, so both a
    // command that has written nothing and one with output to remove are covered.
    const struct {
        const char* action;
        QString step;
        int sighting;
        QString written;
    } cases[] = {
        {"ExportHTML1", "Exporting", 1, "guide_html/index.html"}, // while checking
        {"ExportHTML1", "Exporting", 4, "guide_html/index.html"}, // once pages are written
        {"BuildHelpFile1", "Building", 1, "guide.hlp"},
        {"BuildHelpFile1", "Building", 4, "guide.hlp"}, // while the topics are walked in
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + std::to_string(c.sighting));
        script.cancelled = false;
        script.cancel(c.step, c.sighting);
        trigger(c.action);
        EXPECT_TRUE(script.cancelled);
        // The listing includes folders, so an empty guide_html left behind would fail here too.
        EXPECT_EQ(files(), before);
        expectQuiet();
    }
    script.cancel({});
    // The same commands now run to their end in the same folder, which shows that the stopped runs
    // left nothing in their way. Each command is in the table twice, so its second run also meets
    // its own earlier output.
    for (const auto& c : cases) {
        trigger(c.action);
        EXPECT_TRUE(QFileInfo(path(c.written)).isFile()) << c.action;
    }
}

TEST_F(LongWorkTest, StoppedProjectBuildLeavesNoFiles)
{
    // The smallest useful topic: in help source the # footnote holds the topic's ID and the $
    // footnote its title.
    writeFile(path("one.rtf"), "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\n"
                               "#{\\footnote one}${\\footnote The One}\\pard Built here.\\par}");
    writeFile(path("guide.hpj"), "[OPTIONS]\r\nTITLE=Built\r\n[FILES]\r\none.rtf\r\n");
    THC31F& project = window->projectWindow();
    dialogs.answerFile(path("guide.hpj"));
    project.action("OpenProject1")->trigger();
    // Both listings are taken once the project is open, so whatever opening it wrote is not blamed
    // on the build.
    const QStringList before = files();
    const QStringList config = QDir(configDir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);

    // The main window cannot be closed under the build.
    bool closed = true;
    script.whileShown = [&](QProgressDialog&) { closed = window->close(); };
    script.cancel("Building guide.hlp");
    project.action("BuildHelpFile1")->trigger();
    EXPECT_TRUE(script.cancelled);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(window->isVisible());
    // Taken away before the second build, which would otherwise also try to close the window while
    // it runs.
    script.whileShown = {};
    EXPECT_EQ(files(), before);
    EXPECT_EQ(QDir(configDir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), config)
        << "no error log is written";
    expectQuiet();

    // The finished build shows that the project itself is sound and that it was Cancel that kept
    // guide.hlp from appearing.
    script.cancel({});
    project.action("BuildHelpFile1")->trigger();
    EXPECT_TRUE(QFileInfo(path("guide.hlp")).isFile());
}

// While long work runs, a command asked for meanwhile (a shortcut, another window) is dropped.
TEST_F(LongWorkTest, NoCommandStartsWhileWorkRuns)
{
    // A file of several pieces gives the progress dialog time to come up while the reading is
    // still going on.
    writeFile(path("guide.txt"), topicFile(pastOnePiece));
    int tried = 0;
    // No second file answer is queued, so an Open that got through would show as a further
    // question in dialogs.asked, and a Close that got through would disturb the tree or the
    // caption.
    script.whileShown = [&](QProgressDialog&) {
        ++tried;
        trigger("Close1");
        trigger("Open1");
    };
    dialogs.answerFile(path("guide.txt"));
    trigger("Open1");
    // Makes sure the commands were really tried during the work; otherwise the checks below would
    // prove nothing.
    EXPECT_GT(tried, 0);
    EXPECT_EQ(dialogs.asked.size(), 1u) << "only the first Open asked for its file";
    EXPECT_EQ(window->tree().topCount(), std::size_t(pastOnePiece));
    EXPECT_EQ(window->windowTitle(), "Kavrin - guide.txt");
}
