#pragma once
// What the windows ask of the author: file dialogs and message boxes. The program uses QtDialogs; tests
// answer from a script and read back every question.
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QWidget;

namespace kavrin {

// A file dialog as the windows describe it: the filter in the form "Text Files|*.txt|Topic Files|*.tpc"
// and the picked entry numbered from 1. The dialog keeps the entry and folder last chosen in it.
struct FileDialog {
    QString filter;
    int filterIndex = 1;
    QString defaultExt;
    QString title;
    QString folder;
};

// "Text Files|*.txt|Bitmaps|*.bmp;*.dib" -> {"Text Files (*.txt)", "Bitmaps (*.bmp *.dib)"}; a name that
// already ends in its patterns, "All (*.gif;*.bmp)|*.gif;*.bmp", shows them once: "All (*.gif *.bmp)".
QStringList qtNameFilters(const QString& filter);

enum class Answer { Yes, No, Closed, Cancel };

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // An empty result means the author cancelled.
    virtual QString openFile(FileDialog& dialog) = 0;
    virtual QStringList openFiles(FileDialog& dialog) = 0;
    virtual QString saveFile(FileDialog& dialog) = 0;
    // An open dialog that shows a preview of the selected picture.
    virtual QString openPicture(FileDialog& dialog) { return openFile(dialog); }

    // Titled "Kavrin", no icon, OK.
    virtual void message(const QString& text) = 0;
    // Titled "Error", error icon, OK.
    virtual void errorMessage(const QString& text) = 0;
    // A failed platform operation: titled "Kavrin", error icon, OK.
    virtual void errorBox(const QString& text) = 0;
    // Titled "Confirm", "&Yes" (default) and "&No"; Escape answers No.
    virtual Answer confirm(const QString& text) = 0;
    // Titled "Kavrin", question icon, "&Yes" (default), "&No" and "Cancel"; Escape and the close button
    // answer Cancel.
    virtual Answer yesNoCancel(const QString& text) = 0;
    // The text starts as `value`, selected, and holds at most inputMaxLength characters.
    virtual std::optional<QString> input(const QString& caption, const QString& prompt, const QString& value) = 0;
    static constexpr int inputMaxLength = 255;

    // The same dialogs shown over `window`: each window asks over itself, where the author is working.
    virtual std::unique_ptr<Dialogs> over(QWidget& window) = 0;
};

} // namespace kavrin
