// The spelling check of the window: the body editor's underlines as the author types, the right-click menu,
// the author's word list, Utilities > Spelling Language, the check off without a dictionary, and Check Topics.
#include "check/spelling_commands.h"
#include "platform/body_editor.h"
#include "platform/messages.h"
#include "platform/spelling_editor.h"
#include "support/main_window_fixture.h"

#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextLayout>

namespace kavrin::test {
namespace {

class Spelling : public MainWindowTest {
protected:
    // Set before the window starts: the folders its dictionaries are looked for in.
    QByteArray dictionaryPath;

    void SetUp() override
    {
        if (!dictionaryPath.isEmpty())
            qputenv("KAVRIN_DICTIONARY_PATH", dictionaryPath);
        MainWindowTest::SetUp();
    }
    void TearDown() override { qunsetenv("KAVRIN_DICTIONARY_PATH"); }

    QPlainTextEdit& editor() const { return *window->Editor; }
    SpellingEditor& spelling() const { return window->spellingCommands().editor(); }

    // Shows the body and lets the check follow the view.
    void show(const std::string& body)
    {
        window->bodyEditor().setText(body);
        settle();
    }
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    // The underlined texts of the editor's lines from `first` to `last`, in order.
    QStringList underlined(int first = 0, int last = INT_MAX) const
    {
        QStringList words;
        for (QTextBlock block = editor().document()->findBlockByNumber(first);
             block.isValid() && block.blockNumber() <= last; block = block.next())
            for (const QTextLayout::FormatRange& range : block.layout()->formats())
                if (range.format.underlineStyle() == QTextCharFormat::WaveUnderline)
                    words << block.text().mid(range.start, range.length);
        return words;
    }

    // The right-click menu over the character at `position` of the document.
    std::unique_ptr<QMenu> menuAt(int position) const
    {
        QTextCursor cursor(editor().document());
        cursor.setPosition(position);
        return std::unique_ptr<QMenu>(spelling().contextMenu(editor().cursorRect(cursor).center()));
    }
    static QStringList texts(const QMenu& menu)
    {
        QStringList out;
        for (QAction* action : menu.actions())
            out << (action->isSeparator() ? "-" : action->text());
        return out;
    }
    static QAction* named(const QMenu& menu, const QString& name, const QString& text = {})
    {
        for (QAction* action : menu.actions())
            if (action->objectName() == name && (text.isEmpty() || action->text() == text))
                return action;
        return nullptr;
    }
    QAction* language(const QString& name) const
    {
        return window->findChild<QMenu*>("SpellingLanguage1")->findChild<QAction*>("SpellingLanguage_" + name);
    }
};

TEST_F(Spelling, MisspeltWordsAreUnderlinedButNotControlWordsIdsOrPictures)
{
    show("\\b Teh\\b0  quick {\\uldb jmup}{\\v Zxqv_Id} \\{bmc pictre.bmp\\} {\\fs20 fine}\r\nsecond lnie");
    EXPECT_EQ(underlined(), (QStringList{"Teh", "jmup", "lnie"}));

    // As the author types.
    editor().moveCursor(QTextCursor::End);
    editor().setFocus();
    QTest::keyClicks(&editor(), " wrng {\\v Hidn");
    settle();
    EXPECT_EQ(underlined(), (QStringList{"Teh", "jmup", "lnie", "wrng"}));
    // A group left open at a line's end hides the start of the next line too.
    QTest::keyClick(&editor(), Qt::Key_Return);
    QTest::keyClicks(&editor(), "Stll} shwn");
    settle();
    EXPECT_EQ(underlined(), (QStringList{"Teh", "jmup", "lnie", "wrng", "shwn"}));
}

// A long line is held in pieces: only the pieces on screen are checked, the others once they are scrolled to.
TEST_F(Spelling, OnlyTheShownPartOfALongLineIsChecked)
{
    std::string line;
    while (line.size() < 300'000)
        line += "wrng ";
    show(line);
    const int last = editor().document()->blockCount() - 1;
    ASSERT_GT(last, 40);
    EXPECT_FALSE(underlined(0, 0).isEmpty());
    EXPECT_TRUE(underlined(last, last).isEmpty());
    // Underlining is no edit: nothing to undo, no change of the text to follow.
    QSignalSpy edits(&editor(), &QPlainTextEdit::textChanged);
    editor().verticalScrollBar()->setValue(editor().verticalScrollBar()->maximum());
    settle();
    EXPECT_FALSE(underlined(last, last).isEmpty());
    EXPECT_EQ(edits.count(), 0);
    EXPECT_FALSE(editor().document()->isUndoAvailable());
    EXPECT_TRUE(underlined(last / 2, last / 2).isEmpty());
}

TEST_F(Spelling, ASuggestionReplacesTheWordInOneStep)
{
    show("Fix teh word");
    const std::unique_ptr<QMenu> menu = menuAt(5);
    const QStringList shown = texts(*menu);
    // The suggestions, "Add to Dictionary" and a separator, then the editor's own menu.
    const int add = shown.indexOf(msg::addToDictionary);
    ASSERT_GT(add, 0) << shown.join(",").toStdString();
    EXPECT_LE(add, 8);
    EXPECT_EQ(shown.value(add + 1), "-");
    EXPECT_GT(shown.size(), add + 2);
    QAction* the = named(*menu, "SpellingSuggestion", "the");
    ASSERT_NE(the, nullptr) << shown.join(",").toStdString();
    the->trigger();
    EXPECT_EQ(editor().toPlainText(), "Fix the word");
    settle();
    EXPECT_TRUE(underlined().isEmpty());
    editor().undo();
    EXPECT_EQ(editor().toPlainText(), "Fix teh word");

    // A right word, or a place between words, has only the editor's menu.
    for (const int at : {1, 3}) {
        const std::unique_ptr<QMenu> plain = menuAt(at);
        EXPECT_EQ(named(*plain, "AddToDictionary"), nullptr) << at;
        EXPECT_EQ(named(*plain, "SpellingSuggestion"), nullptr) << at;
    }
}

TEST_F(Spelling, AddToDictionaryKeepsTheWordAcrossRuns)
{
    show("Zorblat is here");
    ASSERT_EQ(underlined(), QStringList{"Zorblat"});
    {
        const std::unique_ptr<QMenu> menu = menuAt(2); // the editor's child: gone before the window is
        QAction* add = named(*menu, "AddToDictionary");
        ASSERT_NE(add, nullptr);
        add->trigger();
    }
    settle();
    EXPECT_TRUE(underlined().isEmpty());
    EXPECT_EQ(readFile(configDir.filePath("kavrin.words")), "Zorblat\n");

    restart();
    show("Zorblat again, wrng");
    EXPECT_EQ(underlined(), QStringList{"wrng"});
}

TEST_F(Spelling, TheLanguageMenuListsTheDictionariesAndKeepsTheChoice)
{
    QAction* american = language("en_US");
    ASSERT_NE(american, nullptr);
    EXPECT_TRUE(american->isChecked()); // the tests' locale names none of its own
    EXPECT_EQ(window->findChild<QStatusBar*>(), nullptr); // nothing said

    // A second dictionary beside the American one: choosing it is kept for the next run.
    QTemporaryDir folder;
    for (const char* ext : {".aff", ".dic"})
        ASSERT_TRUE(QFile::link("/usr/share/hunspell/en_US" + QString(ext), folder.filePath("en_US") + ext));
    writeFile(folder.filePath("xx_XX.aff"), "SET UTF-8\n");
    writeFile(folder.filePath("xx_XX.dic"), "1\nwrng\n");
    qputenv("KAVRIN_DICTIONARY_PATH", folder.path().toLocal8Bit());
    restart();
    ASSERT_NE(language("xx_XX"), nullptr);
    language("xx_XX")->trigger();
    EXPECT_TRUE(language("xx_XX")->isChecked());
    EXPECT_FALSE(language("en_US")->isChecked());
    show("wrng word");
    EXPECT_EQ(underlined(), QStringList{"word"});
    EXPECT_TRUE(readFile(configDir.filePath("kavrin.conf")).contains("Language=\"xx_XX\""));

    restart();
    EXPECT_TRUE(language("xx_XX")->isChecked());
    show("wrng word");
    EXPECT_EQ(underlined(), QStringList{"word"});
}

TEST_F(Spelling, CheckTopicsWarnsOfMisspeltTitles)
{
    load({{"Teh Title", "T1", "", "gen", "Teh Title", "Good {\\uldb wrod}{\\v T1}"}});
    trigger("CheckTopics1");
    QStringList items;
    const auto* list = window->findChild<QListWidget*>("CheckFindings");
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    EXPECT_EQ(items, (QStringList{
                         "untitled:1: warning: The word \"Teh\" is not in the spelling dictionary",
                         "untitled:6: warning: The word \"wrod\" is not in the spelling dictionary",
                     }));
}

class NoDictionary : public Spelling {
protected:
    QTemporaryDir empty;
    void SetUp() override
    {
        dictionaryPath = empty.path().toLocal8Bit();
        Spelling::SetUp();
    }
};

TEST_F(NoDictionary, TheCheckIsOffAndSaysSoOnce)
{
    QStatusBar* bar = window->findChild<QStatusBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->currentMessage(), msg::noDictionaryInstalled);
    QSignalSpy said(bar, &QStatusBar::messageChanged);
    show("Teh wrng wrod");
    QTest::keyClicks(&editor(), "mroe");
    settle();
    EXPECT_TRUE(underlined().isEmpty());
    EXPECT_EQ(named(*menuAt(1), "AddToDictionary"), nullptr);
    EXPECT_EQ(said.count(), 0);

    const QList<QAction*> items = window->findChild<QMenu*>("SpellingLanguage1")->actions();
    ASSERT_EQ(items.size(), 1);
    EXPECT_FALSE(items.front()->isEnabled());
    EXPECT_EQ(items.front()->text(), msg::noDictionaryShort);

    // Check Topics leaves the spelling out.
    load({{"Teh Title", "T1", "", "gen", "Teh Title", "wrod"}});
    trigger("CheckTopics1");
    EXPECT_EQ(dialogs.texts("message"), QStringList{msg::topicsAreClean});
}

} // namespace
} // namespace kavrin::test
