// Utilities > Export HTML: the tree as committed, written as a site beside the saved topic file, with the
// findings and messages of kavrinc html.
#include "html/html_commands.h"
#include "support/main_window_fixture.h"
#include "support/test_pictures.h"
#include "topics/topic_commands.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>

using namespace kavrin;
using namespace kavrin::test;

namespace {
// Two topics in the topic file's layout: a title line, then five tab-indented lines for ID,
// keywords, browse entry, heading and body. The first body links to the ID note_one. The second
// topic leaves keywords and browse entry empty, but their lines stay so that heading and body keep
// their places.
const QByteArray topics = "Getting Started\r\n\tstart_here\r\n\tstart\r\n\tgen\r\n\tGetting Started\r\n"
                          "\t\\pard Welcome, see {\\ul the note}{\\v note_one}.\r\n"
                          "Note\r\n\tnote_one\r\n\t\r\n\t\r\n\tNote\r\n\t\\pard A popup.\r\n";
} // namespace

class ExportHtml : public MainWindowTest {
protected:
    // The file dialog's answer is queued before the trigger, because the dialog is asked for while
    // the action runs.
    void openTopics(const QByteArray& bytes)
    {
        writeFile(path("guide.txt"), bytes);
        dialogs.answerFile(path("guide.txt"));
        trigger("Open1");
    }
};

TEST_F(ExportHtml, ComesAfterBuildHelpFile)
{
    const QList<QAction*> items = window->findChild<QMenu*>("Utilities1")->actions();
    const qsizetype at = items.indexOf(window->findChild<QAction*>("ExportHTML1"));
    // indexOf gives -1 for an action missing from the menu, and 0 would leave no item before it.
    // Either would send the lookups below outside the list, so the test stops here.
    ASSERT_GE(at, 1);
    EXPECT_EQ(items[at]->text(), "Export HTML");
    EXPECT_EQ(items[at - 1]->objectName(), "BuildHelpFile1");
}

TEST_F(ExportHtml, WritesTheTreeAsCommittedBesideTheTopicFile)
{
    openTopics(topics);
    window->topicCommands().selectNode(window->tree().firstTop());
    // No commit command follows this edit, so the page can show "Edited" only if the export itself
    // commits the panel first.
    window->Editor->setPlainText("\\pard Edited, see {\\ul the note}{\\v note_one}.");
    trigger("ExportHTML1");

    EXPECT_TRUE(dialogs.texts("errorMessage").isEmpty());
    EXPECT_TRUE(dialogs.texts("errorBox").isEmpty());
    EXPECT_EQ(dialogs.texts("message"), QStringList({"Web site written: " + path("guide_html")}));
    const QByteArray page = readFile(path("guide_html/start_here.html"));
    // The underlined text becomes the summary and the hidden ID is replaced by the body of
    // note_one, so the popup opens inside the page.
    EXPECT_TRUE(page.contains("Edited, see <details class=\"popup-link\"><summary>the note</summary><span "
                              "class=\"note\">A popup.</span></details>."))
        << page.toStdString();
    EXPECT_TRUE(QFile::exists(path("guide_html/note_one.html")));
    EXPECT_TRUE(QFile::exists(path("guide_html/index.html")));
    // The commit reached the tree, as F4 would have done.
    EXPECT_EQ(window->tree().firstTop()->child(BodyField).text, "\\pard Edited, see {\\ul the note}{\\v note_one}.");
}

TEST_F(ExportHtml, SaysWhatIsMissingOrWrongAndWritesNothing)
{
    trigger("ExportHTML1");
    EXPECT_EQ(dialogs.texts("message"),
              QStringList({"The topic file has no name yet. Save it first: the web site is built beside it."}));

    openTopics("One\r\n\tone\r\n\t\r\n\tgen\r\n\tOne\r\n\t{\\uldb Gone}{\\v nowhere}\r\n");
    trigger("ExportHTML1");
    ASSERT_EQ(dialogs.texts("errorMessage").size(), 1);
    EXPECT_EQ(dialogs.texts("errorMessage").first(),
              path("guide.txt") + ":6: error: The link target \"nowhere\" names no topic of this file\n\n"
                                  "The web site was not written: the topics have errors.");
    EXPECT_FALSE(QFileInfo::exists(path("guide_html")));
}

TEST_F(ExportHtml, TakesPicturesFromThePictureFoldersTheAuthorNamed)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("art"));
    writeFile(path("art/logo.bmp"), QByteArray::fromStdString(makeBmp(2, 2, 24, {}, [](int, int) { return 0x808080u; })));
    openTopics("Pictured\r\n\tpictured\r\n\t\r\n\tmain:010\r\n\tPictured\r\n\t\\pard \\{bmc logo.bmp\\}\r\n");
    // The picture is in art and not beside guide.txt, so the folder has to be named before the
    // export runs.
    dialogs.answerInput(path("art"));
    trigger("PictureFolders1");
    trigger("ExportHTML1");
    // The topic names logo.bmp, while the site holds the picture as a PNG file.
    EXPECT_TRUE(QFile::exists(path("guide_html/pictures/logo.png")));
    EXPECT_TRUE(dialogs.texts("errorMessage").isEmpty()) << dialogs.texts("errorMessage").join("\n").toStdString();
}
