#pragma once
// Long work of a window, shown: the busy cursor at once, and past half a second a progress dialog over the
// window with the step, a count and a Cancel button. The work stays on the window's thread and calls step(),
// which repaints the windows now and then; while any long work runs, no other command starts.
#include "platform/progress.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <memory>

class QProgressDialog;
class QWidget;

namespace kavrin {

class LongWork : public Progress {
public:
    enum class Count { Bytes, Topics, Files };

    // `text` is the step ("Reading guide.txt"), shown over `window`; none: the window the author is in.
    LongWork(QWidget* window, const QString& text, Count count);
    ~LongWork() override;
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    bool step(std::size_t done, std::size_t total) override;

    // Whether some long work is under way.
    static bool running() { return running_ > 0; }
    // How long the work runs before its dialog shows, and how often at most the windows repaint meanwhile;
    // tests shorten both.
    static void setTimes(int showAfter, int repaintEvery)
    {
        showAfter_ = showAfter;
        repaintEvery_ = repaintEvery;
    }
    static constexpr int usualShowAfter = 500;     // ms
    static constexpr int usualRepaintEvery = 50;   // ms: more often would cost more than the work

private:
    void show();
    QString countText(std::size_t done, std::size_t total) const;

    QPointer<QWidget> window_;
    QString text_;
    Count count_;
    QElapsedTimer started_;
    QElapsedTimer sinceEvents_;
    std::unique_ptr<QProgressDialog> dialog_;
    bool stopped_ = false;

    static inline int running_ = 0;
    static inline int showAfter_ = usualShowAfter;
    static inline int repaintEvery_ = usualRepaintEvery;
};

} // namespace kavrin
