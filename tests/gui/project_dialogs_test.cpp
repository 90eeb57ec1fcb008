// The project window's own file dialogs, typed into as the author does: none insists that the file exists.
#include "platform/program_starter.h"
#include "platform/qt_dialogs.h"
#include "project/hc31_window.h"

#include <QAction>
#include <QApplication>
#include <QListView>
#include <QTreeView>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kavrin;

namespace {
// Types `typed` into the file name box of the dialog that the command opens, or first picks the files
// `picked` in its list as a mouse would, and presses Return there. A box that still stands after that (the
// dialog, or a message over it) is read and closed.
QStringList answerTheDialog(THC31F& window, const char* command, const QString& typed, const QStringList& picked = {})
{
    QStringList leftOver;
    QObject thisCall; // its timers end with the call, so none reaches the next call's dialog
    QTimer::singleShot(0, &thisCall, [&] {
        auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        auto* name = box->findChild<QLineEdit*>("fileNameEdit");
        // The view the dialog shows: its list or its detail view.
        QAbstractItemView* list = box->findChild<QListView*>("listView");
        if (list && !list->isVisible())
            list = box->findChild<QTreeView*>("treeView");
        ASSERT_NE(name, nullptr);
        ASSERT_NE(list, nullptr);
        for (const QString& file : picked) {
            QModelIndex index;
            EXPECT_TRUE(QTest::qWaitFor([&] {
                const QModelIndex root = list->rootIndex();
                for (int row = 0; row < list->model()->rowCount(root); ++row)
                    if (list->model()->index(row, 0, root).data().toString() == file)
                        index = list->model()->index(row, 0, root);
                return index.isValid();
            })) << file.toStdString();
            list->setFocus(); // the name box shows what is picked while the list has the focus
            list->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        name->setFocus();
        QTest::keyClicks(name, typed);
        QTest::keyClick(name, Qt::Key_Return);
        QTimer::singleShot(200, &thisCall, [&] {
            while (QWidget* still = QApplication::activeModalWidget()) {
                if (auto* message = qobject_cast<QMessageBox*>(still))
                    leftOver << message->text();
                else
                    leftOver << still->windowTitle();
                still->close();
                QApplication::processEvents();
            }
        });
    });
    window.findChild<QAction*>(command)->trigger();
    return leftOver;
}
} // namespace

TEST(ProjectWindowDialogs, TakeNamesOfFilesThatDoNotExist)
{
    QTemporaryDir dir;
    QtDialogs dialogs;
    QtProgramStarter starter;
    const QString folder = dir.path() + "/";
    THC31F window(dialogs, starter, folder, folder);
    dialogs.setParent(&window);
    window.show();
    window.OpenDialog1.folder = dir.path();

    EXPECT_EQ(answerTheDialog(window, "InsertRoot1", "later.rtf"), QStringList());
    EXPECT_EQ(window.ProjectFile->toPlainText(), dir.path());
    window.ProjectFile->clear();
    EXPECT_EQ(answerTheDialog(window, "InsertTopicFile1", "\"one.rtf\" \"two.rtf\""), QStringList());
    EXPECT_EQ(window.ProjectFile->toPlainText(), "one.rtf\ntwo.rtf\n");
    window.ProjectFile->clear();
    EXPECT_EQ(answerTheDialog(window, "InsertTopicFile1", "alone.rtf"), QStringList());
    EXPECT_EQ(window.ProjectFile->toPlainText(), "alone.rtf\n");

    // Files that are there, picked in the list, come as they always did.
    for (const char* name : {"a.rtf", "b.rtf"}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    window.ProjectFile->clear();
    EXPECT_EQ(answerTheDialog(window, "InsertTopicFile1", "", {"a.rtf", "b.rtf"}), QStringList());
    EXPECT_EQ(window.ProjectFile->toPlainText(), "a.rtf\nb.rtf\n");
}
