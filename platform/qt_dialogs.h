/*
 * Implements the Dialogs interface with modal Qt boxes; the file pickers share runFileDialog, and
 * a box opens over the parent held at that moment.
 */
#pragma once
#include "platform/dialogs.h"

class QWidget;

namespace kavrin {

class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    QString openFile(FileDialog& dialog) override;
    QStringList openFiles(FileDialog& dialog) override;
    QString saveFile(FileDialog& dialog) override;
    QString openPicture(FileDialog& dialog) override;
    void message(const QString& text) override;
    void errorMessage(const QString& text) override;
    void errorBox(const QString& text) override;
    Answer confirm(const QString& text) override;
    Answer yesNoCancel(const QString& text) override;
    std::optional<QString> input(const QString& caption, const QString& prompt, const QString& value) override;
    std::unique_ptr<Dialogs> over(QWidget& window) override;

private:
    QStringList runFileDialog(FileDialog& dialog, bool save, bool multiple, bool preview = false);
    // Not owned: it must stay alive while boxes are shown over it, or be replaced through
    // setParent(). Null gives boxes without a parent.
    QWidget* parent_;
};

} // namespace kavrin
