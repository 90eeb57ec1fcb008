/*
 * Turns toolbar and menu clicks into markup inserted in the editor. Most handlers are one call:
 * wrap puts the selected text into the mark, place inserts a mark without reading the selection,
 * and both end in place, which builds the text and hands it over. Box choices and pictures first
 * work out a number or a file name. Text from outside must convert to the code page, or a message
 * replaces the insertion. The number for the next numbered item is kept between clicks.
 */
#include "markup/markup_commands.h"

#include "markup/table_skeleton.h"
#include "platform/body_editor.h"
#include "platform/file_name.h"
#include "platform/messages.h"
#include "platform/qt_text.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace kavrin {

namespace {
// For boxes whose entry position is itself the markup number: the third entry, position 2, gives
// 2. Sizes go through fontSizeNumber instead.
int samePosition(int position) { return position; }
} // namespace

MarkupCommands::MarkupCommands(BodyEditor& editor, Dialogs& dialogs, FileDialog& openDialog, MarkupBoxes boxes)
    : editor_(editor), dialogs_(dialogs), OpenDialog1(openDialog), boxes_(boxes)
{
    // Filters count from 1: "All" is 1, GIF 2, the two JPEG entries 3 and 4, so 5 opens on
    // bitmaps.
    OpenPictureDialog1 = {"All (*.gif;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)|*.gif;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf|"
                          "CompuServe GIF Image (*.gif)|*.gif|JPEG Image File (*.jpg)|*.jpg|"
                          "JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico|"
                          "Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf",
                          5, "", "Open", {}};
    // Typing into the editable boxes inserts nothing: Enter there would pick the entry typed.
    for (QComboBox* box : {&boxes_.fontface, &boxes_.fontsize})
        if (QLineEdit* line = box->lineEdit())
            line->installEventFilter(this);
}

bool MarkupCommands::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return is the main key and Enter the keypad's. True ends the event here, so the line
        // edit never sees it; other keys pass on.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return QObject::eventFilter(watched, event);
}

// False means that nothing was inserted and the user has been told why; doNumbersClick relies on
// this.
bool MarkupCommands::wrap(Mark mark, long long number)
{
    const Cp1252Text selection = editor_.selectedText();
    // The selection goes back in as bytes: a character the code page cannot hold would come back changed.
    if (!selection.ok()) {
        dialogs_.message(fromUtf8(msg::notInCodePage("selected text", utf8(selection.unmappable))));
        return false;
    }
    place(mark, selection.bytes, number);
    return true;
}

// The slot must already be code-page bytes, since nothing is converted or checked here.
void MarkupCommands::place(Mark mark, std::string_view slot, long long number)
{
    const Insertion insertion = buildMarkup(mark, slot, number);
    editor_.insert(insertion.text, insertion.back);
    if (insertion.focus)
        editor_.setFocus();
}

void MarkupCommands::doboldClick() { wrap(Mark::Bold); }
void MarkupCommands::doItalicClick() { wrap(Mark::Italic); }
void MarkupCommands::doUnderlineClick() { wrap(Mark::Underline); }
void MarkupCommands::doFormatClick() { wrap(Mark::Format); }
void MarkupCommands::SmallCaps1Click() { wrap(Mark::SmallCaps); }
void MarkupCommands::doBulletsClick() { wrap(Mark::Bullet); }

void MarkupCommands::doNumbersClick()
{
    // The count moves only after an insertion, so a refused selection leaves no gap: at 4 it stays
    // 4. The unsigned addition avoids signed overflow, taking 2147483647 to -2147483648.
    if (wrap(Mark::Numbered, counter_))
        counter_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(counter_) + 1u); // wraps like the 32-bit count
}

void MarkupCommands::fromBox(Mark mark, const QComboBox& box, int (*number)(int position))
{
    // Qt gives -1 when no entry is chosen, and then nothing is inserted.
    const int position = box.currentIndex();
    if (position >= 0)
        place(mark, {}, number(position));
}

void MarkupCommands::fontfaceClick() { fromBox(Mark::FontFace, boxes_.fontface, samePosition); }
void MarkupCommands::fontsizeClick() { fromBox(Mark::FontSize, boxes_.fontsize, fontSizeNumber); }
void MarkupCommands::fontcolorsClick() { fromBox(Mark::FontColour, boxes_.fontcolors, samePosition); }

void MarkupCommands::LineBreak1Click() { place(Mark::LineBreak); }

void MarkupCommands::ParaDefault1Click()
{
    place(Mark::ParaDefault);
    // Numbering starts over after this mark: with 4 due next, the following numbered item gets 1
    // again.
    counter_ = 1;
}

void MarkupCommands::Box1Click() { place(Mark::Box); }
void MarkupCommands::Bottom1Click() { place(Mark::BorderBottom); }
void MarkupCommands::Left2Click() { place(Mark::BorderLeft); }
void MarkupCommands::Right2Click() { place(Mark::BorderRight); }
void MarkupCommands::Top1Click() { place(Mark::BorderTop); }
void MarkupCommands::Bar1Click() { place(Mark::BarLeft); }
void MarkupCommands::Left1Click() { place(Mark::AlignLeft); }
void MarkupCommands::Center1Click() { place(Mark::Centre); }
void MarkupCommands::Right1Click() { place(Mark::AlignRight); }
void MarkupCommands::Justify1Click() { place(Mark::Justify); }
void MarkupCommands::IndentLeft1Click() { place(Mark::IndentLeft); }
void MarkupCommands::IndentRight1Click() { place(Mark::IndentRight); }
void MarkupCommands::window21Click() { place(Mark::WindowSuffix); }
void MarkupCommands::mainwindow1Click() { place(Mark::MainWindowSuffix); }

void MarkupCommands::picture(Mark mark, bool hotspot)
{
    QString file;
    if (hotspot) {
        OpenDialog1.filterIndex = 3; // "HotSpot Files"
        file = dialogs_.openFile(OpenDialog1);
    } else {
        // Set before each opening, so the dialog is asked for bitmaps whatever index the structure
        // held.
        OpenPictureDialog1.filterIndex = 5; // "Bitmaps (*.bmp)"
        file = dialogs_.openPicture(OpenPictureDialog1);
    }
    // An empty name means no file was chosen, which needs no message.
    if (!file.isEmpty()) {
        const Cp1252Text name = toCp1252(fromUtf8(bareFileName(utf8(file))));
        if (name.ok())
            place(mark, name.bytes);
        else
            dialogs_.message(fromUtf8(msg::notInCodePage("picture's file name", utf8(name.unmappable))));
    }
    // Focus is set after a cancel or a refused name too, where place has not run.
    editor_.setFocus();
}

void MarkupCommands::CharacterAligned1Click() { picture(Mark::PictureCharacter, false); }
void MarkupCommands::LeftAligned1Click() { picture(Mark::PictureLeft, false); }
void MarkupCommands::RightAligned1Click() { picture(Mark::PictureRight, false); }
void MarkupCommands::CharacterAligned2Click() { picture(Mark::PictureCharacter, true); }
void MarkupCommands::LeftAligned2Click() { picture(Mark::PictureLeft, true); }
void MarkupCommands::RightAligned2Click() { picture(Mark::PictureRight, true); }

// An empty result means the message has already been shown, so the caller just returns.
std::optional<std::int32_t> MarkupCommands::askCount(const char* prompt)
{
    // Cancel answers the default, so it does not stop the command.
    const QString answer = dialogs_.input(msg::tableCaption, prompt, msg::tableCountDefault)
                               .value_or(msg::tableCountDefault);
    const std::optional<std::int32_t> count = readInteger(utf8(answer));
    if (!count)
        dialogs_.message(fromUtf8(msg::notAnInteger(utf8(answer))));
    return count;
}

void MarkupCommands::Table2Click()
{
    const std::optional<std::int32_t> columns = askCount(msg::columnsPrompt);
    if (!columns)
        return;
    // Checked before the rows are asked for, so that zero columns ends the command without a
    // second question.
    if (*columns == 0) {
        dialogs_.message(msg::noTableColumns);
        return;
    }
    const std::optional<std::int32_t> rows = askCount(msg::rowsPrompt);
    if (!rows)
        return;
    // The size is tested before the skeleton is built, so a refused table costs no text and leaves
    // the editor unchanged.
    if (!tableFits(*columns, *rows)) {
        dialogs_.message(fromUtf8(msg::tableTooLarge(*columns, *rows)));
        return;
    }
    // The skeleton bypasses place, so focus has to be set here.
    editor_.insert(tableSkeleton(*columns, *rows));
    editor_.setFocus();
}

void MarkupCommands::Cell1Click() { place(Mark::CellEnd); }
void MarkupCommands::Row1Click() { place(Mark::RowEnd); }

} // namespace kavrin
