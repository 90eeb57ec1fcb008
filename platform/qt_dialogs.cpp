#include "platform/qt_dialogs.h"

#include "platform/messages.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace kavrin {

QStringList QtDialogs::runFileDialog(FileDialog& dialog, bool save, bool multiple)
{
    QFileDialog box(parent_, dialog.title, dialog.folder);
    const QStringList filters = qtNameFilters(dialog.filter);
    box.setNameFilters(filters);
    if (dialog.filterIndex >= 1 && dialog.filterIndex <= filters.size())
        box.selectNameFilter(filters[dialog.filterIndex - 1]);
    box.setDefaultSuffix(dialog.defaultExt);
    box.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // No dialog insists that a chosen file exists, and none asks before a file is replaced.
    box.setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::AnyFile);
    box.setOption(QFileDialog::DontConfirmOverwrite);
    if (box.exec() != QDialog::Accepted)
        return {};
    dialog.filterIndex = static_cast<int>(filters.indexOf(box.selectedNameFilter())) + 1;
    if (dialog.filterIndex < 1)
        dialog.filterIndex = 1;
    dialog.folder = box.directory().absolutePath();
    return box.selectedFiles();
}

QString QtDialogs::openFile(FileDialog& dialog)
{
    const QStringList files = runFileDialog(dialog, false, false);
    return files.isEmpty() ? QString() : files.first();
}

QStringList QtDialogs::openFiles(FileDialog& dialog) { return runFileDialog(dialog, false, true); }

QString QtDialogs::saveFile(FileDialog& dialog)
{
    const QStringList files = runFileDialog(dialog, true, false);
    return files.isEmpty() ? QString() : files.first();
}

namespace {
void showBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.exec();
}
} // namespace

void QtDialogs::message(const QString& text) { showBox(parent_, QMessageBox::NoIcon, msg::appTitle, text); }

void QtDialogs::errorMessage(const QString& text) { showBox(parent_, QMessageBox::Critical, "Error", text); }

void QtDialogs::errorBox(const QString& text) { showBox(parent_, QMessageBox::Critical, msg::appTitle, text); }

Answer QtDialogs::confirm(const QString& text)
{
    QMessageBox box(QMessageBox::Question, "Confirm", text, QMessageBox::NoButton, parent_);
    QPushButton* yes = box.addButton("&Yes", QMessageBox::YesRole);
    QPushButton* no = box.addButton("&No", QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    if (box.clickedButton() == yes)
        return Answer::Yes;
    if (box.clickedButton() == no)
        return Answer::No;
    return Answer::Closed;
}

std::optional<QString> QtDialogs::input(const QString& caption, const QString& prompt, const QString& value)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parent_, caption, prompt, QLineEdit::Normal, value, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

} // namespace kavrin
