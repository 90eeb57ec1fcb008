// The snippet library through the window: its list, its popup commands and the library file.
#include "markup/snippet_library.h"
#include "platform/qt_text.h"
#include "support/file_size_limit.h"
#include "support/main_window_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

using namespace kavrin;
using namespace kavrin::test;

namespace {

class Library : public MainWindowTest {
protected:
    // The window starts over a program folder of the test's own, holding `libraryFile` when it is given.
    void SetUp() override {}
    void start(const std::optional<QByteArray>& libraryFile = std::nullopt, const QString& folder = {})
    {
        programFolder = folder.isEmpty() ? dir.path() + "/" : folder;
        if (libraryFile)
            writeFile(libraryPath(), *libraryFile);
        window = std::make_unique<TKavrinF>(
            Services{dialogs, help, nullptr, {programFolder, programFolder, programFolder + "kavrin.ini"}});
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    QString libraryPath() const { return programFolder + "KavrinLib.txt"; }
    QByteArray libraryFile() const { return readFile(libraryPath()); }

    QStringList shownNames() const
    {
        QStringList names;
        for (int i = 0; i < window->cboLib->count(); ++i)
            names << window->cboLib->itemText(i);
        return names;
    }
    // The author picks an entry of the list.
    void choose(int index)
    {
        window->cboLib->setCurrentIndex(index);
        emit window->cboLib->activated(index);
    }
    void add(const QString& name)
    {
        dialogs.answerInput(name);
        trigger("Add1");
    }

    QString programFolder;
};

} // namespace

TEST_F(Library, FirstAddCreatesTheFileAndChoosingInsertsTheSnippet)
{
    start();
    EXPECT_EQ(window->cboLib->count(), 0);
    EXPECT_EQ(window->cboLib->toolTip(), "Library");
    setEditor("a\nb\nrest", 0, 3); // "a", line end, "b"
    window->TopicTitle->setFocus();
    add("Note");
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].title, "Kavrin Lib");
    EXPECT_EQ(dialogs.asked[0].text, "Enter Name");
    EXPECT_EQ(libraryFile(), "Note=a~b\r\n");
    EXPECT_EQ(shownNames(), QStringList({"Note"}));
    EXPECT_EQ(window->cboLib->currentIndex(), -1);
    EXPECT_EQ(focused(), window->Editor);

    // Choosing replaces the selection, leaves the caret after the snippet and keeps the entry chosen.
    setEditor("xSELy", 1, 4);
    window->TopicTitle->setFocus();
    choose(0);
    EXPECT_EQ(window->Editor->toPlainText(), "xa\nby");
    EXPECT_EQ(window->Editor->textCursor().position(), 4);
    EXPECT_FALSE(window->Editor->textCursor().hasSelection());
    EXPECT_EQ(focused(), window->Editor);
    EXPECT_EQ(window->cboLib->currentIndex(), 0);
}

TEST_F(Library, FileReadAtStartUpAndWrittenBackWhole)
{
    // Lone CR, lone LF, an empty line, a line longer than Add would make and no final line end. (A zero byte
    // ends the text: such a file is read but never rewritten, below.)
    const QByteArray longLine = "long=" + QByteArray(5000, 'x');
    start(QByteArray("One=1\rtwo=2\n\r\nno equals\r\n" + longLine + "\r\nlast=~end"));
    EXPECT_EQ(shownNames(), QStringList({"One", "two", "", "", "long", "last"}));
    EXPECT_EQ(window->cboLib->currentIndex(), -1);
    EXPECT_TRUE(dialogs.asked.empty());
    // Start-up went on to its later steps.
    EXPECT_EQ(window->fontface->currentText(), "Arial");

    window->cboLib->setCurrentIndex(1);
    trigger("Delete2");
    EXPECT_EQ(libraryFile(), "One=1\r\n\r\nno equals\r\n" + longLine + "\r\nlast=~end\r\n");
    EXPECT_EQ(window->cboLib->currentIndex(), -1);

    // A line without "=" shows as an empty item and inserts the text of the first line beginning with "=",
    // here none.
    setEditor("keep", 4, 4);
    choose(2);
    EXPECT_EQ(window->Editor->toPlainText(), "keep");
    choose(4);
    EXPECT_EQ(window->Editor->toPlainText(), "keep\nend");
}

TEST_F(Library, LookupFindsTheFirstNameInAnyCase)
{
    start("Note=a\r\nnote=b\r\n");
    setEditor("", 0, 0);
    choose(1);
    EXPECT_EQ(window->Editor->toPlainText(), "a");

    // A name holding "=": the list shows what comes before it, and the rest belongs to the text.
    setEditor("z", 0, 1);
    add("x=y");
    EXPECT_EQ(libraryFile(), "Note=a\r\nnote=b\r\nx=y=z\r\n");
    EXPECT_EQ(shownNames().last(), "x");
    setEditor("", 0, 0);
    choose(2);
    EXPECT_EQ(window->Editor->toPlainText(), "y=z");
}

TEST_F(Library, AddWithNothingSelectedStoresAnEmptySnippet)
{
    start();
    setEditor("text", 4, 4);
    add(" Name ");
    EXPECT_EQ(libraryFile(), " Name =\r\n");
    // Choosing it inserts nothing and so removes what is selected.
    setEditor("aSELb", 1, 4);
    choose(0);
    EXPECT_EQ(window->Editor->toPlainText(), "ab");
}

TEST_F(Library, CancelledOrEmptyNamesAddNothing)
{
    start("a=1\r\n");
    window->TopicTitle->setFocus();
    dialogs.cancelInput();
    trigger("Add1");
    add("");
    EXPECT_EQ(libraryFile(), "a=1\r\n");
    EXPECT_EQ(window->cboLib->count(), 1);
    EXPECT_EQ(focused(), window->TopicTitle);
}

TEST_F(Library, DeleteRemovesTheChosenEntryOnly)
{
    start();
    trigger("Delete2"); // nothing chosen: the file is not even written
    EXPECT_FALSE(QFileInfo::exists(libraryPath()));

    add("only");
    window->TopicTitle->setFocus();
    window->cboLib->setCurrentIndex(0);
    trigger("Delete2");
    EXPECT_EQ(libraryFile(), "");
    EXPECT_EQ(window->cboLib->count(), 0);
    EXPECT_EQ(focused(), window->TopicTitle);
}

// The library is read up to a NUL byte; a rewrite would drop the entries after it, so none is made.
TEST_F(Library, AFileWithANulIsNeverRewritten)
{
    const QByteArray file("a=1\r\n\0b=2\r\n", 12);
    start(file);
    EXPECT_EQ(shownNames(), QStringList({"a"}));
    const QString refusal =
        "Cannot change the library " + libraryPath() + ": it holds a NUL byte, and what follows it would be lost.";
    setEditor("text", 0, 4);
    add("new");
    window->cboLib->setCurrentIndex(0);
    trigger("Delete2");
    EXPECT_EQ(dialogs.texts("errorBox"), QStringList({refusal, refusal}));
    EXPECT_EQ(dialogs.texts("input"), QStringList()) << "refused before the name is asked";
    EXPECT_EQ(libraryFile(), file);
    EXPECT_EQ(shownNames(), QStringList({"a"}));
}

TEST_F(Library, EntriesTheLibraryCannotHoldAreRefused)
{
    start("a=1\r\n");
    // 4095 characters in all, name and "=" included, is the most.
    const QString name = "n";
    setEditor(QString(4093, 'x'), 0, 4093);
    add(name);
    EXPECT_EQ(libraryFile().size(), 5 + 4095 + 2);
    setEditor(QString(4094, 'x'), 0, 4094);
    add(name);
    add(QString(256, 'n'));
    setEditor(QString("a") + QChar(0x263A), 0, 2);
    add("smile");
    setEditor(QString("a") + QChar(0) + "b", 0, 3);
    add("zero");
    EXPECT_EQ(dialogs.texts("message"),
              QStringList({"A library entry, its name included, is at most 4095 characters long. Select less text. "
                           "Nothing was added.",
                           "A library name is at most 255 characters long. Nothing was added.",
                           "The selected text holds characters that a help file cannot carry: \u263A. Nothing was "
                           "changed.",
                           "The name or the selected text holds a lone line end or a zero byte, which the library "
                           "file could not keep. Nothing was added."}));
    EXPECT_EQ(window->cboLib->count(), 2);
    EXPECT_EQ(libraryFile().size(), 5 + 4095 + 2);
}

TEST_F(Library, EveryByteOfTheCodePageSurvivesTheTrip)
{
    start();
    QByteArray bytes;
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n')
            bytes += char(b);
    const QString text = fromCp1252(std::string(bytes.constData(), std::size_t(bytes.size())));
    setEditor(text, 0, int(text.size()));
    add(text.mid(text.indexOf('>'))); // a name with every byte from ">" on, "=" not among them
    EXPECT_TRUE(dialogs.texts("message").isEmpty());
    window.reset();
    start();
    ASSERT_EQ(window->cboLib->count(), 1);
    setEditor("", 0, 0);
    choose(0);
    EXPECT_EQ(libraryFile(), bytes.mid(bytes.indexOf('>')) + "=" + bytes + "\r\n");
    // The document itself, since its plain text shows a no-break space as a space.
    EXPECT_EQ(window->Editor->document()->toRawText(), QString(text).replace('~', QChar::ParagraphSeparator));
}

TEST_F(Library, LibraryThatCannotBeOpenedEndsStartUp)
{
    QDir(dir.path()).mkdir("KavrinLib.txt"); // a folder where the file should be
    start();
    EXPECT_EQ(dialogs.texts("errorBox"), QStringList({"Cannot open file " + libraryPath() + "."}));
    EXPECT_EQ(window->cboLib->count(), 0);
    // The later start-up steps did not run, but the window is there and works.
    EXPECT_NE(window->fontface->currentText(), "Arial");
    EXPECT_TRUE(window->isVisible());
    trigger("Append1");
    EXPECT_EQ(window->model().rowCount(), 1);
}

TEST_F(Library, FailedWriteKeepsTheChangeForThisRunOnly)
{
    start("a=1\r\n");
    setEditor("some text", 0, 4);
    window->TopicTitle->setFocus();
    {
        const FileSizeLimit full(0);
        add("b");
    }
    EXPECT_EQ(dialogs.texts("errorBox"), QStringList({"Cannot create file " + libraryPath() + "."}));
    EXPECT_EQ(libraryFile(), "a=1\r\n");
    EXPECT_EQ(shownNames(), QStringList({"a", "b"}));
    EXPECT_EQ(focused(), window->TopicTitle);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"KavrinLib.txt"})); // no temporary left

    // With no folder at all, Delete fails the same way.
    window.reset();
    dialogs.asked.clear();
    start(std::nullopt, dir.path() + "/gone/");
    add("c");
    EXPECT_EQ(dialogs.texts("errorBox"), QStringList({"Cannot create file " + libraryPath() + "."}));
    EXPECT_EQ(window->cboLib->count(), 1);
}
