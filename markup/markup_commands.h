#pragma once
// The main window's share of the markup: the commands that put help-compiler RTF into the body editor at the
// caret (character and paragraph formatting, lists, window suffixes, pictures, tables) and the numbering
// counter of the numbered items.
#include "markup/markup_text.h"
#include "platform/dialogs.h"

#include <QObject>
#include <cstdint>
#include <optional>
#include <string_view>

class QComboBox;

namespace kavrin {

class BodyEditor;

// The toolbar's boxes: the picked entry's position is the number that goes in.
struct MarkupBoxes {
    QComboBox& fontface;
    QComboBox& fontsize;
    QComboBox& fontcolors;
};

class MarkupCommands : public QObject {
public:
    // `openDialog` is the window's shared open dialog.
    MarkupCommands(BodyEditor& editor, Dialogs& dialogs, FileDialog& openDialog, MarkupBoxes boxes);

    // The picture dialog of the bitmap commands.
    FileDialog OpenPictureDialog1;

    std::int32_t numberingCounter() const { return counter_; }
    void setNumberingCounter(std::int32_t value) { counter_ = value; }

    // Character formatting and lists.
    void doboldClick();
    void doItalicClick();
    void doUnderlineClick();
    void doFormatClick();
    void SmallCaps1Click();
    void doBulletsClick();
    void doNumbersClick();
    // A new pick in the toolbar's boxes.
    void fontfaceClick();
    void fontsizeClick();
    void fontcolorsClick();

    // Paragraph formatting and window suffixes.
    void LineBreak1Click();
    void ParaDefault1Click();
    void Box1Click();
    void Bottom1Click();
    void Left2Click();
    void Right2Click();
    void Top1Click();
    void Bar1Click();
    void Left1Click();
    void Center1Click();
    void Right1Click();
    void Justify1Click();
    void IndentLeft1Click();
    void IndentRight1Click();
    void window21Click();
    void mainwindow1Click();

    // Pictures: bitmaps through the picture dialog, hotspot pictures through the shared open dialog.
    void CharacterAligned1Click();
    void LeftAligned1Click();
    void RightAligned1Click();
    void CharacterAligned2Click();
    void LeftAligned2Click();
    void RightAligned2Click();

    // Tables.
    void Table2Click();
    void Cell1Click();
    void Row1Click();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The selection wrapped in the entry's text; false when the selection could not be kept.
    bool wrap(Mark mark, long long number = 0);
    // The entry's text, filled with `slot` and `number`, in place of the selection.
    void place(Mark mark, std::string_view slot = {}, long long number = 0);
    void fromBox(Mark mark, const QComboBox& box, int (*number)(int position));
    void picture(Mark mark, bool hotspot);
    std::optional<std::int32_t> askCount(const char* prompt);

    BodyEditor& editor_;
    Dialogs& dialogs_;
    FileDialog& OpenDialog1;
    MarkupBoxes boxes_;
    std::int32_t counter_ = 1;
};

} // namespace kavrin
