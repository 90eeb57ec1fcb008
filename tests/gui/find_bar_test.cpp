// The find bar over the tree, driven through its keys: finding in every field, the count, the filter mode and
// replacing.
#include "platform/messages.h"
#include "platform/qt_text.h"
#include "support/main_window_fixture.h"
#include "topics/find_bar.h"
#include "topics/topic_commands.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

using namespace kavrin;
using namespace kavrin::test;

namespace {

const std::vector<Topic> printing = {
    {"Printing", "Printing", "print;paper", "gen", "Printing",
     "\\pard To {\\b print} a page, press {\\uldb Print}{\\v PrintDlg}.~\\par Done."},
    {"Paper", "Paper", "paper", "gen", "Paper", "\\pard Load paper. See {\\uldb Printing}{\\v Printing}."},
    {"Margins", "Margins", "", "gen", "Margins", "\\pard\\plain Set the margins."},
};

} // namespace

class FindWindow : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Saved, so what changes the tree shows as unsaved work.
        load(printing);
        dialogs.answerFile(path("printing.txt"));
        trigger("SaveAs1");
        dialogs.asked.clear();
        ASSERT_FALSE(window->topicCommands().unsaved());
    }

    FindBar& bar() { return window->findBar(); }

    // Opens the bar with its keys and types the text, as the author does.
    void find(const QString& text, const char* command = "Find1")
    {
        QTest::keyClick(window.get(), command == QString("Find1") ? Qt::Key_F : Qt::Key_H, Qt::ControlModifier);
        ASSERT_TRUE(bar().isVisible());
        ASSERT_EQ(focused(), bar().FindText);
        // QTest types only Latin-1 keys; other characters go in as an input method gives them.
        if (text.toLatin1() == text.toUtf8())
            QTest::keyClicks(bar().FindText, text);
        else
            bar().FindText->insert(text);
    }

    // The status once the count has finished.
    QString status()
    {
        EXPECT_TRUE(QTest::qWaitFor([&] {
            const QString s = bar().FindStatus->text();
            return s != msg::findCounting && !s.endsWith('+');
        })) << bar().FindStatus->text().toStdString();
        return bar().FindStatus->text();
    }

    void enter(Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(bar().FindText, Qt::Key_Return, modifiers); }

    // The selected topic's row and the text the match selects in its box or the editor.
    std::pair<int, QString> selectedMatch() const
    {
        const Node* node = window->topicCommands().selectedNode();
        const int row = node ? int(node->row()) : -1;
        for (QLineEdit* box : {window->TopicTitle, window->TopicID, window->Keywords})
            if (box->hasSelectedText())
                return {row, box->objectName() + ":" + box->selectedText()};
        return {row, "Editor:" + window->Editor->textCursor().selectedText()};
    }

    std::vector<std::string> keywords() const
    {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < window->tree().topCount(); ++i)
            out.push_back(stored(int(i)).keywords);
        return out;
    }
};

TEST_F(FindWindow, TheMenuHoldsFindAndReplaceAfterTheTopicCommands)
{
    QStringList items;
    for (QAction* a : window->findChild<QMenu*>("Topic1")->actions())
        items << a->objectName();
    EXPECT_EQ(items.mid(items.indexOf("Preview1")), QStringList({"Preview1", "N9", "Undo1", "Redo1", "N10", "Find1", "Replace1"}));
    EXPECT_EQ(window->action("Find1")->shortcut(), QKeySequence("Ctrl+F"));
    EXPECT_EQ(window->action("Replace1")->shortcut(), QKeySequence("Ctrl+H"));
}

TEST_F(FindWindow, EnterGoesThroughEveryMatchInOrderAndWrapsRound)
{
    const struct {
        QString text;
        std::vector<QCheckBox* FindBar::*> options;
        int field; // entry of the field box: 0 all
        std::vector<std::pair<int, QString>> matches;
    } cases[] = {
        {"print", {}, 0,
         {{0, "TopicTitle:Print"}, {0, "TopicID:Print"}, {0, "Keywords:print"}, {0, "Editor:print"},
          {0, "Editor:Print"}, {1, "Editor:Print"}}},
        {"Print", {&FindBar::MatchCase}, 0,
         {{0, "TopicTitle:Print"}, {0, "TopicID:Print"}, {0, "Editor:Print"}, {1, "Editor:Print"}}},
        {"print", {&FindBar::WholeWord}, 0, {{0, "Keywords:print"}, {0, "Editor:print"}, {0, "Editor:Print"}}},
        {"paper", {}, 3, {{0, "Keywords:paper"}, {1, "Keywords:paper"}}},
        // A body is searched as the reader sees it: words across a link's markup, no control words, no hidden
        // targets; the raw option searches the RTF as it stands.
        {"print.", {}, 4, {{0, "Editor:Print}{\\v PrintDlg}."}}},
        {"pard", {}, 0, {}},
        {"PrintDlg", {}, 0, {}},
        {"pard", {&FindBar::RawRtf}, 0, {{0, "Editor:pard"}, {1, "Editor:pard"}, {2, "Editor:pard"}}},
        {"PrintDlg", {&FindBar::RawRtf}, 0, {{0, "Editor:PrintDlg"}}},
        {"plain", {&FindBar::RawRtf, &FindBar::WholeWord}, 0, {{2, "Editor:plain"}}},
        // No topic holds a character the code page cannot.
        {QString(QChar(0x0100)), {}, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        window->Topics->setFocus();
        window->topicCommands().selectNode(window->tree().firstTop());
        for (QCheckBox* box : {bar().MatchCase, bar().WholeWord, bar().RawRtf})
            box->setChecked(false);
        for (auto option : c.options)
            (bar().*option)->setChecked(true);
        bar().FindIn->setCurrentIndex(c.field);
        bar().FindText->clear();
        find(c.text);
        const int n = int(c.matches.size());
        if (n == 0) {
            EXPECT_EQ(status(), msg::findNoMatch);
            continue;
        }
        // Typing shows the first match; Enter goes on, Shift+Enter back, each round the whole list.
        for (int i = 0; i <= n; ++i) {
            EXPECT_EQ(status(), fromUtf8(msg::findPlace(std::size_t(i % n + 1), std::size_t(n))));
            EXPECT_EQ(selectedMatch(), c.matches[std::size_t(i % n)]) << i;
            EXPECT_EQ(focused(), bar().FindText) << "the focus stays in the bar";
            enter();
        }
        enter(Qt::ShiftModifier);
        enter(Qt::ShiftModifier);
        EXPECT_EQ(selectedMatch(), c.matches.back());
        EXPECT_EQ(status(), fromUtf8(msg::findPlace(std::size_t(n), std::size_t(n))));
    }
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_FALSE(window->topicCommands().unsaved()) << "finding changes nothing";
}

TEST_F(FindWindow, EscapeClosesTheBarAndTheTreeHasTheFocusAgain)
{
    find("paper");
    QTest::keyClick(bar().FindText, Qt::Key_Escape);
    EXPECT_FALSE(bar().isVisible());
    EXPECT_EQ(focused(), window->Topics);
    // Opened again, the text is still there, selected whole, and found again.
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(bar().FindText->selectedText(), "paper");
    EXPECT_EQ(status(), "1 of 5");
}

TEST_F(FindWindow, FilterModeShowsOnlyTheMatchingTopics)
{
    TopicView& view = *window->Topics;
    // Expanded topics show their fields below them when they match, and nothing when they do not.
    view.expand(window->model().index(1, 0));
    view.expand(window->model().index(2, 0));
    ASSERT_EQ(view.shownRowCount(), 3 + 5 + 5);
    bar().FilterTree->setChecked(true);
    find("paper");
    ASSERT_EQ(status(), "1 of 5");
    ASSERT_EQ(view.shownRowCount(), 2 + 5);
    EXPECT_EQ(view.shownIndex(0), window->model().index(0, 0));
    EXPECT_EQ(view.shownIndex(1), window->model().index(1, 0));
    EXPECT_EQ(view.shownIndex(2), window->model().index(0, 0, window->model().index(1, 0)));
    EXPECT_EQ(view.shownPosition(window->model().index(2, 0)), -1);
    EXPECT_EQ(view.indexAt(view.visualRect(window->model().index(1, 0)).center()), window->model().index(1, 0));

    // A new query filters again; one without a match shows nothing; unticked, every topic is back.
    bar().FindText->selectAll();
    QTest::keyClicks(bar().FindText, "margins");
    EXPECT_EQ(status(), "1 of 3");
    EXPECT_EQ(view.shownRowCount(), 1 + 5);
    EXPECT_EQ(view.shownIndex(0), window->model().index(2, 0));
    QTest::keyClicks(bar().FindText, "xyz");
    EXPECT_EQ(status(), msg::findNoMatch);
    EXPECT_EQ(view.shownRowCount(), 0);
    bar().FilterTree->setChecked(false);
    EXPECT_EQ(view.shownRowCount(), 13);

    // A topic added meanwhile stays in sight, matching or not; a deleted one goes.
    bar().FindText->setText("paper");
    ASSERT_EQ(status(), "1 of 5");
    bar().FilterTree->setChecked(true);
    ASSERT_EQ(view.shownRowCount(), 7);
    window->Topics->setFocus();
    QTest::keyClick(window->Topics, Qt::Key_F3);
    EXPECT_EQ(status(), "1 of 5");
    EXPECT_EQ(view.shownRowCount(), 8);
    EXPECT_EQ(view.shownIndex(7), window->model().index(3, 0));
    window->topicCommands().selectNode(window->tree().firstTop());
    trigger("Delete1");
    EXPECT_EQ(status(), "4 matches") << "the current match went with its topic";
    EXPECT_EQ(view.shownRowCount(), 7);
    EXPECT_EQ(view.shownIndex(0), window->model().index(0, 0)) << "Paper";
    EXPECT_EQ(fromCp1252(window->tree().firstTop()->text), "Paper");

    // Closing the bar ends the filter too.
    bar().FilterTree->setChecked(false);
    bar().FilterTree->setChecked(true);
    bar().FindText->setText("margins");
    EXPECT_EQ(status(), "1 of 3");
    EXPECT_EQ(view.shownRowCount(), 6);
    QTest::keyClick(bar().FindText, Qt::Key_Escape);
    EXPECT_EQ(view.shownRowCount(), 3 + 5 + 5);
}

using ReplaceWindow = FindWindow;

TEST_F(ReplaceWindow, ReplaceAllAsksWithTheCountAndChangesOnlyTheFieldKindChosen)
{
    find("paper", "Replace1");
    ASSERT_TRUE(bar().ReplaceText->isVisible());
    bar().FindIn->setCurrentIndex(3); // keywords
    bar().ReplaceText->setText("sheet");
    dialogs.answer(Answer::No);
    bar().ReplaceAll->click();
    EXPECT_EQ(dialogs.texts("confirm"), QStringList({"Replace 2 matches?"}));
    EXPECT_EQ(keywords(), (std::vector<std::string>{"print;paper", "paper", ""})) << "No changes nothing";
    EXPECT_FALSE(window->topicCommands().unsaved());

    dialogs.answer(Answer::Yes);
    bar().ReplaceAll->click();
    EXPECT_EQ(keywords(), (std::vector<std::string>{"print;sheet", "sheet", ""}));
    EXPECT_EQ(stored(1).body, printing[1].body) << "the body was not in the chosen field";
    EXPECT_EQ(stored(1).title, "Paper");
    EXPECT_TRUE(window->topicCommands().unsaved());
    EXPECT_EQ(status(), msg::findNoMatch);

    // The whole replace is one step: one Ctrl+Z in the tree takes every match back, and the tree is as saved.
    window->Topics->setFocus();
    QTest::keyClick(window->Topics, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(keywords(), (std::vector<std::string>{"print;paper", "paper", ""}));
    EXPECT_FALSE(window->topicCommands().unsaved());
    EXPECT_FALSE(window->action("Undo1")->isEnabled());
}

TEST_F(ReplaceWindow, ReplaceAllInBodiesLeavesControlWordsAndHiddenTargets)
{
    find("print", "Replace1");
    bar().FindIn->setCurrentIndex(4); // bodies
    bar().ReplaceText->setText("show");
    dialogs.answer(Answer::Yes);
    bar().ReplaceAll->click();
    EXPECT_EQ(dialogs.texts("confirm"), QStringList({"Replace 3 matches?"}));
    EXPECT_EQ(stored(0).body, "\\pard To {\\b show} a page, press {\\uldb show}{\\v PrintDlg}.~\\par Done.");
    EXPECT_EQ(stored(1).body, "\\pard Load paper. See {\\uldb showing}{\\v Printing}.");
    EXPECT_EQ(stored(0).title, "Printing");

    // Raw, the RTF itself: here a control word.
    bar().FindText->setText("pard");
    bar().RawRtf->setChecked(true);
    bar().ReplaceText->setText("pard\\qc");
    dialogs.answer(Answer::Yes);
    bar().ReplaceAll->click();
    EXPECT_EQ(stored(2).body, "\\pard\\qc\\plain Set the margins.");
}

TEST_F(ReplaceWindow, ATextTheFieldCannotHoldIsRefusedAndNothingChanges)
{
    const struct {
        QString find;
        int field;
        QString replacement;
        std::string message;
    } cases[] = {
        {"Margins", 1, " Margins", msg::cannotKeepText("title")},
        {"Paper", 2, "Pa per", msg::idCannotHoldBlank},
        // The message names the field of the first match.
        {"paper", 0, QString(QChar(0x0100)), msg::notInCodePage("keywords", utf8(toCp1252(QChar(0x0100)).unmappable))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.find.toStdString());
        dialogs.asked.clear();
        window->topicCommands().selectNode(window->tree().firstTop());
        find("", "Replace1");
        bar().FindIn->setCurrentIndex(c.field);
        bar().FindText->setText(c.find);
        bar().ReplaceText->setText(c.replacement);
        bar().ReplaceAll->click();
        QTest::keyClick(bar().ReplaceText, Qt::Key_Return); // this match only: refused the same way
        EXPECT_EQ(dialogs.texts("message"), QStringList({fromUtf8(c.message), fromUtf8(c.message)}));
        EXPECT_TRUE(dialogs.texts("confirm").isEmpty());
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(stored(row), printing[std::size_t(row)]) << row;
        EXPECT_FALSE(window->topicCommands().unsaved());
    }
}

TEST_F(ReplaceWindow, EnterInTheReplaceBoxReplacesThisMatchAndGoesToTheNext)
{
    find("paper", "Replace1");
    ASSERT_EQ(selectedMatch(), (std::pair<int, QString>{0, "Keywords:paper"}));
    bar().ReplaceText->setText("Sheet");
    bar().ReplaceText->setFocus();
    QTest::keyClick(bar().ReplaceText, Qt::Key_Return);
    EXPECT_EQ(stored(0).keywords, "print;Sheet");
    EXPECT_EQ(selectedMatch(), (std::pair<int, QString>{1, "TopicTitle:Paper"}));
    EXPECT_EQ(status(), "1 of 4");

    // A title takes its heading along; the next match is then in the same topic.
    QTest::keyClick(bar().ReplaceText, Qt::Key_Return);
    EXPECT_EQ(stored(1).title, "Sheet");
    EXPECT_EQ(stored(1).heading, "Sheet");
    EXPECT_EQ(stored(1).id, "Paper");
    EXPECT_EQ(window->TopicTitle->text(), "Sheet") << "the panel shows the topic as it now is";
    EXPECT_EQ(selectedMatch(), (std::pair<int, QString>{1, "TopicID:Paper"}));
    EXPECT_TRUE(window->topicCommands().unsaved());
    EXPECT_TRUE(dialogs.asked.empty()) << "one match is replaced without a question";
}
