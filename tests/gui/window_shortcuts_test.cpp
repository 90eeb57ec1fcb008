// A window's shortcuts win over an edit box that claims the same key for itself.
#include "platform/window_shortcuts.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

using namespace kavrin;

namespace {

// Claims Ctrl+U the way a line edit does where that key deletes the line (X11), whatever the platform here.
class ClaimingEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::ShortcutOverride &&
            static_cast<QKeyEvent*>(e)->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_U)) {
            e->accept();
            return true;
        }
        if (e->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(e)->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_U)) {
            clear();
            return true;
        }
        return QLineEdit::event(e);
    }
};

struct Window {
    QWidget widget;
    ClaimingEdit* edit = new ClaimingEdit("kept", &widget);
    QLineEdit* other = new QLineEdit("also kept", &widget);
    QAction* underline = new QAction("&Underline", &widget);
    int underlined = 0;

    Window()
    {
        auto* layout = new QVBoxLayout(&widget);
        layout->addWidget(edit);
        layout->addWidget(other);
        underline->setShortcut(QKeySequence("Ctrl+U"));
        widget.addAction(underline);
        QObject::connect(underline, &QAction::triggered, [this] { ++underlined; });
        widget.show();
        QApplication::setActiveWindow(&widget);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&widget));
    }
};

} // namespace

TEST(WindowShortcutsFirst, TheWindowsCommandRunsAndTheBoxKeepsItsText)
{
    {
        Window plain; // without it the box takes the key: the fault this guards against
        plain.edit->setFocus();
        QTest::keyClick(plain.edit, Qt::Key_U, Qt::ControlModifier);
        EXPECT_EQ(plain.underlined, 0);
        EXPECT_EQ(plain.edit->text(), "");
    }
    Window window;
    new WindowShortcutsFirst(window.widget);
    window.edit->setFocus();
    QTest::keyClick(window.edit, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(window.underlined, 1);
    EXPECT_EQ(window.edit->text(), "kept");

    // Keys that are no shortcut of the window stay the box's own.
    window.other->setFocus();
    window.other->selectAll();
    QTest::keyClick(window.other, Qt::Key_X);
    EXPECT_EQ(window.other->text(), "x");

    // A disabled command does not take the key away from the box.
    window.underline->setEnabled(false);
    window.edit->setFocus();
    QTest::keyClick(window.edit, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(window.edit->text(), "");
}
