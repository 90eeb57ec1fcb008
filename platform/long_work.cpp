#include "platform/long_work.h"

#include "platform/messages.h"
#include "platform/qt_text.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QProgressDialog>
#include <QWidget>

namespace kavrin {

namespace {
constexpr int barSteps = 1000;
} // namespace

LongWork::LongWork(QWidget* window, const QString& text, Count count)
    : window_(window ? window->window() : QApplication::activeWindow()), text_(text), count_(count)
{
    ++running_;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    started_.start();
    sinceEvents_.start(); // a short work never stops to repaint
}

LongWork::~LongWork()
{
    dialog_.reset();
    QApplication::restoreOverrideCursor();
    --running_;
}

QString LongWork::countText(std::size_t done, std::size_t total) const
{
    if (done == 0 && total == 0)
        return {}; // nothing counted yet
    switch (count_) {
    case Count::Bytes:
        return fromUtf8(msg::progressCount((done + 1023) / 1024, (total + 1023) / 1024, msg::progressBytes));
    case Count::Topics:
        return fromUtf8(msg::progressCount(done, total, msg::progressTopics));
    case Count::Files:
        return fromUtf8(msg::progressCount(done, total, msg::progressFiles));
    }
    return {};
}

void LongWork::show()
{
    dialog_ = std::make_unique<QProgressDialog>(window_);
    dialog_->setWindowTitle(msg::appTitle);
    dialog_->setObjectName("LongWork");
    dialog_->setCancelButtonText(msg::progressStop);
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(0); // the wait before it shows is kept here
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    dialog_->setMinimumWidth(dialog_->fontMetrics().averageCharWidth() * 48);
    dialog_->setLabelText(text_);
    dialog_->show();
}

bool LongWork::step(std::size_t done, std::size_t total)
{
    if (stopped_)
        return false;
    if (sinceEvents_.isValid() && sinceEvents_.elapsed() < repaintEvery_)
        return true;
    sinceEvents_.start();
    if (!dialog_ && started_.elapsed() >= showAfter_)
        show();
    if (dialog_) {
        // The label first: a modal dialog's setValue() processes events itself.
        const QString count = countText(done, total);
        dialog_->setLabelText(count.isEmpty() ? text_ : text_ + "\n" + count);
        if (total == 0) {
            dialog_->setRange(0, 0); // a bar that only shows the work goes on
        } else {
            dialog_->setRange(0, barSteps);
            const std::size_t part = done >= total ? barSteps : done * barSteps / total;
            dialog_->setValue(static_cast<int>(part));
        }
    }
    // Until the dialog stands over the window, nothing the author types or clicks may reach the window; once
    // it does, it keeps the window from them itself and takes the click on Cancel.
    QCoreApplication::processEvents(dialog_ ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    if (dialog_ && dialog_->wasCanceled())
        stopped_ = true;
    return !stopped_;
}

} // namespace kavrin
