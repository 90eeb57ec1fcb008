#pragma once
// The texts the markup commands put into a topic body, as one table: each entry is a template, the caret's
// way back from the end of the inserted text, and whether the editor gets the focus afterwards.
#include <string>
#include <string_view>

namespace kavrin {

enum class Mark {
    Bold, Italic, Underline, Format, SmallCaps, Bullet, Numbered,
    FontFace, FontSize, FontColour,
    LineBreak, ParaDefault, Box,
    BorderBottom, BorderLeft, BorderRight, BorderTop, BarLeft,
    AlignLeft, Centre, AlignRight, Justify, IndentLeft, IndentRight,
    WindowSuffix, MainWindowSuffix,
    PictureCharacter, PictureLeft, PictureRight,
    CellEnd, RowEnd,
};

// In a template "%s" stands for the command's text (the selection it wraps, or a picture's file name) and
// "%n" for its number. A template without "%s" replaces the selection.
struct MarkupEntry {
    std::string_view text;
    int back;   // characters from the end, a CR LF counting as two
    bool focus; // the editor gets the focus afterwards
};

const MarkupEntry& markupEntry(Mark mark);

struct Insertion {
    std::string text;
    int back;
    bool focus;
};
// The entry's template filled in; `slot` and `number` go in only where the template has their place.
Insertion buildMarkup(Mark mark, std::string_view slot = {}, long long number = 0);

// The RTF size, in half points, of the size box's entry at `position`: twice the size shown.
inline int fontSizeNumber(int position) { return 4 * position + 20; }

} // namespace kavrin
