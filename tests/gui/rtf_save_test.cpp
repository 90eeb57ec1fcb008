/*
 * Checks that saving a topic file also writes an RTF file beside it under the same base name. The
 * tests open a topic file through a prepared dialog answer, trigger Save or Save As, and compare
 * both files on disk with expected bytes. A save writes the topic file first, then the RTF, and
 * last moves the focus to the editor. A failure at the RTF therefore leaves the topic file saved
 * and the focus where it was, which is why several tests put the focus on the title box
 * beforehand.
 */
#include "platform/text_lines.h"
#include "support/main_window_fixture.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>

using namespace kavrin;
using namespace kavrin::test;

namespace {
// The first topic fills each field; the second leaves the keywords and the "gen" line empty. In a
// body "~" stands for a line end, and \S3 and \S5 mark a bullet and a numbered step.
const QByteArray topics = "Getting Started\r\n\tstart_here\r\n\tstart;basics\r\n\tgen\r\n\tGetting Started\r\n"
                          "\t\\pard Welcome.~{\\S3 First point}~{\\S5 1.\\tab First step}\r\n"
                          "Note\r\n\tnote_one\r\n\t\r\n\t\r\n\tNote\r\n\t\\pard A popup.\r\n";
// What `topics` must become. Each "~" turns into \par and a line end, \S3 into a bullet paragraph
// and \S5 into a right-tabbed number. The Note topic's empty fields give no K and no + footnote.
// The last brace has no partner here: it closes the group that the header opens with "{\rtf1".
const QByteArray blocks = "\\f2\\fs20\\f5\r\n"
                          "{${\\footnote $ Getting Started}\r\n"
                          "#{\\footnote # start_here}\r\n"
                          "K{\\footnote Kstart;basics}\r\n"
                          "+{\\footnote + gen}\r\n"
                          "{\\keepn\\sb50\\sa50\\f2\\fs24\\b\\cf12 Getting Started \\fs20\\par}\r\n"
                          "\\pard Welcome.\\par\r\n"
                          "{\\tx360\\li360\\fi-360 {\\f1\\'B7}\\tab First point}\\par\r\n"
                          "{\\fi-480\\li480\\tqr\\tx360\\tx480\\sa100\\tab  1.\\tab First step}\r\n"
                          "}\\page\r\n"
                          "{${\\footnote $ Note}\r\n"
                          "#{\\footnote # note_one}\r\n"
                          "\\pard A popup.\r\n"
                          "}\\page\r\n"
                          "}\r\n";
} // namespace

class SaveWritesRtf : public MainWindowTest {
protected:
    void openTopics(const QByteArray& bytes, const QString& name = "guide.txt")
    {
        writeFile(path(name), bytes);
        dialogs.answerFile(path(name));
        trigger("Open1");
    }
    // The program folder's header, as its lines go into every RTF topic file.
    QByteArray header() const
    {
        // Split and joined again instead of taken raw, so the expected bytes have the line ends of
        // joinLines whatever the shipped file uses.
        const QByteArray text = readFile(window->programFolder() + "heading");
        return QByteArray::fromStdString(joinLines(splitLines(text.toStdString())));
    }
};

TEST_F(SaveWritesRtf, SaveWritesTheTopicBlocksAfterTheHeader)
{
    openTopics(topics);
    window->TopicTitle->setFocus();
    trigger("Save1");
    EXPECT_TRUE(dialogs.texts("errorBox").isEmpty());
    EXPECT_EQ(readFile(path("guide.txt")), topics);
    EXPECT_EQ(readFile(path("guide.rtf")), header() + blocks);
    // Without this, an empty header would match on both sides of the comparison above and go
    // unnoticed.
    EXPECT_TRUE(header().startsWith("{\\rtf1"));
    EXPECT_EQ(focused(), window->Editor);

    // Save As writes it under the new name too, and twice the same bytes.
    dialogs.answerFile(path("copy.tpc"));
    trigger("SaveAs1");
    EXPECT_EQ(readFile(path("copy.rtf")), header() + blocks);
}

TEST_F(SaveWritesRtf, CommandLineBuildMatchesSave)
{
    openTopics(topics);
    trigger("Save1");
    const QByteArray saved = readFile(path("guide.rtf"));
    // With the saved file gone, the one read at the end can only come from kavrinc.
    ASSERT_TRUE(QFile::remove(path("guide.rtf")));
    QProcess kavrinc;
    kavrinc.start(window->programFolder() + "kavrinc", {"rtf", path("guide.txt")});
    ASSERT_TRUE(kavrinc.waitForFinished(30000));
    EXPECT_EQ(kavrinc.exitCode(), 0) << kavrinc.readAllStandardError().toStdString();
    EXPECT_EQ(readFile(path("guide.rtf")), saved);
}

TEST_F(SaveWritesRtf, NoTopicsWritesNoRtfAndKeepsAnEarlierOne)
{
    // The text is a marker: if the save touched the RTF at all, even to empty it, the comparison
    // below would fail.
    writeFile(path("empty.rtf"), "earlier");
    dialogs.answerFile(path("empty.txt"));
    trigger("SaveAs1");
    EXPECT_EQ(readFile(path("empty.txt")), "");
    EXPECT_EQ(readFile(path("empty.rtf")), "earlier");
    EXPECT_TRUE(dialogs.texts("errorBox").isEmpty());
    EXPECT_EQ(focused(), window->Editor);
}

TEST_F(SaveWritesRtf, TopicWithMissingFieldsStopsTheRtfButKeepsTheTopicFile)
{
    // The third topic has only two lines under its title, indexes 0 and 1, so the first field
    // missing is index 2, the number in the message.
    openTopics(topics + "Short\r\n\tid\r\n\tkeys\r\n");
    writeFile(path("guide.rtf"), "earlier");
    window->TopicTitle->setFocus();
    trigger("Save1");
    EXPECT_EQ(dialogs.texts("errorBox"), QStringList({"List index out of bounds (2)"}));
    EXPECT_EQ(readFile(path("guide.txt")), topics + "Short\r\n\tid\r\n\tkeys\r\n");
    // The RTF from before is whole, so the error came before anything was written over it.
    EXPECT_EQ(readFile(path("guide.rtf")), "earlier");
    EXPECT_EQ(focused(), window->TopicTitle) << "a failure skips the focus step";
}

TEST_F(SaveWritesRtf, RtfThatCannotBeCreatedIsReported)
{
    openTopics(topics);
    // A folder of that name stands in the way, so creating the file fails whatever rights the test
    // runs with.
    QDir(dir.path()).mkdir("guide.rtf");
    window->TopicTitle->setFocus();
    trigger("Save1");
    EXPECT_EQ(dialogs.texts("errorBox"), QStringList({"Cannot create file " + path("guide.rtf") + "."}));
    EXPECT_EQ(readFile(path("guide.txt")), topics);
    EXPECT_EQ(focused(), window->TopicTitle);
}

TEST_F(SaveWritesRtf, TopicFileNamedRtfIsNotReplaced)
{
    openTopics(topics);
    // The RTF's name is made from the topic file's, so here both come out as guide.rtf and writing
    // the RTF would destroy the topics.
    dialogs.answerFile(path("guide.rtf"));
    trigger("SaveAs1");
    EXPECT_EQ(readFile(path("guide.rtf")), topics) << "the topic file just saved stays";
    ASSERT_EQ(dialogs.texts("message").size(), 1);
    EXPECT_TRUE(dialogs.texts("message").first().contains(path("guide.rtf")));
    EXPECT_TRUE(dialogs.texts("errorBox").isEmpty());
}

TEST_F(SaveWritesRtf, UncommittedPanelEditsReachNeitherFile)
{
    openTopics(topics);
    // Selecting the topic fills the panel, so the text set next is an edit of a real topic that
    // has not been taken into the tree.
    window->Topics->setCurrentIndex(window->model().index(0, 0));
    window->TopicTitle->setText("Changed but not committed");
    trigger("Save1");
    EXPECT_EQ(readFile(path("guide.txt")), topics);
    EXPECT_FALSE(readFile(path("guide.rtf")).contains("Changed"));
}
