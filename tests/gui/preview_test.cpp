// The preview: the document it builds from the body model, and the pane beside the body editor.
#include "core/body_cases.h"
#include "hlp/hlp_pictures.h"
#include "platform/codepage.h"
#include "platform/own_settings.h"
#include "platform/qt_text.h"
#include "preview/preview_commands.h"
#include "preview/preview_document.h"
#include "preview/preview_pane.h"
#include "preview/preview_pictures.h"
#include "support/main_window_fixture.h"
#include "support/test_pictures.h"
#include "topics/topic_commands.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextTable>

using namespace kavrin;
using namespace kavrin::test;

namespace {

// Reads the header file once, on the first call, and shares the tables with every later test in
// the process. A failed open is therefore reported in whichever test calls first, while later ones
// see only wrong fonts and colours.
const HeaderTables& header()
{
    static const HeaderTables tables = [] {
        QFile file(KAVRIN_BIN_DIR "/heading");
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The view points into bytes, which lives only until the lambda returns, so the tables
        // must be built before that.
        return HeaderTables(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    }();
    return tables;
}

// The title is fixed and popup is off by default, so the heading goes into the band and tests that
// look at the page meet only the body's text.
PreviewPage preview(const std::string& body, const QStringList& folders = {}, bool popup = false)
{
    return buildPreview({"Heading", popup, body}, header(), folders);
}

// The fragment that holds `text`, and its block.
struct Found {
    // The block is a handle into the document, so a Found must not be used after its page is gone.
    // Without a match the format is a default one, the block is invalid and found stays false.
    QTextCharFormat format;
    QTextBlock block;
    bool found = false;
};
// Takes the first match in document order, letter case included. A fragment ends where the
// character format changes, so a text that spans two formats is not found, and a short search text
// must not occur in an earlier fragment. Blocks inside table cells are visited too.
Found find(const QTextDocument& doc, const QString& text)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(text))
                return {it.fragment().charFormat(), b, true};
    return {};
}

int imageCount(const QTextDocument& doc)
{
    int images = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                // An image counts only if its name leads to a picture the document really holds. A
                // reference whose resource is absent or null adds 0, so the result is the number
                // of pictures that can be drawn.
                const QVariant image = doc.resource(QTextDocument::ImageResource,
                                                    QUrl(it.fragment().charFormat().toImageFormat().name()));
                images += image.value<QImage>().isNull() ? 0 : 1;
            }
    return images;
}

const QColor green(0, 128, 0);

} // namespace

// Every body of the model's table: the preview shows each visible text run the model read, in order, and
// nothing hidden.
TEST(PreviewDocument, ShowsTheTextTheModelReadsForEveryBody)
{
    for (const BodyCase& c : bodyCases) {
        SCOPED_TRACE(c.body);
        const PreviewPage page = preview(c.body);
        ASSERT_NE(page.page, nullptr);
        const QString shown = page.page->toPlainText();
        const body::Body model = body::readBody(c.body);
        // Each search starts where the last match ended, so runs out of order fail, and so does a
        // text that the model has twice and the page once.
        qsizetype from = 0;
        for (const body::Paragraph& p : model.paragraphs)
            for (const body::Run& run : p.runs)
                if (run.kind == body::Run::Text && !run.format.hidden) {
                    QString text = fromCp1252(run.text);
                    // The page draws the middle dot, 0xB7, as the bullet U+2022, so the model's
                    // text is changed the same way before the search.
                    text.replace(QChar(0xB7), QChar(0x2022));
                    const qsizetype at = shown.indexOf(text, from);
                    ASSERT_GE(at, 0) << run.text << " in " << shown.toStdString();
                    from = at + text.size();
                }
        // A target is searched for in the whole page, so a new body case must not use its target's
        // name as visible text as well, or this check fails although nothing hidden is shown.
        for (const body::Hotspot& h : model.hotspots)
            if (!h.target.empty()) {
                EXPECT_FALSE(shown.contains(fromCp1252(h.target))) << "hidden target " << h.target;
            }
    }
}

TEST(PreviewDocument, CharacterFormatsComeFromTheMarkupAndTheHeader)
{
    // Each formatted group holds one capital letter that occurs nowhere else in the body, which
    // lets find pick the group by that letter. Font sizes are in half points: \fs32 gives the 16
    // points expected for M.
    const PreviewPage page = preview(R"(plain {\b B} {\i I} {\ul U} {\strike S} {\scaps C} {\cf9 R} {\f3\fs32 M})");
    const QTextDocument& doc = *page.page;
    const Found plain = find(doc, "plain");
    EXPECT_EQ(plain.format.fontFamilies().toStringList().value(0), "Helvitica") << "the topic file's start font";
    EXPECT_EQ(plain.format.fontPointSize(), 10.0);
    EXPECT_EQ(plain.format.foreground().color(), QColor(Qt::black));
    EXPECT_EQ(find(doc, "B").format.fontWeight(), QFont::Bold);
    EXPECT_TRUE(find(doc, "I").format.fontItalic());
    EXPECT_TRUE(find(doc, "U").format.fontUnderline());
    EXPECT_TRUE(find(doc, "S").format.fontStrikeOut());
    EXPECT_EQ(find(doc, "C").format.fontCapitalization(), QFont::SmallCaps);
    EXPECT_EQ(find(doc, "R").format.foreground().color(), QColor(255, 0, 0));
    const Found m = find(doc, "M");
    EXPECT_EQ(m.format.fontFamilies().toStringList().value(0), "Courier");
    EXPECT_EQ(m.format.fontPointSize(), 16.0);
    EXPECT_EQ(m.format.fontWeight(), QFont::Normal) << "the bold group ended";
}

TEST(PreviewDocument, ParagraphsKeepAlignmentIndentsTabsAndLists)
{
    // Each ~ ends a paragraph and each \pard resets the paragraph format, so no setting leaks into
    // the next case.
    const PreviewPage page =
        preview(R"(\pard\qc middle~\pard\qr right~\pard\qj both~\pard\li720\ri360\fi-360\sb120 indented~)"
                R"(\pard\tx1440\tqr\tx2880 a\tab b~\pard \S3 point~\pard \S5 1.\tab step)");
    const QTextDocument& doc = *page.page;
    EXPECT_EQ(find(doc, "middle").block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(find(doc, "right").block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(find(doc, "both").block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    const QTextBlockFormat indented = find(doc, "indented").block.blockFormat();
    EXPECT_EQ(indented.leftMargin(), 48.0); // 720 twips at 96 dots an inch
    // The same scale holds for all these measures: 1440 twips are 96 dots, so divide by 15. 360
    // gives 24, -360 gives -24 and 120 gives 8.
    EXPECT_EQ(indented.rightMargin(), 24.0);
    EXPECT_EQ(indented.textIndent(), -24.0);
    EXPECT_EQ(indented.topMargin(), 8.0);
    // "a" first occurs in the tab paragraph; none of the four before it contains the letter. \tqr
    // applies to the next \tx only, so the stop at 1440 twips, 96 dots, stays a left one and the
    // second is a right one.
    const QList<QTextOption::Tab> tabs = find(doc, "a").block.blockFormat().tabPositions();
    ASSERT_EQ(tabs.size(), 2);
    EXPECT_EQ(tabs[0].position, 96.0);
    EXPECT_EQ(tabs[0].type, QTextOption::LeftTab);
    EXPECT_EQ(tabs[1].type, QTextOption::RightTab);

    const QTextBlock bullet = find(doc, "point").block;
    EXPECT_TRUE(bullet.text().startsWith(QString(QChar(0x2022)) + "\t")) << bullet.text().toStdString();
    // The left margin and the negative first line indent cancel out: the bullet stands at 24 - 24
    // = 0 and the tab after it carries the text to 24.
    EXPECT_EQ(bullet.blockFormat().leftMargin(), 24.0);
    EXPECT_EQ(bullet.blockFormat().textIndent(), -24.0);
    const QTextBlock number = find(doc, "step").block;
    // The body has no tab before "1."; the list style brings it. The tab after the number is the
    // author's own \tab.
    EXPECT_EQ(number.text(), "\t 1.\tstep");
    EXPECT_EQ(number.blockFormat().leftMargin(), 32.0);
}

TEST(PreviewDocument, TablesAndBordersStandInTheirCells)
{
    // Only the first row has a \trowd. The second must take over its cell edges and land in the
    // same table, hence two rows and not two tables.
    const PreviewPage page = preview(R"(before~\trowd\cellx1440\cellx4320\intbl A1\cell B1\cell\row)"
                                     R"(\intbl A2\cell B2\cell\row\pard after~\pard\box boxed~\pard\brdrb under)");
    const QTextDocument& doc = *page.page;
    // QTextCursor wants a document it may change. This one only moves and reads, so the cast does
    // not alter the page.
    QTextCursor cursor(const_cast<QTextDocument*>(&doc));
    cursor.setPosition(find(doc, "B2").block.position());
    const QTextTable* table = cursor.currentTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->columns(), 2);
    for (const auto& [row, column, text] : {std::tuple{0, 0, "A1"}, {0, 1, "B1"}, {1, 0, "A2"}, {1, 1, "B2"}}) {
        QTextCursor inCell = table->cellAt(row, column).firstCursorPosition();
        // The selection runs to the end of the cell's first block, so this compares the whole cell
        // only while a cell holds one paragraph.
        inCell.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        EXPECT_EQ(inCell.selectedText(), text) << row << "," << column;
    }
    const QList<QTextLength> widths = table->format().columnWidthConstraints();
    ASSERT_EQ(widths.size(), 2);
    // \cellx gives right edges, not widths. The first column is 1440 twips or 96 dots wide, the
    // second 4320 - 1440 = 2880 twips or 192.
    EXPECT_EQ(widths[0].rawValue(), 96.0);
    EXPECT_EQ(widths[1].rawValue(), 192.0);

    for (const char* outside : {"before", "after"}) {
        cursor.setPosition(find(doc, outside).block.position());
        EXPECT_EQ(cursor.currentTable(), nullptr) << outside;
    }
    // A box draws all four sides, a bottom border only its own.
    for (const auto& [text, top, bottom] : {std::tuple{"boxed", 1.0, 1.0}, {"under", 0.0, 1.0}}) {
        cursor.setPosition(find(doc, text).block.position());
        // A paragraph with borders stands in a table of its own, and the borders are read from the
        // format of its first cell.
        const QTextTable* box = cursor.currentTable();
        ASSERT_NE(box, nullptr) << text;
        const QTextTableCellFormat cell = box->cellAt(0, 0).format().toTableCellFormat();
        EXPECT_EQ(cell.topBorder(), top) << text;
        EXPECT_EQ(cell.bottomBorder(), bottom) << text;
    }
}

// Cells past the table's rows and columns, and more columns than a page can show, stay in the one table.
TEST(PreviewDocument, ATableBeyondItsOwnOrAnyLimitsStaysOneTable)
{
    // The row declares 100 cells, each 100 twips wide, and fills them with c0 to c99. The row
    // after it has one cell, no \trowd and no closing \row, so it tests both limits at once.
    std::string body = "\\trowd";
    for (int i = 1; i <= 100; ++i)
        body += "\\cellx" + std::to_string(i * 100);
    body += "\\intbl ";
    for (int i = 0; i < 100; ++i)
        body += "c" + std::to_string(i) + "\\cell ";
    body += "\\row\\intbl late\\cell\\pard after";
    const PreviewPage page = preview(body);
    QTextCursor cursor(page.page.get());
    cursor.setPosition(find(*page.page, "c99").block.position());
    const QTextTable* table = cursor.currentTable();
    ASSERT_NE(table, nullptr);
    // 64 is the most columns a table gets. The text of the cells beyond must still stand inside
    // the table, which the search for c99 has just shown.
    EXPECT_EQ(table->columns(), 64);
    cursor.setPosition(find(*page.page, "late").block.position());
    // Comparing pointers is enough: the document has one QTextTable object for each table, so an
    // equal pointer means that "late" did not start a second one.
    EXPECT_EQ(cursor.currentTable(), table);
    cursor.setPosition(find(*page.page, "after").block.position());
    EXPECT_EQ(cursor.currentTable(), nullptr);
}

TEST(PreviewDocument, HotspotsAreGreenAndOnlyJumpsAndPopupsHereAnswer)
{
    // The hidden text after each hotspot is its target. A leading % keeps the normal text colour
    // and a leading * also drops the underline, and neither sign is part of the target. A macro,
    // with !, and a topic in another file, with @, look like jumps but get no anchor.
    const PreviewPage page = preview(R"({\uldb Jump}{\v Target} {\ul Pop}{\v Defn} {\uldb Mac}{\v !Exit()} )"
                                     R"({\uldb Far}{\v Index@other.hlp} {\uldb Plain}{\v %Quiet} {\uldb Bare}{\v *Flat})");
    const QTextDocument& doc = *page.page;
    struct Row {
        const char* text;
        bool green;
        QTextCharFormat::UnderlineStyle underline;
        bool answers;
        PreviewLink::Kind kind;
        const char* target;
    };
    // For Mac and Far the loop stops before it reads kind and target, so those two values mean
    // nothing there.
    const Row rows[] = {
        {"Jump", true, QTextCharFormat::SingleUnderline, true, PreviewLink::Jump, "Target"},
        {"Pop", true, QTextCharFormat::DotLine, true, PreviewLink::Popup, "Defn"},
        {"Mac", true, QTextCharFormat::SingleUnderline, false, PreviewLink::Jump, ""},
        {"Far", true, QTextCharFormat::SingleUnderline, false, PreviewLink::Jump, ""},
        {"Plain", false, QTextCharFormat::SingleUnderline, true, PreviewLink::Jump, "Quiet"},
        {"Bare", true, QTextCharFormat::NoUnderline, true, PreviewLink::Jump, "Flat"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const Found f = find(doc, row.text);
        ASSERT_TRUE(f.found);
        EXPECT_EQ(f.format.foreground().color() == green, row.green);
        EXPECT_EQ(f.format.underlineStyle(), row.underline);
        EXPECT_EQ(f.format.isAnchor(), row.answers);
        if (!row.answers)
            continue;
        const PreviewLink* link = linkOfAnchor(page, f.format.anchorHref());
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->kind, row.kind);
        EXPECT_EQ(link->target, row.target);
    }
    // An anchor that is not one of the page's own links must give null and not some other link:
    // first a number past the end, then an ordinary web address.
    EXPECT_EQ(linkOfAnchor(page, "link:99"), nullptr);
    EXPECT_EQ(linkOfAnchor(page, "http://example.org/"), nullptr);
}

TEST(PreviewDocument, TheHeadingStandsInTheBandUnlessTheTopicIsAPopup)
{
    const PreviewPage topic = buildPreview({"My {\\i Title}", false, R"(\keepn Also fixed~\pard Scrolls)"}, header(), {});
    ASSERT_NE(topic.band, nullptr);
    // "My " and "Title" are separate fragments because only the second is italic, so each is
    // looked up by itself.
    const Found title = find(*topic.band, "My ");
    EXPECT_EQ(title.format.fontWeight(), QFont::Bold);
    EXPECT_EQ(title.format.fontPointSize(), 12.0);
    EXPECT_EQ(title.format.foreground().color(), QColor(0, 0, 255));
    EXPECT_TRUE(find(*topic.band, "Title").format.fontItalic());
    EXPECT_TRUE(find(*topic.band, "Also fixed").found) << "the leading \\keepn paragraph is not scrolled";
    EXPECT_FALSE(find(*topic.page, "Also fixed").found);
    EXPECT_TRUE(find(*topic.page, "Scrolls").found);

    // The same body as a popup has no band at all, so its \keepn paragraph must turn up in the
    // page instead of getting lost.
    const PreviewPage popup = buildPreview({"My Title", true, R"(\keepn Also fixed~\pard Scrolls)"}, header(), {});
    EXPECT_EQ(popup.band, nullptr);
    EXPECT_TRUE(find(*popup.page, "Also fixed").found);
}

TEST(PreviewDocument, PicturesAreFoundInTheFoldersInOrderAndShown)
{
    QTemporaryDir topicFolder, pictureFolder;
    const std::string bmp = makeBmp(4, 3, 24, {}, [](int x, int) { return x ? 0xFF0000u : 0x00FF00u; });
    // The ASSERT leaves only this lambda. A file that cannot be written is reported, but the test
    // goes on.
    auto write = [](const QString& file, const std::string& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), qint64(bytes.size()));
    };
    // The file is in the second folder and in another letter case than the body's logo.bmp, so
    // finding it takes both the walk through the folders and a comparison without regard to case.
    write(pictureFolder.filePath("Logo.BMP"), bmp);
    write(topicFolder.filePath("damaged.bmp"), "BM no picture");
    // The hotspot picture is made from the same bitmap: reading it yields the bytes that are
    // stored as hot.shg.
    const hlp::PictureRead shg = hlp::readPictureFile(bmp);
    ASSERT_TRUE(shg.picture);
    write(topicFolder.filePath("hot.shg"), shg.picture->bytes);

    const PreviewPage page =
        preview(R"(a \{bmc logo.bmp\} b \{bml hot.shg\} c \{bmr damaged.bmp\} d \{bmc gone.bmp\})",
                {topicFolder.path(), pictureFolder.path()});
    EXPECT_EQ(imageCount(*page.page), 2) << "the bitmap in another letter case, and the hotspot picture";
    EXPECT_TRUE(page.page->toPlainText().contains("{bmr damaged.bmp}"));
    EXPECT_TRUE(page.page->toPlainText().contains("{bmc gone.bmp}"));
    // Pictures that cannot be shown leave their reference in the text and add one finding each, in
    // body order. Columns count from 1 in the body as typed, backslashes included: 61 characters
    // stand before the last reference, so it starts at column 62.
    ASSERT_EQ(page.findings.size(), 2);
    EXPECT_TRUE(page.findings[0].contains("damaged.bmp")) << page.findings[0].toStdString();
    EXPECT_TRUE(page.findings[1].startsWith("Line 1, column 62: ")) << page.findings[1].toStdString();
}

// A hotspot picture's bitmap, stored as it stands and LZ77-packed, comes out pixel for pixel.
TEST(PreviewPictures, AHotspotPictureShowsTheBitmapItCarries)
{
    // Stripes repeat every three pixels and pack well, while noise hardly repeats. The two
    // patterns are there to cover both ways of storing the bitmap.
    const PixelAt stripes = [](int x, int y) { return (x + y) % 3 ? 0x0000FFu : 0xFFFF00u; };
    const PixelAt noise = [](int x, int y) { return std::uint32_t((x * 7919 + y * 104729) * 2654435761u) & 0xFFFFFF; };
    for (const auto& [name, pixel, width] : {std::tuple{"packed", stripes, 64}, {"as it stands", noise, 5}}) {
        SCOPED_TRACE(name);
        const std::string bmp = makeBmp(width, 9, 24, {}, pixel);
        const hlp::PictureRead read = hlp::readPictureFile(bmp);
        ASSERT_TRUE(read.picture);
        const QImage shown = hotspotPictureImage(read.picture->bytes);
        QImage expected;
        // Qt's own BMP reader supplies the expected image from the same bytes. Both sides are
        // converted to one pixel format before comparing, so only differences in the pixels count.
        ASSERT_TRUE(expected.loadFromData(reinterpret_cast<const uchar*>(bmp.data()), int(bmp.size()), "BMP"));
        ASSERT_EQ(shown.size(), expected.size());
        EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32));
    }
    const std::string shg = makeShg(3, 2, [](int, int) { return 0x112233u; }, {});
    EXPECT_EQ(hotspotPictureImage(shg).pixel(0, 0), qRgb(0x11, 0x22, 0x33));
    // The last sample needs its length given: it contains a zero byte, at which a string built
    // from the bare literal would end. Whatever the damage, the answer is a null image.
    for (const std::string& damaged : {std::string("lp"), shg.substr(0, 20), std::string("\x6C\x50\x01\x00\xFF\xFF\xFF\x7F", 8)})
        EXPECT_TRUE(hotspotPictureImage(damaged).isNull());
}

TEST(PreviewDocument, ABodyTheReaderCannotFullyReadShowsWhatItCanWithTheFindings)
{
    const PreviewPage page = preview(R"(\pard Good~more \expnd2 text {\b still open)");
    EXPECT_TRUE(find(*page.page, "Good").found);
    EXPECT_TRUE(find(*page.page, "still open").found);
    EXPECT_EQ(page.findings,
              QStringList({"Line 2, column 6: unknown control word \"\\expnd\" skipped",
                           "Line 2, column 19: The braces of the body do not balance: a \"{\" is never closed"}));
}

class PreviewWindow : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // A link finds its topic by the second field, as Defn shows. The fourth field is the
        // browse sequence, and Definition has none, which makes it a topic without a band.
        load({{"Home", "Home", "", "gen", "Home", R"(\pard Go {\uldb there}{\v Other} or {\ul see}{\v Defn}.)"},
              {"Other", "Other", "", "gen", "Other", R"(\pard The other topic.)"},
              {"Definition", "Defn", "", "", "Definition", R"(\pard A {\b popup} definition.)"}});
        // Home is selected last, so every test starts with its body in the editor and node 0 as
        // the selection that a jump must change.
        window->topicCommands().selectNode(window->tree().root().children[0].get());
    }

    QTextBrowser* page() const { return window->Preview->page(); }

    // A real click on the text `text` of the preview's page.
    void click(QTextBrowser* view, const QString& text)
    {
        const qsizetype at = view->document()->toPlainText().indexOf(text);
        ASSERT_GE(at, 0) << text.toStdString();
        QTextCursor cursor(view->document());
        // One position past the start puts the cursor between the first two letters, so the click
        // lands inside the hotspot and not on its edge. cursorRect is in viewport coordinates,
        // hence the click goes to the viewport.
        cursor.setPosition(int(at) + 1);
        const QPoint point = view->cursorRect(cursor).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
    }
};

TEST_F(PreviewWindow, F9ShowsThePaneBesideTheEditorAndHidesItAgain)
{
    EXPECT_FALSE(window->Preview->isVisible());
    QTest::keyClick(window->Editor, Qt::Key_F9);
    ASSERT_TRUE(window->Preview->isVisible());
    EXPECT_TRUE(window->action("Preview1")->isChecked());
    EXPECT_EQ(window->Splitter2->widget(0), window->Editor);
    EXPECT_EQ(window->Splitter2->widget(1), window->Preview);
    EXPECT_TRUE(page()->toPlainText().contains("Go there or see."));
    EXPECT_EQ(window->Preview->band()->toPlainText(), "Home ") << "the blank the heading ends in";
    QTest::keyClick(window->Editor, Qt::Key_F9);
    EXPECT_FALSE(window->Preview->isVisible());
}

TEST_F(PreviewWindow, AJumpSelectsItsTargetAndAPopupShowsItsTopicInAFrame)
{
    trigger("Preview1");
    click(page(), "see");
    ASSERT_TRUE(window->Preview->popupFrame()->isVisible());
    EXPECT_EQ(window->Preview->popupText()->toPlainText(), "A popup definition.");
    EXPECT_EQ(window->topicCommands().selectedNode(), window->tree().root().children[0].get()) << "no jump";
    window->Preview->popupFrame()->hide();

    click(page(), "there");
    EXPECT_EQ(window->topicCommands().selectedNode(), window->tree().root().children[1].get());
    EXPECT_EQ(window->TopicTitle->text(), "Other");
    // The selection changes at once, but the page is rebuilt a little later, so its text has to be
    // waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page()->toPlainText() == "The other topic."; }, 1000));
}

TEST_F(PreviewWindow, ThePreviewFollowsTypingAfterAPauseWithoutACommit)
{
    trigger("Preview1");
    window->Editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(window->Editor, " {\\b Typed}");
    // Checked straight after the last key, before the pause has passed. Moving this below the wait
    // would make it fail.
    EXPECT_FALSE(page()->toPlainText().contains("Typed")) << "not while the author types";
    ASSERT_TRUE(QTest::qWaitFor([&] { return page()->toPlainText().contains("Typed"); }, 1000));
    EXPECT_EQ(find(*page()->document(), "Typed").format.fontWeight(), QFont::Bold);
    // The preview reads the editor's text, so the stored body must still be the one loaded in
    // SetUp.
    EXPECT_EQ(stored(0).body, R"(\pard Go {\uldb there}{\v Other} or {\ul see}{\v Defn}.)") << "nothing committed";

    // The heading follows the title box, and a topic without a browse sequence has no band.
    QTest::keyClicks(window->TopicTitle, " page");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Preview->band()->toPlainText() == "Home page "; }, 1000));
    window->Browse->clear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Preview->band()->isHidden(); }, 1000));
}

TEST_F(PreviewWindow, ThePanesWidthAndWhetherItShowsSurviveARestart)
{
    trigger("Preview1");
    const QList<int> sizes = window->Splitter2->sizes();
    const int width = sizes.at(1) + 40;
    // The 40 dots given to the pane are taken from the editor. The total stays the same, so the
    // splitter can apply both sizes exactly.
    window->Splitter2->setSizes({sizes.at(0) - 40, width});
    ASSERT_EQ(window->Splitter2->sizes().at(1), width);
    // The answer must be queued before close, which asks about the unsaved topics.
    dialogs.answer(Answer::No); // the topics put in are not saved
    EXPECT_TRUE(window->close());
    const OwnSettings settings(configDir.path() + "/");
    EXPECT_EQ(settings.number("Window", "PreviewWidth", 0), width);
    EXPECT_EQ(settings.number("Window", "Preview", 0), 1);

    restart();
    EXPECT_TRUE(window->Preview->isVisible());
    EXPECT_TRUE(window->action("Preview1")->isChecked());
    EXPECT_EQ(window->Preview->width(), width);

    // The second half hides the pane and restarts, so the width has to survive a session that
    // ended with the pane hidden, when the splitter reports no width for it.
    trigger("Preview1");
    restart();
    EXPECT_FALSE(window->Preview->isVisible());
    trigger("Preview1");
    EXPECT_EQ(window->Preview->width(), width) << "shown again at the width it had";
}

TEST_F(PreviewWindow, PictureFoldersAreKeptAndSearchedAfterTheTopicFilesFolder)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("art"));
    writeFile(path("art/logo.bmp"),
              QByteArray::fromStdString(makeBmp(2, 2, 24, {}, [](int, int) { return 0x808080u; })));
    // The input has blanks around a path, an empty entry and art twice. Trimming and dropping the
    // empty and repeated entries leaves two folders. "more" is never created and is still kept, so
    // the list does not depend on what exists on disk.
    dialogs.answerInput(" " + path("art") + " ; ;" + path("more") + ";" + path("art"));
    trigger("PictureFolders1");
    EXPECT_EQ(window->previewCommands().pictureFolders(), QStringList({path("art"), path("more")}));
    restart();
    EXPECT_EQ(window->previewCommands().pictureFolders(), QStringList({path("art"), path("more")}));

    trigger("Preview1");
    window->Editor->setPlainText("\\{bmc logo.bmp\\}");
    // refresh rebuilds the page at once, so the checks need not wait for the typing pause.
    window->Preview->refresh();
    EXPECT_EQ(imageCount(*page()->document()), 1);
    EXPECT_TRUE(window->Preview->findings()->isHidden());

    // An empty input clears the list. No refresh is called here: the command itself has to rebuild
    // the page, which then has lost its picture and shows a finding.
    dialogs.answerInput("");
    trigger("PictureFolders1");
    EXPECT_EQ(window->previewCommands().pictureFolders(), QStringList());
    EXPECT_EQ(imageCount(*page()->document()), 0);
    EXPECT_TRUE(window->Preview->findings()->isVisible());
}
