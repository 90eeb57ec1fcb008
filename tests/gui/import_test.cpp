// File > Import CSV... and Import TXT... through the window.
#include "platform/qt_text.h"
#include "support/main_window_fixture.h"
#include "topics/topic.h"
#include "topics/topic_commands.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>

using namespace kavrin;
using namespace kavrin::test;

namespace {

// Title, ID and heading share one text, so this suits titles without a blank: an import takes
// blanks out of the ID, as in "Getting Started" with the ID "GettingStarted".
Topic plain(const std::string& title) { return {title, title, "", "gen", title, "\\pard"}; }
// What a record without any field leaves in the tree: the topic is added with these starting
// values before the missing field 0 is reported.
const Topic placeholder{"name", "", "", "gen", "", "\\pard"};

class Import : public MainWindowTest {
protected:
    // Reads the whole topic list back as values, so a test can compare contents and order in one
    // step. Completeness is checked before readTopic, because a node with missing fields would not
    // be a whole topic to read.
    std::vector<Topic> topics() const
    {
        std::vector<Topic> out;
        for (const auto& node : window->tree().root().children) {
            EXPECT_TRUE(isCompleteTopic(window->tree(), *node));
            out.push_back(readTopic(*node));
        }
        return out;
    }
    // Needs at least one topic in the tree, since back() on an empty list is undefined. The tree
    // owns the node, so the pointer must not be kept past a rebuild that clears it.
    const Node* lastTopic() const { return window->tree().root().children.back().get(); }
    // Runs the whole command from a file on disc. Each call overwrites topics.csv and adds to
    // whatever the tree already holds, so tests that need an empty tree clear it themselves.
    void importCsv(const QByteArray& bytes)
    {
        writeFile(path("topics.csv"), bytes);
        dialogs.answerFile(path("topics.csv"));
        trigger("ImportCSV1");
    }
};

} // namespace

namespace kavrin {
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Topic.
// Without it a failed comparison would not show the fields in readable form.
void PrintTo(const Topic& t, std::ostream* out)
{
    *out << '{' << t.title << '|' << t.id << '|' << t.keywords << '|' << t.browse << '|' << t.heading << '|' << t.body
         << '}';
}
} // namespace kavrin

TEST_F(Import, CsvLinesBecomeTopicsAtTheEndOfTheList)
{
    load({plain("First"), plain("Middle"), plain("Last")});
    // The middle topic is selected to show that the new ones go to the end of the list and not
    // behind the selection.
    window->topicCommands().selectNode(window->tree().root().children[1].get());
    // A filter left over from another use of the shared dialog; the import has to replace it with
    // its own, 5.
    window->OpenDialog1.filterIndex = 2;
    window->Editor->setFocus();
    // The spies start after load, so the rows of the three existing topics are not counted.
    QSignalSpy inserted(&window->model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&window->model(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&window->model(), &QAbstractItemModel::modelReset);

    // Line ends are mixed and the last line has none. Outside quotes a blank separates fields like
    // a comma, so the second line gives Getting, Started and start; the quoted title in the third
    // line stays whole.
    importCsv("Intro,intro,\"First line\",\"Second line\"\r\nGetting Started,start\n\"Getting Started\",start");

    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].kind, "open");
    EXPECT_EQ(dialogs.asked[0].dialog.filterIndex, 5);
    // Field 0 gives title, heading and, without blanks, the ID; field 1 gives the keywords; any
    // further fields follow \pard in the body, each behind a ~.
    const std::vector<Topic> expected = {
        plain("First"), plain("Middle"), plain("Last"),
        {"Intro", "Intro", "intro", "gen", "Intro", "\\pard~First line~Second line"},
        {"Getting", "Getting", "Started", "gen", "Getting", "\\pard~start"},
        {"Getting Started", "GettingStarted", "start", "gen", "Getting Started", "\\pard"},
    };
    EXPECT_EQ(topics(), expected);
    // Each topic reached the view once, complete; the last one is selected and shown, the focus stayed.
    EXPECT_EQ(inserted.count(), 3);
    // No change signal means the fields were filled in before the topic was inserted, not patched
    // in the view afterwards.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(window->topicCommands().selectedNode(), lastTopic());
    EXPECT_EQ(window->TopicTitle->text(), "Getting Started");
    EXPECT_EQ(focused(), window->Editor);
    // An import adds topics but does not make the CSV file the topic file.
    EXPECT_TRUE(window->topicCommands().topicFileName().isEmpty());
}

TEST_F(Import, ShortRecordsStopTheImportAndKeepWhatTheyHave)
{
    // A line of blanks gives no field at all: a placeholder topic, then the error for index 0.
    importCsv("a,b\r\n \t \r\nnot reached,x\r\n");
    EXPECT_EQ(dialogs.texts("errorBox"), QStringList({"List index out of bounds (0)"}));
    EXPECT_EQ(topics(), (std::vector<Topic>{{"a", "a", "b", "gen", "a", "\\pard"}, placeholder}));
    EXPECT_EQ(window->topicCommands().selectedNode(), lastTopic());

    // One field: title and ID only, then the error for index 1.
    dialogs.asked.clear();
    importCsv("\"One Field\"\r\nnot reached,x\r\n");
    EXPECT_EQ(dialogs.texts("errorBox"), QStringList({"List index out of bounds (1)"}));
    // The missing field 1 stops the work before the heading is set, so that stays empty while
    // title and ID are already there. The tree still holds the earlier import, hence back().
    EXPECT_EQ(topics().back(), (Topic{"One Field", "OneField", "", "gen", "", "\\pard"}));

    // An empty last line, from a file that ends in two line ends.
    dialogs.asked.clear();
    // Cleared so that the whole list can be compared below.
    window->model().rebuild([](TopicTree& tree) { tree.clear(); });
    importCsv("a,b\r\nc,d\r\n\r\n");
    EXPECT_EQ(dialogs.texts("errorBox"), QStringList({"List index out of bounds (0)"}));
    EXPECT_EQ(topics(), (std::vector<Topic>{{"a", "a", "b", "gen", "a", "\\pard"},
                                            {"c", "c", "d", "gen", "c", "\\pard"}, placeholder}));
}

TEST_F(Import, CsvThatCannotBeOpenedOrIsCancelledImportsNothing)
{
    dialogs.answerFile(path("missing.csv"));
    trigger("ImportCSV1");
    EXPECT_EQ(dialogs.texts("errorBox"), QStringList({"Cannot open file " + path("missing.csv") + "."}));
    dialogs.cancelFile();
    trigger("ImportCSV1");
    // Neither the missing file nor the cancelled dialog may leave even a placeholder behind.
    EXPECT_EQ(window->model().rowCount(), 0);
}

TEST_F(Import, TextsTheTopicFileCannotKeepAreRefused)
{
    // The quotes keep the leading blank in the title; without them it would count as a separator.
    importCsv("a,b\r\n\" Indented\",k\r\nnot reached,x\r\n");
    EXPECT_EQ(dialogs.texts("message"),
              QStringList({"The import stopped at line 2 of " + path("topics.csv") +
                           ": its title text begins with a blank or a tab, which the topic file could not keep."}));
    EXPECT_TRUE(dialogs.texts("errorBox").isEmpty());
    EXPECT_EQ(topics(), (std::vector<Topic>{{"a", "a", "b", "gen", "a", "\\pard"}}));
}

TEST_F(Import, TextFilesBecomeOneTopicEachInDialogOrder)
{
    load({plain("Existing")});
    // With a field node selected the topics still go to the end of the topic list.
    window->topicCommands().selectNode(&window->tree().root().children[0]->child(BodyField));
    window->Editor->setFocus();
    // The three files differ in their line ends: CRLF with an unfinished last line, LF with an
    // empty line inside, and an empty second line, which gives empty keywords.
    writeFile(path("b.txt"), "My Topic\r\nkw1;kw2\r\nBody line");
    writeFile(path("a.txt"), "Second\nkeys\n\nafter a gap\n");
    writeFile(path("c.txt"), "Caf\xe9 Menu\r\n\r\n");
    // Deliberately not in alphabetical order, so that sorting the names would fail the comparison
    // below.
    dialogs.answerFiles({path("b.txt"), path("a.txt"), path("c.txt")});
    QSignalSpy inserted(&window->model(), &QAbstractItemModel::rowsInserted);
    trigger("ImportTXT1");

    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].kind, "openMany");
    EXPECT_EQ(dialogs.asked[0].dialog.filterIndex, 1);
    EXPECT_TRUE(dialogs.texts("errorBox").isEmpty());
    // The first line gives title and heading, the second the keywords, and the body takes the
    // whole text again, those two lines included. Each line gets a ~ behind it, even the
    // unfinished one: "Body line" becomes "Body line~". No \pard is put in front, unlike the CSV
    // import.
    const std::vector<Topic> expected = {
        plain("Existing"),
        {"My Topic", "MyTopic", "kw1;kw2", "gen", "My Topic", "My Topic~kw1;kw2~Body line~"},
        {"Second", "Second", "keys", "gen", "Second", "Second~keys~~after a gap~"},
        {"Caf\xe9 Menu", "Caf\xe9Menu", "", "gen", "Caf\xe9 Menu", "Caf\xe9 Menu~~"},
    };
    EXPECT_EQ(topics(), expected);
    EXPECT_EQ(inserted.count(), 3);
    EXPECT_EQ(window->topicCommands().selectedNode(), lastTopic());
    EXPECT_EQ(focused(), window->Editor);
}

TEST_F(Import, FailingTextFileStopsAfterTheFilesBeforeIt)
{
    writeFile(path("a.txt"), "A\r\nk\r\n");
    writeFile(path("one.txt"), "Only a title\r\n");
    writeFile(path("empty.txt"), "");
    // In each row a good file follows the failing one, so a topic too many would show that the
    // import went on.
    const struct {
        QStringList files;
        QString error;
        std::vector<Topic> topics;
    } cases[] = {
        {{path("a.txt"), path("missing.txt"), path("a.txt")}, "Cannot open file " + path("missing.txt") + ".",
         {{"A", "A", "k", "gen", "A", "A~k~"}}},
        {{path("a.txt"), path("one.txt"), path("a.txt")}, "List index out of bounds (1)",
         {{"A", "A", "k", "gen", "A", "A~k~"}, {"Only a title", "Onlyatitle", "", "gen", "", "\\pard"}}},
        {{path("empty.txt"), path("a.txt")}, "List index out of bounds (0)", {placeholder}},
    };
    for (const auto& c : cases) {
        window->model().rebuild([](TopicTree& tree) { tree.clear(); });
        dialogs.asked.clear();
        dialogs.answerFiles(c.files);
        trigger("ImportTXT1");
        EXPECT_EQ(dialogs.texts("errorBox"), QStringList({c.error}));
        EXPECT_EQ(topics(), c.topics) << c.error.toStdString();
    }
    // An empty list of files stands for a cancelled dialog.
    dialogs.answerFiles({});
    trigger("ImportTXT1");
    // The one row is the placeholder left by the last case; the cancelled import adds nothing to
    // it.
    EXPECT_EQ(window->model().rowCount(), 1);
}
