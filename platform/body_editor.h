#pragma once
// The body editor as the subsystems see it: 8-bit text with CR LF line ends, insertion at the caret and
// the focus. The window's editor widget stays the window's.
#include "platform/qt_text.h"

#include <cstddef>
#include <string_view>

class QPlainTextEdit;

namespace kavrin {

class BodyEditor {
public:
    virtual ~BodyEditor() = default;

    // The whole text, CR LF line ends, with whatever the code page could not hold.
    virtual Cp1252Text text() const = 0;
    virtual void setText(std::string_view bytes) = 0;
    virtual Cp1252Text selectedText() const = 0;
    // Replaces the selection (or goes in at the caret), leaves the caret after the text with nothing
    // selected, then moves the caret back by `back` characters of the text, a line end counting as two; it
    // never goes back past the start of the text.
    virtual void insert(std::string_view bytes, int back = 0) = 0;
    virtual void setFocus() = 0;
    // Puts the caret at that offset of text(), a line end counting as two, with nothing selected; an offset
    // inside a line end goes after it, one past the end goes to the end.
    virtual void setCaret(std::size_t offset) = 0;
    // Selects `length` characters from that offset, counted as setCaret counts them, leaving the focus where
    // it is.
    virtual void select(std::size_t offset, std::size_t length) { setCaret(offset + length); }
};

class QtBodyEditor : public BodyEditor {
public:
    explicit QtBodyEditor(QPlainTextEdit& editor) : editor_(editor) {}

    Cp1252Text text() const override;
    void setText(std::string_view bytes) override;
    Cp1252Text selectedText() const override;
    void insert(std::string_view bytes, int back = 0) override;
    void setFocus() override;
    void setCaret(std::size_t offset) override;
    void select(std::size_t offset, std::size_t length) override;

private:
    int position(std::size_t offset) const;
    QPlainTextEdit& editor_;
};

} // namespace kavrin
