/*
 * Shows file pickers, messages, questions and a one-line prompt as modal Qt boxes, each built on
 * the stack and run with exec(), so a call returns only once its box is closed. The file methods
 * go through runFileDialog, which fills the picker from the caller's FileDialog and, after an
 * accepted run only, writes the folder and filter index back, so the next run with that object
 * starts there. A cancelled picker gives an empty string or list. The boxes open over parent_ as
 * it stands at the call.
 */
#include "platform/qt_dialogs.h"

#include "platform/messages.h"

#include <algorithm>

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace kavrin {

namespace {
// Qt's dialog insists that the files exist whenever it takes more than one; here the names are taken as the
// file name box shows them ("a.rtf" "b.rtf", or one name), whether typed or picked in the list, as with a single
// file. A folder still opens.
class AnyFilesDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    const QStringList& chosen() const { return chosen_; }

    // With several files allowed, names that include no folder go to chosen_ and QDialog::accept()
    // closes the box, passing over QFileDialog's test for existence. In the other cases
    // QFileDialog decides and chosen_ stays empty.
    void accept() override
    {
        if (fileMode() == ExistingFiles) {
            QStringList files = shownNames();
            // An empty name box leaves what is selected in the list.
            if (files.isEmpty())
                files = selectedFiles();
            const auto folder = [](const QString& file) { return QFileInfo(file).isDir(); };
            if (!files.isEmpty() && std::none_of(files.begin(), files.end(), folder)) {
                chosen_ = files;
                QDialog::accept();
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    // Reads the name box of Qt's own widgets by its object name. Without that child the text is
    // empty, and accept() turns to selectedFiles().
    QStringList shownNames() const
    {
        const auto* edit = findChild<QLineEdit*>("fileNameEdit");
        const QString text = edit ? edit->text() : QString();
        QStringList names;
        if (text.contains('"')) {
            // For "a.rtf" "b.rtf" the quotes stand at 0, 6, 8 and 14, giving mid(1, 5) and mid(9,
            // 5). What lies between the pairs is ignored, and an unclosed quote ends the list.
            for (qsizetype open = text.indexOf('"'); open >= 0;) {
                const qsizetype close = text.indexOf('"', open + 1);
                if (close < 0)
                    break;
                if (close > open + 1)
                    names << text.mid(open + 1, close - open - 1);
                open = text.indexOf('"', close + 1);
            }
        } else if (!text.trimmed().isEmpty()) {
            // Unquoted text is one name, blanks included: my file.rtf is not split.
            names << text;
        }
        QStringList files;
        // Relative names count from the folder the dialog shows, not from the process's working
        // directory.
        for (const QString& name : names)
            files << (QFileInfo(name).isAbsolute() ? name : directory().absoluteFilePath(name));
        return files;
    }

    // Empty unless accept() took the names itself; runFileDialog then asks selectedFiles()
    // instead.
    QStringList chosen_;
};

// The picture under the selection, scaled into a square beside the file list; nothing for a file that is
// not a picture Qt can read.
void addPreview(QFileDialog& box)
{
    box.setOption(QFileDialog::DontUseNativeDialog); // a native dialog has no room for it
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    // Without the grid the picker still runs, only without a preview.
    if (!grid)
        return;
    auto* preview = new QLabel(&box);
    preview->setObjectName("preview");
    preview->setFixedSize(160, 160);
    preview->setAlignment(Qt::AlignCenter);
    preview->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // One column past the last, over the full height: with 3 columns it lands in column 3, counted
    // from 0.
    grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
    QObject::connect(&box, &QFileDialog::currentChanged, preview, [preview](const QString& file) {
        QImageReader reader(file);
        reader.setAutoTransform(true);
        // The size is asked before decoding, so the reader can scale while it reads. The limit is
        // 152 by 152: 1520x760 becomes 152x76, while boundedTo keeps a 40x20 picture at 40x20. As
        // the limit is square, a quarter turn from the auto-transform still fits.
        const QSize size = reader.size();
        if (size.isValid())
            reader.setScaledSize(size.scaled(preview->size() - QSize(8, 8), Qt::KeepAspectRatio)
                                     .boundedTo(size));
        const QImage image = reader.read();
        if (image.isNull())
            preview->setText("(no preview)");
        else
            preview->setPixmap(QPixmap::fromImage(image));
    });
}
} // namespace

QStringList QtDialogs::runFileDialog(FileDialog& dialog, bool save, bool multiple, bool preview)
{
    AnyFilesDialog box(parent_, dialog.title, dialog.folder);
    // Comes before the filters and modes, because it switches to the non-native dialog and Qt
    // wants that option set ahead of other properties.
    if (preview)
        addPreview(box);
    const QStringList filters = qtNameFilters(dialog.filter);
    box.setNameFilters(filters);
    // filterIndex counts from 1: with three filters, 2 selects filters[1], while 0 or 4 leaves the
    // dialog's own choice.
    if (dialog.filterIndex >= 1 && dialog.filterIndex <= filters.size())
        box.selectNameFilter(filters[dialog.filterIndex - 1]);
    box.setDefaultSuffix(dialog.defaultExt);
    box.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // No dialog insists that a chosen file exists (with several, AnyFilesDialog sees to it), and none asks
    // before a file is replaced.
    box.setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::AnyFile);
    box.setOption(QFileDialog::DontConfirmOverwrite);
    if (box.exec() != QDialog::Accepted)
        return {};
    // A filter not in the list gives indexOf -1, so 0 here, which the next step raises to 1.
    dialog.filterIndex = static_cast<int>(filters.indexOf(box.selectedNameFilter())) + 1;
    if (dialog.filterIndex < 1)
        dialog.filterIndex = 1;
    dialog.folder = box.directory().absolutePath();
    return box.chosen().isEmpty() ? box.selectedFiles() : box.chosen();
}

QString QtDialogs::openFile(FileDialog& dialog)
{
    const QStringList files = runFileDialog(dialog, false, false);
    return files.isEmpty() ? QString() : files.first();
}

QString QtDialogs::openPicture(FileDialog& dialog)
{
    const QStringList files = runFileDialog(dialog, false, false, true);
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

// Differs from errorBox only in the title.
void QtDialogs::errorMessage(const QString& text) { showBox(parent_, QMessageBox::Critical, "Error", text); }

void QtDialogs::errorBox(const QString& text) { showBox(parent_, QMessageBox::Critical, msg::appTitle, text); }

namespace {
// "&Yes" (the default) and "&No", and "Cancel" when asked for; Escape answers Cancel, or No without it.
Answer askBox(QWidget* parent, const QString& title, const QString& text, bool withCancel)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton("&Yes", QMessageBox::YesRole);
    QPushButton* no = box.addButton("&No", QMessageBox::NoRole);
    QPushButton* cancel = withCancel ? box.addButton("Cancel", QMessageBox::RejectRole) : nullptr;
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel ? cancel : no);
    box.exec();
    // The clicked button is compared, not the result of exec(), which has no standard value for
    // buttons added by hand. Closed is left for a two-button box that ended without a click.
    if (box.clickedButton() == yes)
        return Answer::Yes;
    if (box.clickedButton() == no)
        return Answer::No;
    return withCancel ? Answer::Cancel : Answer::Closed;
}
} // namespace

Answer QtDialogs::confirm(const QString& text) { return askBox(parent_, "Confirm", text, false); }

Answer QtDialogs::yesNoCancel(const QString& text) { return askBox(parent_, msg::appTitle, text, true); }

// The new object has its own parent and leaves this one's alone; it keeps a bare pointer, so the
// window must outlive its use.
std::unique_ptr<Dialogs> QtDialogs::over(QWidget& window) { return std::make_unique<QtDialogs>(&window); }

// Cancelling gives nullopt, which callers can tell from an accepted empty text.
std::optional<QString> QtDialogs::input(const QString& caption, const QString& prompt, const QString& value)
{
    QInputDialog box(parent_);
    box.setWindowTitle(caption);
    box.setLabelText(prompt);
    box.setInputMode(QInputDialog::TextInput);
    box.setTextValue(value);
    // Looked up after the mode and value are set, when the edit exists and holds its text;
    // setMaxLength cuts a longer value, and selectAll lets typing replace it.
    if (auto* line = box.findChild<QLineEdit*>()) {
        line->setMaxLength(inputMaxLength);
        line->selectAll();
    }
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return box.textValue();
}

} // namespace kavrin
