/*
 * Drives the help file build through the main window's actions and checks both the dialogs it
 * raises and the file it leaves. A test opens a topic file named guide.txt, queues the answers the
 * coming dialogs will need, then triggers the build. Where a file is expected, guide.hlp is parsed
 * again from disk, so the checks rest on its content and not on the builder's own report. Errors
 * stop the writing, while warnings are shown and the file is still written.
 */
#include "hlp/help_file_commands.h"
#include "support/hlp_reader.h"
#include "support/main_window_fixture.h"
#include "support/test_pictures.h"
#include "topics/context_hash.h"
#include "topics/topic.h"
#include "topics/topic_commands.h"

#include <QDir>
#include <QPlainTextEdit>

using namespace kavrin;
using namespace kavrin::test;

namespace {
// A topic is an unindented title line followed by tabbed lines, with the ID first and the body
// last. A line holding just a tab is an empty field and keeps the later ones in place.
const QByteArray topics = "Getting Started\r\n\tstart_here\r\n\tstart\r\n\tgen\r\n\tGetting Started\r\n"
                          "\t\\pard Welcome.\r\n"
                          "Note\r\n\tnote_one\r\n\t\r\n\t\r\n\tNote\r\n\t\\pard A popup.\r\n";
} // namespace

class BuildHelpFile : public MainWindowTest {
protected:
    // The file answer is queued before Open1, because the dialog asks for it while the action
    // runs. The viewer callback is replaced by one that records the path, so answering Yes opens
    // no real viewer.
    void openTopics(const QByteArray& bytes)
    {
        writeFile(path("guide.txt"), bytes);
        dialogs.answerFile(path("guide.txt"));
        trigger("Open1");
        window->helpFileCommands().showHelpFile = [this](const QString& file) { shown << file; };
    }
    // A file that can't be parsed fails the test but yields an empty HlpFile, so callers check
    // sizes before they index.
    HlpFile readBack()
    {
        std::string error;
        const auto file = readHlp(readFile(path("guide.hlp")).toStdString(), error);
        EXPECT_TRUE(file) << error;
        return file.value_or(HlpFile{});
    }
    QStringList shown;
};

TEST_F(BuildHelpFile, BuildsTheTreeAsCommittedBesideTheTopicFileAndOffersToShowIt)
{
    openTopics(topics);
    window->topicCommands().selectNode(window->tree().firstTop());
    // This changes the editor alone; the tree holds the old body until the build commits it.
    window->Editor->setPlainText("\\pard Edited {\\b now}.");
    dialogs.answer(Answer::Yes);
    trigger("BuildHelpFile1");

    EXPECT_TRUE(dialogs.texts("errorMessage").isEmpty());
    EXPECT_TRUE(dialogs.texts("errorBox").isEmpty());
    EXPECT_EQ(dialogs.texts("confirm"), QStringList({"The help file guide.hlp is written. Show it in the help viewer?"}));
    EXPECT_EQ(shown, QStringList({path("guide.hlp")}));
    const HlpFile file = readBack();
    ASSERT_EQ(file.topics.size(), 2u);
    EXPECT_EQ(file.title, "guide");
    EXPECT_EQ(file.topics[0].text(), "Edited now.");
    EXPECT_EQ(file.topicOfHash(contextHash("note_one"))->title, "Note");
    // The commit reached the tree, as F4 would have done.
    EXPECT_EQ(window->tree().firstTop()->child(BodyField).text, "\\pard Edited {\\b now}.");

    // The second build is declined, so the count stays at the one path recorded before.
    dialogs.answer(Answer::No);
    trigger("BuildHelpFile1");
    EXPECT_EQ(shown.size(), 1);
}

TEST_F(BuildHelpFile, SaysWhatIsMissingOrWrongAndWritesNothing)
{
    // No topic file name yet.
    trigger("BuildHelpFile1");
    EXPECT_EQ(dialogs.texts("message"),
              QStringList({"The topic file has no name yet. Save it first: the help file is built beside it."}));

    // Two IDs the help file cannot tell apart.
    openTopics("One\r\n\tBAJMAAQ\r\n\t\r\n\tgen\r\n\tOne\r\n\tx\r\nTwo\r\n\tAOAAAUA\r\n\t\r\n\tgen\r\n\tTwo\r\n\ty\r\n");
    trigger("BuildHelpFile1");
    ASSERT_EQ(dialogs.texts("errorMessage").size(), 1);
    const QString report = dialogs.texts("errorMessage").first();
    EXPECT_TRUE(report.startsWith(path("guide.txt") + ":8: error: ")) << report.toStdString();
    EXPECT_TRUE(report.endsWith("The help file was not written: the topics have errors.")) << report.toStdString();
    EXPECT_FALSE(QFile::exists(path("guide.hlp")));
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(BuildHelpFile, WarningsAreShownAndTheFileIsStillWritten)
{
    openTopics("One\r\n\tone\r\n\t\r\n\tgen\r\n\t\r\n\ta\\{bmc logo.bmp\\}b\r\n");
    dialogs.answer(Answer::No);
    trigger("BuildHelpFile1");
    ASSERT_EQ(dialogs.texts("message").size(), 1);
    EXPECT_TRUE(dialogs.texts("message").first().contains(
        path("guide.txt") + ":6: warning: The picture \"logo.bmp\" is not in the topic file's folder\n"));
    EXPECT_EQ(readBack().topics.at(0).text(), "ab");
}

// A map file named like the topic file, beside it, gives the help file its map numbers.
TEST_F(BuildHelpFile, TakesTheMapFileBesideTheTopicFile)
{
    writeFile(path("guide.map"), "note_one 5\nnobody 6\n");
    openTopics(topics);
    dialogs.answer(Answer::No);
    trigger("BuildHelpFile1");
    ASSERT_EQ(dialogs.texts("message").size(), 1);
    EXPECT_TRUE(dialogs.texts("message").first().startsWith(
        path("guide.map") + ":2: warning: ID \"nobody\" names no topic: its number is left out\n"));
    const HlpFile file = readBack();
    // Of the two map lines just note_one's survives; its entry pairs the number 5 with a position
    // that topicAt turns back into the topic.
    ASSERT_EQ(file.map.size(), 1u);
    EXPECT_EQ(file.map[0].first, 5u);
    EXPECT_EQ(file.topicAt(file.map[0].second)->title, "Note");
}

TEST_F(BuildHelpFile, TakesPicturesFromThePictureFoldersTheAuthorNamed)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("art"));
    // The picture lies in art and not beside guide.txt, so the build can find it only through the
    // folder named below.
    writeFile(path("art/logo.bmp"), QByteArray::fromStdString(makeBmp(2, 2, 24, {}, [](int, int) { return 0x808080u; })));
    openTopics("Pictured\r\n\tpictured\r\n\t\r\n\tmain:010\r\n\tPictured\r\n\t\\pard \\{bmc logo.bmp\\}\r\n");
    dialogs.answerInput(path("art"));
    trigger("PictureFolders1");
    dialogs.answer(Answer::No);
    trigger("BuildHelpFile1");
    // A picture that wasn't found would give a warning here, as in the logo.bmp test above.
    EXPECT_TRUE(dialogs.texts("message").isEmpty()) << dialogs.texts("message").join("\n").toStdString();
    EXPECT_EQ(readBack().pictures.size(), 1u);
}
