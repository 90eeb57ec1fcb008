#pragma once
// Long work as the tests watch it: its dialog shows at the first step and the windows repaint at every step, so
// a test sees each step; the script reads the dialog and presses its Cancel button when told to.
#include "platform/long_work.h"

#include <QApplication>
#include <QCursor>
#include <QProgressDialog>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>

namespace kavrin::test {

class LongWorkScript {
public:
    LongWorkScript()
    {
        LongWork::setTimes(0, 0);
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start();
    }
    ~LongWorkScript() { LongWork::setTimes(LongWork::usualShowAfter, LongWork::usualRepaintEvery); }
    LongWorkScript(const LongWorkScript&) = delete;
    LongWorkScript& operator=(const LongWorkScript&) = delete;

    // Presses Cancel on the dialog whose step begins with `step`, the `sighting`-th time it is seen.
    void cancel(const QString& step, int sighting = 1)
    {
        cancelStep_ = step;
        cancelAt_ = sighting;
    }
    // Runs each time a dialog is seen, before any Cancel.
    std::function<void(QProgressDialog&)> whileShown;

    QStringList steps;        // the first line of every dialog seen, each once in a row
    bool busyCursor = true;   // the busy cursor was up whenever a dialog was seen
    bool cancelled = false;

private:
    void look()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QProgressDialog*>(widget);
            if (!dialog || !dialog->isVisible() || dialog->wasCanceled())
                continue;
            const QString step = dialog->labelText().section('\n', 0, 0);
            if (steps.isEmpty() || steps.back() != step)
                steps << step;
            const QCursor* cursor = QApplication::overrideCursor();
            busyCursor = busyCursor && cursor && cursor->shape() == Qt::WaitCursor;
            if (whileShown)
                whileShown(*dialog);
            if (!cancelStep_.isEmpty() && step.startsWith(cancelStep_) && --cancelAt_ == 0) {
                cancelled = true;
                QPushButton* button = dialog->findChild<QPushButton*>();
                if (button)
                    QTest::mouseClick(button, Qt::LeftButton);
            }
        }
    }

    QTimer timer_;
    QString cancelStep_;
    int cancelAt_ = 0;
};

} // namespace kavrin::test
