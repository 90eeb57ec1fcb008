/*
 * Draws the program's small pictures in code and hands them out by index. A table pairs each index
 * with a paint function and, for some, the name of a desktop theme icon. The first request for an
 * index in range walks the whole table once, prefers a theme icon that passes the size checks,
 * renders the others at 16 and 32 pixels, and keeps the results for later calls. The program's own
 * icon bypasses that store and calls two of the paint functions directly. Paint functions get a
 * painter already scaled to the 16 x 16 grid and leave their pen and brush set in it, so each sets
 * what it needs.
 */
#include "platform/pictures.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>

#include <array>

namespace kavrin {

namespace {

// Every picture is drawn on a 16 x 16 grid. Lines lie on pixel centres (x.5) and filled bars on whole
// pixels, so that the 16-pixel copy stays crisp and the 32-pixel copy is the same drawing scaled by two.
using Paint = void (*)(QPainter&);

const QColor ink(0x2b, 0x2b, 0x2b);
const QColor blue(0x2a, 0x62, 0xc9);

void bar(QPainter& p, qreal x, qreal y, qreal w, qreal h, const QColor& c)
{
    // fillRect uses neither the painter's pen nor its brush, so bars can be mixed with outlined
    // shapes without setting either again.
    p.fillRect(QRectF(x, y, w, h), c);
}

// A text drawn as a path, centred on (cx, cy) by its outline rather than by font metrics, which differ
// from one font to the next.
// The italic letter is a serif one: a sans-serif "I" slanted is just a stroke.
void glyph(QPainter& p, const QString& text, int pixelSize, bool italic, qreal cx, qreal cy, const QColor& c)
{
    QFont font;
    if (italic) {
        font.setFamilies({"DejaVu Serif", "Times New Roman", "Liberation Serif"});
        font.setStyleHint(QFont::Serif);
    } else {
        font.setFamilies({"DejaVu Sans", "Arial", "Helvetica", "Liberation Sans"});
        font.setStyleHint(QFont::SansSerif);
    }
    // The size is in grid units, because the path is scaled with the painter: 15 here becomes 30
    // pixels in the 32-pixel copy.
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Black);
    font.setItalic(italic);
    QPainterPath path;
    // The text starts with its baseline at the origin, so most of the outline has negative y until
    // it is moved.
    path.addText(0, 0, font, text);
    const QRectF box = path.boundingRect();
    // Moves the centre of the outline to (cx, cy). A box from (1, -11) to (11, 0) has its centre
    // at (6, -5.5), so for the target (8, 8) it moves by (2, 13.5).
    path.translate(cx - box.center().x(), cy - box.center().y());
    p.fillPath(path, c);
}

// --- the tree: a page with a folded corner, in four colourings -----------------------------------------

struct PageLook {
    // The page functions below fill these by position, so a change of order here changes their
    // colours without a compile error.
    QColor paper, edge, fold, lines;
};

void page(QPainter& p, const PageLook& look)
{
    QPainterPath sheet;
    sheet.moveTo(2.5, 0.5);
    sheet.lineTo(10.5, 0.5);
    sheet.lineTo(13.5, 3.5);
    sheet.lineTo(13.5, 15.5);
    sheet.lineTo(2.5, 15.5);
    sheet.closeSubpath();
    // A pen one unit wide covers half a unit on both sides of its line: the left edge at 2.5 fills
    // exactly the column from 2 to 3.
    p.setPen(QPen(look.edge, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(look.paper);
    p.drawPath(sheet);

    // The slanted side of this triangle runs along the cut corner of the sheet, from (10.5, 0.5)
    // to (13.5, 3.5). It is drawn after the sheet and with the same pen, so the two outlines meet.
    QPainterPath fold;
    fold.moveTo(10.5, 0.5);
    fold.lineTo(10.5, 3.5);
    fold.lineTo(13.5, 3.5);
    fold.closeSubpath();
    p.setBrush(look.fold);
    p.drawPath(fold);

    // The first text line ends at x = 9, clear of the fold, whose outline begins at 10. The longer
    // ones below it end at 12, just short of the right edge.
    bar(p, 4, 3, 5, 1, look.lines);
    for (int y : {6, 8, 10})
        bar(p, 4, y, 8, 1, look.lines);
    bar(p, 4, 12, 6, 1, look.lines);
}

void topicPage(QPainter& p)
{
    page(p, {QColor(0xff, 0xff, 0xff), QColor(0x5a, 0x6b, 0x80), QColor(0xd8, 0xe0, 0xea), blue});
}

void topicPageSelected(QPainter& p)
{
    page(p, {QColor(0x1d, 0x4f, 0xb8), QColor(0x0a, 0x24, 0x5e), QColor(0x9d, 0xba, 0xee), Qt::white});
}

void popupPage(QPainter& p)
{
    page(p, {QColor(0xff, 0xf0, 0x9a), QColor(0x9c, 0x78, 0x10), QColor(0xe8, 0xcc, 0x55), QColor(0x96, 0x70, 0x00)});
}

void popupPageSelected(QPainter& p)
{
    page(p, {QColor(0xe0, 0x84, 0x00), QColor(0x66, 0x3a, 0x00), QColor(0xff, 0xd0, 0x78), Qt::white});
}

// --- file commands ---------------------------------------------------------------------------------------

void folder(QPainter& p)
{
    const QColor edge(0x8a, 0x61, 0x16);
    p.setPen(QPen(edge, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));

    QPainterPath back;
    back.moveTo(0.5, 2.5);
    back.lineTo(5.5, 2.5);
    back.lineTo(7.0, 4.5);
    back.lineTo(13.5, 4.5);
    back.lineTo(13.5, 13.5);
    back.lineTo(0.5, 13.5);
    back.closeSubpath();
    p.setBrush(QColor(0xd9, 0xa4, 0x41));
    p.drawPath(back);

    // The sheet of paper goes between the back and the front. It reaches down to 10.5, but the
    // front, drawn last, covers it from 7.5 on, so it seems to stick out of the folder.
    p.setPen(QPen(QColor(0x9a, 0xa3, 0xad), 1.0));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2.5, 5.5, 10, 5));

    QPainterPath front;
    front.moveTo(3.5, 7.5);
    front.lineTo(15.5, 7.5);
    front.lineTo(13.5, 13.5);
    front.lineTo(0.5, 13.5);
    front.closeSubpath();
    // The sheet changed the pen, so the edge pen is set again for the front.
    p.setPen(QPen(edge, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(QColor(0xf7, 0xd2, 0x6e));
    p.drawPath(front);
}

void diskette(QPainter& p)
{
    const QColor body(0x3d, 0x6f, 0xc4);
    QPainterPath shape;
    shape.moveTo(1.5, 1.5);
    shape.lineTo(12.5, 1.5);
    shape.lineTo(14.5, 3.5);
    shape.lineTo(14.5, 14.5);
    shape.lineTo(1.5, 14.5);
    shape.closeSubpath();
    p.setPen(QPen(QColor(0x1c, 0x3a, 0x73), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(body);
    p.drawPath(shape);

    // The outline fills the row from 1 to 2, so the shutter begins at 2 and leaves it whole. The
    // label likewise ends at 14, where the bottom outline begins.
    bar(p, 4, 2, 7, 5, QColor(0xdf, 0xe4, 0xea)); // shutter
    // Painted in the body colour, so it looks like a hole through the shutter.
    bar(p, 8, 3, 2, 3, body);                    // its window
    bar(p, 3, 9, 10, 5, Qt::white);              // label
    bar(p, 4, 10, 8, 1, QColor(0x9a, 0xa6, 0xb5));
    bar(p, 4, 12, 8, 1, QColor(0x9a, 0xa6, 0xb5));
}

void closeMark(QPainter& p)
{
    p.setPen(QPen(QColor(0x9a, 0x2a, 0x20), 1.0));
    p.setBrush(QColor(0xd8, 0x48, 0x3c));
    // With half the pen width added, the disc reaches from 1 to 15 and leaves one unit free on all
    // sides.
    p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
    p.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
    p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
}

// --- character formatting --------------------------------------------------------------------------------

void bold(QPainter& p)
{
    glyph(p, "B", 15, false, 8, 8, ink);
}

void italic(QPainter& p)
{
    glyph(p, "I", 15, true, 8, 8, ink);
}

void underline(QPainter& p)
{
    // Smaller and higher than the other letters, to leave the two lowest rows, 14 and 15, to the
    // bar.
    glyph(p, "U", 13, false, 8, 6.5, ink);
    bar(p, 3, 14, 10, 2, blue);
}

// "{ }": an empty group, the author's frame for formatting of his own.
void braces(QPainter& p)
{
    QPainterPath left;
    left.moveTo(6.5, 1.5);
    left.cubicTo(5.0, 1.5, 4.5, 2.2, 4.5, 3.8);
    left.lineTo(4.5, 6.2);
    // This curve and the next meet at (2, 8) and form the point of the brace.
    left.cubicTo(4.5, 7.4, 3.8, 8.0, 2.0, 8.0);
    left.cubicTo(3.8, 8.0, 4.5, 8.6, 4.5, 9.8);
    left.lineTo(4.5, 12.2);
    left.cubicTo(4.5, 13.8, 5.0, 14.5, 6.5, 14.5);
    // Mirrors the left brace about x = 8, since x becomes 16 - x: the ends at 6.5 go to 9.5 and
    // the point at 2 goes to 14.
    const QPainterPath right = QTransform(-1, 0, 0, 1, 16, 0).map(left);
    // drawPath would fill even an open curve, as if its ends were joined, so the brush has to be
    // off.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x7a, 0x2f, 0x9e), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(left);
    p.drawPath(right);
}

// --- lists -----------------------------------------------------------------------------------------------

void bullets(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(blue);
    for (int y : {2, 7, 12}) {
        // The bar covers y to y + 2, so y + 1 is its middle and the dot sits level with it.
        p.drawEllipse(QPointF(3, y + 1), 2, 2);
        bar(p, 7, y, 8, 2, ink);
    }
}

// Digits of a 3 x 5 pixel font: sharper at this size than any scaled outline font.
void digit(QPainter& p, int value, int x, int y, const QColor& c)
{
    // One string for each pixel row, from the top down, where '1' paints a cell. The table holds 1
    // and 2 alone and is read at value - 1 without a check, so callers must pass one of these two.
    static const char* const rows[][5] = {
        {"010", "110", "010", "010", "111"},
        {"110", "001", "010", "100", "111"},
    };
    for (int r = 0; r < 5; ++r)
        for (int col = 0; col < 3; ++col)
            if (rows[value - 1][r][col] == '1')
                bar(p, x + col, y + r, 1, 1, c);
}

// Two items only: three digits five pixels high leave no gap between them.
void numbers(QPainter& p)
{
    for (int i = 0; i < 2; ++i) {
        // Gives 2 and 9, so the digits fill rows 2 to 6 and 9 to 13. A third item at this step
        // would start at 16, outside the grid.
        const int top = 2 + 7 * i;
        digit(p, i + 1, 1, top, blue);
        bar(p, 6, top + 1, 9, 2, ink);
        bar(p, 6, top + 4, 6, 1, ink);
    }
}

// --- paragraph alignment ---------------------------------------------------------------------------------

enum class Align { Left, Center, Right, Justify };

void alignment(QPainter& p, Align align)
{
    const int rows[] = {2, 5, 8, 11, 14};
    for (int i = 0; i < 5; ++i) {
        const bool last = i == 4;
        // Justified text is full width except for its last line; the other alignments alternate
        // long and short lines, with rows 1 and 3 short, so that the ragged side shows.
        const bool shortLine = align == Align::Justify ? last : i % 2 == 1;
        const int w = shortLine ? 8 : 14;
        int x = 1;
        // The text area runs from 1 to 15. A short line of 8 starts at 1, at (16 - 8) / 2 = 4 or
        // at 15 - 8 = 7, while a full line of 14 starts at 1 in all cases.
        if (align == Align::Center)
            x = (16 - w) / 2;
        else if (align == Align::Right)
            x = 15 - w;
        bar(p, x, rows[i], w, 1, ink);
    }
}

void alignLeft(QPainter& p) { alignment(p, Align::Left); }
void alignCenter(QPainter& p) { alignment(p, Align::Center); }
void alignRight(QPainter& p) { alignment(p, Align::Right); }
void alignJustify(QPainter& p) { alignment(p, Align::Justify); }

// --- borders: a dotted cell grid with the bordered sides drawn solid -------------------------------------

enum Side { Top = 1, Bottom = 2, Left = 4, Right = 8 };

void borders(QPainter& p, int sides)
{
    const QColor dots(0x9a, 0x9a, 0x9a);
    for (int i = 1; i <= 15; i += 2) {
        for (int line : {1, 8, 15}) {
            bar(p, i, line, 1, 1, dots);
            bar(p, line, i, 1, 1, dots);
        }
    }
    if (sides & Top)
        bar(p, 1, 1, 15, 2, ink);
    if (sides & Bottom)
        bar(p, 1, 14, 15, 2, ink);
    if (sides & Left)
        bar(p, 1, 1, 2, 15, ink);
    if (sides & Right)
        bar(p, 14, 1, 2, 15, ink);
}

void borderBottom(QPainter& p) { borders(p, Bottom); }
void borderLeft(QPainter& p) { borders(p, Left); }
void borderRight(QPainter& p) { borders(p, Right); }
void borderTop(QPainter& p) { borders(p, Top); }
void box(QPainter& p) { borders(p, Top | Bottom | Left | Right); }

// --- help ------------------------------------------------------------------------------------------------

void helpBook(QPainter& p)
{
    // The page edges show below and right of the cover.
    p.setPen(QPen(QColor(0x8a, 0x93, 0x9e), 1.0));
    p.setBrush(Qt::white);
    // The same size as the cover but two units further right and down, which is the part that
    // stays visible once the cover is drawn over it.
    p.drawRect(QRectF(3.5, 2.5, 11, 13));

    p.setPen(QPen(QColor(0x14, 0x33, 0x6e), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(QColor(0x2f, 0x63, 0xb8));
    p.drawRect(QRectF(1.5, 0.5, 11, 13));
    bar(p, 2, 1, 2, 13, QColor(0x1e, 0x45, 0x90)); // spine
    // The free part of the cover lies between the spine, ending at 4, and the right outline,
    // beginning at 12, so its middle is at 8.
    glyph(p, "?", 11, false, 8, 7, Qt::white);
}

// --- pictures --------------------------------------------------------------------------------------------

void landscape(QPainter& p, const QRectF& frame)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xbf, 0xe3, 0xff));
    p.drawRect(frame);

    // The clip keeps the sun and the hills inside the frame. It must be gone before the frame is
    // outlined, or the outer half of the line would be cut off.
    p.save();
    p.setClipRect(frame);
    const qreal w = frame.width();
    const qreal h = frame.height();
    // Turns fractions of the frame into grid points, so one drawing fits frames of different
    // sizes. In the frame (0.5, 2.5, 15, 11) the sun's centre (0.74, 0.28) becomes (11.6, 5.58).
    const auto at = [&](qreal fx, qreal fy) { return QPointF(frame.left() + fx * w, frame.top() + fy * h); };
    p.setBrush(QColor(0xff, 0xc8, 0x2e));
    // Both radii come from the height, so the sun stays round when the frame is wider than high.
    p.drawEllipse(at(0.74, 0.28), 0.12 * h, 0.12 * h);
    QPolygonF hills;
    hills << at(0, 1.0) << at(0, 0.85) << at(0.32, 0.38) << at(0.58, 0.74) << at(0.72, 0.56) << at(1, 0.9)
          << at(1, 1.0);
    p.setBrush(QColor(0x3b, 0x9a, 0x3f));
    p.drawPolygon(hills);
    p.restore();

    p.setPen(QPen(QColor(0x4a, 0x55, 0x62), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // restore() brought back the sky brush along with the old clip; without this line the frame
    // would be filled with sky over the finished picture.
    p.setBrush(Qt::NoBrush);
    p.drawRect(frame);
}

void bitmap(QPainter& p)
{
    landscape(p, QRectF(0.5, 2.5, 15, 11));
}

// A picture with the mouse pointer that clicks its hotspot.
void hotspotBitmap(QPainter& p)
{
    // Smaller than the plain bitmap and moved to the top left, to make room for the pointer.
    landscape(p, QRectF(0.5, 0.5, 13, 10));

    QPolygonF arrow;
    arrow << QPointF(0, 0) << QPointF(0, 9.5) << QPointF(2.3, 7.4) << QPointF(3.8, 10.6) << QPointF(5.2, 9.9)
          << QPointF(3.8, 6.9) << QPointF(6.8, 6.9);
    // The points above have the tip of the pointer at the origin, so this puts the tip at (8.5,
    // 5), inside the picture, and the tail at y = 15.6, still on the grid.
    arrow.translate(8.5, 5.0);
    // The white outline sets the black pointer off from the picture behind it.
    p.setPen(QPen(Qt::white, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::black);
    p.drawPolygon(arrow);
}

// --- spares, shown nowhere -------------------------------------------------------------------------------

void jumpArrow(QPainter& p)
{
    QPolygonF arrow;
    arrow << QPointF(1.5, 6.5) << QPointF(8.5, 6.5) << QPointF(8.5, 2.5) << QPointF(14.5, 8.0)
          << QPointF(8.5, 13.5) << QPointF(8.5, 9.5) << QPointF(1.5, 9.5);
    p.setPen(QPen(QColor(0x1f, 0x6a, 0x1f), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(QColor(0x3a, 0x9d, 0x3a));
    p.drawPolygon(arrow);
}

void popupLink(QPainter& p)
{
    const QColor green(0x2e, 0x8b, 0x2e);
    // Two lines of text, each with a dotted underline: the bar at 3 fills rows 3 and 4, and its
    // dots lie in row 6.
    for (int y : {3, 9}) {
        bar(p, 1, y, 14, 2, green);
        for (int x = 1; x < 15; x += 2)
            bar(p, x, y + 3, 1, 1, green);
    }
}

// --- the list --------------------------------------------------------------------------------------------

struct Entry {
    const char* themeName; // a standard icon name, or null for a picture that must look the same everywhere
    Paint paint;
};

// The position in this table is the index callers pass, so rows must not be moved, and the
// constants in the header and the 19 in programIcon() must agree with it. Each row needs a paint
// function even when it has a theme name, as the fallback. With fewer rows than pictureCount the
// code still compiles, but the last ones have a null function.
const std::array<Entry, pictureCount> entries = {{
    {nullptr, topicPage},                   // 0 normal topic, field node
    {"document-open", folder},              // 1 Open
    {"document-save", diskette},            // 2 Save
    {"format-text-bold", bold},             // 3 Bold
    {"format-text-italic", italic},         // 4 Italic
    {"format-text-underline", underline},   // 5 Underline
    {"window-close", closeMark},            // 6 Close
    {"format-list-unordered", bullets},     // 7 Bullets
    {"format-list-ordered", numbers},       // 8 Numbers
    {nullptr, braces},                      // 9 Format
    {"format-justify-left", alignLeft},     // 10
    {"format-justify-center", alignCenter}, // 11
    {"format-justify-right", alignRight},   // 12
    {"format-justify-fill", alignJustify},  // 13
    {nullptr, borderBottom},                // 14
    {nullptr, borderLeft},                  // 15
    {nullptr, borderRight},                 // 16
    {nullptr, borderTop},                   // 17
    {nullptr, box},                         // 18
    {"help-contents", helpBook},            // 19 Help contents
    {"insert-image", bitmap},               // 20 Bitmap
    {nullptr, popupPage},                   // 21 popup topic
    {nullptr, popupPageSelected},           // 22 popup topic, selected
    {nullptr, topicPageSelected},           // 23 normal topic, selected
    {nullptr, hotspotBitmap},               // 24 hotspot bitmap
    {nullptr, jumpArrow},                   // 25
    {nullptr, popupLink},                   // 26
}};

const QSize pictureSize(16, 16);

QPixmap render(Paint paint, int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap has undefined contents, so it is cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Makes one grid unit size / 16 pixels: at 32 a bar from 4 to 9 covers pixels 8 to 18.
    p.scale(size / 16.0, size / 16.0);
    paint(p);
    return pixmap;
}

QIcon ownIcon(Paint paint)
{
    QIcon icon;
    icon.addPixmap(render(paint, 16));
    icon.addPixmap(render(paint, 32));
    return icon;
}

// The desktop's own picture, when its theme draws that name at 16 pixels. A theme that has it only far
// larger gives a blur when scaled down, and a form that cannot be drawn here gives nothing.
QIcon themedIcon(const char* name)
{
    // A null name skips the theme, and the empty icon returned here and below makes build() use
    // the program's own drawing.
    if (!name || !QIcon::hasThemeIcon(name))
        return {};
    QIcon icon = QIcon::fromTheme(name);
    // Both tests are needed: the first asks which sizes the theme lists, the second draws the icon
    // and measures the result, which is 0 x 0 when nothing could be drawn. The ratio 1.0 keeps a
    // high-density screen from changing the measured size.
    if (!icon.availableSizes().contains(pictureSize) || icon.pixmap(pictureSize, 1.0).size() != pictureSize)
        return {};
    return icon;
}

struct Pictures {
    // Both arrays use the index of the table, and each pixmap is made from the icon in the same
    // place.
    std::array<QIcon, pictureCount> icons;
    std::array<QPixmap, pictureCount> pixmaps;
};

Pictures build()
{
    Pictures pictures;
    for (int i = 0; i < pictureCount; ++i) {
        QIcon icon = themedIcon(entries[i].themeName);
        if (icon.isNull())
            icon = ownIcon(entries[i].paint);
        pictures.icons[i] = icon;
        // Taken from the icon chosen above, so the tree shows the same picture as the menus; the
        // ratio 1.0 gives 16 real pixels on any screen.
        pictures.pixmaps[i] = icon.pixmap(pictureSize, 1.0);
    }
    return pictures;
}

const Pictures& pictures()
{
    // A static inside the function is built at the first call and not at program load, when there
    // is no application object yet and pixmaps cannot be made.
    static const Pictures built = build();
    return built;
}

} // namespace

QIcon picture(int index)
{
    // The array does not check its index. Testing before pictures() also means that a wrong index
    // does not start the build.
    if (index < 0 || index >= pictureCount)
        return {};
    return pictures().icons[index];
}

QImage programIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    // Calls the paint function itself, so the desktop theme has no influence on the program's
    // icon.
    entries[pictureTopic].paint(p);
    // These steps work in grid units, on top of the scale above, and their order matters: a book
    // point x lands at 6.5 + 0.6 * x, so the cover's left edge goes from 1.5 to 7.4. With the
    // scale first, the shift would shrink to 3.9.
    p.translate(6.5, 6.5);
    p.scale(0.6, 0.6);
    entries[19].paint(p);
    return image;
}

QPixmap picturePixmap(int index)
{
    if (index < 0 || index >= pictureCount)
        return {};
    return pictures().pixmaps[index];
}

} // namespace kavrin
