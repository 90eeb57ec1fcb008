// The picture dialog shows the selected picture beside the file list.
#include "platform/qt_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace kavrin;

// openPicture blocks until the dialog closes, so the checks run from a zero timer that fires
// inside the dialog's own event loop. What they see goes into three locals, compared after the
// call returns.
TEST(PictureDialog, PreviewsTheSelectedPicture)
{
    QTemporaryDir dir;
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(dir.filePath("logo.bmp")));
    QFile notAPicture(dir.filePath("notes.bmp"));
    ASSERT_TRUE(notAPicture.open(QIODevice::WriteOnly));
    notAPicture.write("not a bitmap");
    notAPicture.close();

    QtDialogs dialogs;
    // The filter number counts from 1: 2 picks the second pair, so shownFilter must come out as
    // the Bitmaps entry.
    FileDialog dialog{"All (*.gif;*.bmp)|*.gif;*.bmp|Bitmaps (*.bmp)|*.bmp", 2, "bmp", "Open", dir.path()};
    bool previewed = false;
    QString refused;
    QString shownFilter;
    // A failing check must not leave the dialog open.
    QObject guard;
    // guard is the timer's context object: leaving the test destroys it and cancels the timer
    // before it can close a later test's dialog. A failed ASSERT below leaves only the lambda, and
    // then this timer ends the modal call.
    QTimer::singleShot(10000, &guard, [] {
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
    });
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        auto* preview = box->findChild<QLabel*>("preview");
        auto* list = box->findChild<QTreeView*>();
        ASSERT_NE(preview, nullptr);
        ASSERT_NE(list, nullptr);
        shownFilter = box->selectedNameFilter();
        const auto select = [&](const QString& name) {
            QModelIndex index;
            // The file list fills in the background, so the row is looked up again until it
            // appears or the wait times out.
            EXPECT_TRUE(QTest::qWaitFor([&] {
                const QModelIndex root = list->rootIndex();
                for (int row = 0; row < list->model()->rowCount(root); ++row)
                    if (list->model()->index(row, 0, root).data().toString() == name)
                        index = list->model()->index(row, 0, root);
                return index.isValid();
            })) << name.toStdString();
            list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                               QItemSelectionModel::Rows);
        };
        select("logo.bmp");
        previewed = !preview->pixmap().isNull() && preview->pixmap().toImage().pixelColor(20, 15) == Qt::red;
        select("notes.bmp");
        // A picture still showing gives an empty string here, which fails the comparison with the
        // refusal text at the end.
        refused = preview->pixmap().isNull() ? preview->text() : QString();
        box->reject();
    });
    EXPECT_TRUE(dialogs.openPicture(dialog).isEmpty()) << "cancelled";
    EXPECT_TRUE(previewed);
    EXPECT_EQ(refused, "(no preview)");
    EXPECT_EQ(shownFilter, "Bitmaps (*.bmp)");
}
