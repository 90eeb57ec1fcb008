/*
 * Keeps the snippet list in memory, in the combo box and in the library file, and puts a chosen
 * snippet into the editor. Row i of the box stands for entries_[i], so loading, adding and
 * deleting change both in the same order; the drawing code and the commands index entries_ by the
 * box's row. Adding and deleting first check that the file may be rewritten, then change the list
 * and write the file out whole. Both the open list and the closed box draw names through
 * cboLibDrawItem, with colours set by prepare.
 */
#include "markup/snippet_library.h"

#include "markup/snippet_entries.h"
#include "platform/body_editor.h"
#include "platform/command_runner.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/qt_text.h"

#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>

namespace kavrin {

namespace {
const QColor maroon(128, 0, 0);
constexpr int itemHeight = 16;

// Sets the colours the way the list hands them to its draw handler: the list's own, or the highlight
// colours for the selected item.
void prepare(QPainter& painter, const QPalette& palette, bool selected)
{
    // The brush becomes the row's background, since cboLibDrawItem fills with the painter's
    // current brush, and the pen becomes the text colour. Both must be set before that call.
    painter.setBrush(selected ? palette.highlight() : QBrush(maroon));
    painter.setPen(selected ? palette.highlightedText().color() : QColor(Qt::white));
}

class LibraryItems : public QStyledItemDelegate {
public:
    LibraryItems(const SnippetLibrary& library, QObject* parent) : QStyledItemDelegate(parent), library_(library) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The view shares one painter between rows, so the font, brush and pen set here are put
        // back afterwards.
        painter->save();
        painter->setFont(option.font);
        prepare(*painter, option.palette, option.state & QStyle::State_Selected);
        library_.cboLibDrawItem(*painter, index.row(), option.rect);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The width still follows the text; the height is fixed, whatever the font.
        return {QStyledItemDelegate::sizeHint(option, index).width(), itemHeight};
    }

private:
    const SnippetLibrary& library_;
};
} // namespace

SnippetLibrary::SnippetLibrary(QComboBox& box, BodyEditor& editor, Dialogs& dialogs, QString configFolder,
                               const CommandRunner& runner)
    : QObject(&box), cboLib(box), editor_(editor), dialogs_(dialogs), configFolder_(std::move(configFolder))
{
    cboLib.setEditable(false);
    cboLib.setToolTip("Library");
    QFont font = cboLib.font();
    font.setBold(true);
    cboLib.setFont(font);
    QPalette palette = cboLib.palette();
    for (const auto role : {QPalette::Base, QPalette::Window, QPalette::Button})
        palette.setColor(role, maroon);
    for (const auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(role, Qt::white);
    cboLib.setPalette(palette);
    // setItemDelegate takes no ownership, so the box is made the delegate's parent and deletes it.
    cboLib.setItemDelegate(new LibraryItems(*this, &cboLib));
    cboLib.installEventFilter(this);
    // `activated` comes from the user's choice and not from setCurrentIndex, so load, Add1Click
    // and Delete2Click can move the selection without inserting a snippet. The lambda holds
    // `runner` by reference, so the runner must outlive this connection.
    connect(&cboLib, &QComboBox::activated, this, [this, &runner] { runner.run([this] { cboLibClick(); }); });
}

// Nothing is put between the two parts, so configFolder_ has to end with a path separator.
QString SnippetLibrary::fileName() const { return configFolder_ + libraryFileName; }

void SnippetLibrary::load()
{
    if (!QFileInfo::exists(fileName()))
        return;
    const std::string bytes = readWholeFile(fileName());
    // Noted from the raw bytes, before they are split, because checkRewritable relies on it later.
    fileHasNul_ = bytes.find('\0') != std::string::npos;
    entries_ = readLibrary(bytes);
    QStringList names;
    names.reserve(static_cast<qsizetype>(entries_.size()));
    for (const std::string& line : entries_)
        names << fromCp1252(entryName(line));
    cboLib.clear();
    cboLib.addItems(names);
    // addItems on an empty box chooses the first row; this undoes that.
    cboLib.setCurrentIndex(-1);
}

void SnippetLibrary::cboLibDrawItem(QPainter& canvas, int index, const QRect& rect) const
{
    canvas.fillRect(rect, canvas.brush());
    // The background is already filled here, so a closed box with nothing chosen (index -1) still
    // gets its colour.
    if (index < 0 || static_cast<std::size_t>(index) >= entries_.size())
        return;
    canvas.save();
    canvas.setClipRect(rect);
    canvas.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    fromCp1252(entryName(entries_[static_cast<std::size_t>(index)])));
    canvas.restore();
}

bool SnippetLibrary::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &cboLib && event->type() == QEvent::Paint) {
        // Returning true stops the box's own paint handler, which would otherwise draw over this
        // result.
        paintClosedList();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void SnippetLibrary::paintClosedList()
{
    QStylePainter painter(&cboLib);
    QStyleOptionComboBox option;
    // initFrom fills in just the general widget state such as rectangle, palette and focus; the
    // combo box fields have to be set by hand.
    option.initFrom(&cboLib);
    option.editable = false;
    option.frame = true;
    option.subControls = QStyle::SC_All;
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = cboLib.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxEditField, &cboLib);
    prepare(painter, cboLib.palette(), cboLib.hasFocus());
    cboLibDrawItem(painter, cboLib.currentIndex(), field);
}

void SnippetLibrary::cboLibClick()
{
    const int index = cboLib.currentIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= entries_.size())
        return;
    const std::string_view name = entryName(entries_[static_cast<std::size_t>(index)]);
    // The text is looked up by name, not by row: with "a=1" above "A=2", choosing either row
    // inserts "1".
    editor_.insert(snippetToInsert(findSnippet(entries_, name)));
    editor_.setFocus();
}

void SnippetLibrary::refuse(const QString& text) { dialogs_.message(text); }

void SnippetLibrary::Add1Click()
{
    // Checked before the prompt, so that no name is typed in vain.
    checkRewritable();
    // Cancelling gives no value, which becomes an empty string and ends the command just like an
    // empty answer.
    const QString answer = dialogs_.input(msg::libraryCaption, msg::libraryPrompt, {}).value_or(QString());
    if (answer.isEmpty())
        return;
    // The input box takes no more than this; a longer name from elsewhere is refused, not cut.
    if (answer.size() > static_cast<qsizetype>(maxEntryNameLength))
        return refuse(fromUtf8(msg::libraryNameTooLong(maxEntryNameLength)));
    const Cp1252Text name = toCp1252(answer);
    if (!name.ok())
        return refuse(fromUtf8(msg::notInCodePage("name", utf8(name.unmappable))));
    const Cp1252Text selected = editor_.selectedText();
    if (!selected.ok())
        return refuse(fromUtf8(msg::notInCodePage("selected text", utf8(selected.unmappable))));
    // The length and line checks need the finished entry: "~" replaces two bytes with one, so a
    // long selection can still fit. Nothing has been changed up to this point, so each refusal
    // leaves the list and file as they were.
    std::string entry = makeEntry(name.bytes, selected.bytes);
    if (entry.size() > maxEntryLength)
        return refuse(fromUtf8(msg::libraryEntryTooLong(maxEntryLength)));
    if (!fitsLibraryFile(entry))
        return refuse(msg::libraryCannotKeep);

    entries_.push_back(std::move(entry));
    const int chosen = cboLib.currentIndex(); // adding to an empty list would choose the new entry
    cboLib.addItem(fromCp1252(entryName(entries_.back())));
    cboLib.setCurrentIndex(chosen);
    write();
    editor_.setFocus();
}

void SnippetLibrary::Delete2Click()
{
    const int index = cboLib.currentIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= entries_.size())
        return;
    checkRewritable();
    // `index` is valid for both containers only until one of them shrinks, so the entry and its
    // row go together, before the selection is cleared.
    entries_.erase(entries_.begin() + index);
    cboLib.removeItem(index);
    cboLib.setCurrentIndex(-1);
    write();
}

void SnippetLibrary::checkRewritable() const
{
    if (fileHasNul_)
        throw KavrinError(msg::nulWouldBeLost("change the library " + utf8(fileName())));
}

void SnippetLibrary::write() const { writeWholeFile(fileName(), writeLibrary(entries_)); }

} // namespace kavrin
