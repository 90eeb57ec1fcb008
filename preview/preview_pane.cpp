/*
 * Turns the topic being edited into rich-text documents and shows them in stacked browsers, with a
 * separate frame for popup links. `refreshSoon` starts a short timer that ends in `refresh`, which
 * asks the owner's callbacks for the topic and builds a new page. A click comes back through
 * `follow`, which looks the anchor up in the page it belongs to and either calls the owner's jump
 * or opens the popup frame. The browsers only borrow their documents: `shown_` and `popupShown_`
 * own them, so a browser gets its new document before the old page is replaced.
 */
#include "preview/preview_pane.h"

#include <QAbstractTextDocumentLayout>
#include <QCursor>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QScreen>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

#include <cmath>

namespace kavrin {

namespace {

QTextBrowser* browser(QWidget* parent, const char* name)
{
    auto* b = new QTextBrowser(parent);
    b->setObjectName(name);
    // With link opening off, a click only emits `anchorClicked`; otherwise the browser would try
    // to load "link:N" as a document itself.
    b->setOpenLinks(false);
    b->setOpenExternalLinks(false);
    b->setFrameShape(QFrame::NoFrame);
    b->setUndoRedoEnabled(false);
    QPalette palette = b->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    b->setPalette(palette);
    return b;
}


} // namespace

PreviewPane::PreviewPane(QWidget* parent) : QWidget(parent)
{
    setObjectName("Preview");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    band_ = browser(this, "PreviewBand");
    band_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    band_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    band_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(band_);
    bandLine_ = new QFrame(this);
    bandLine_->setFrameShape(QFrame::HLine);
    bandLine_->setFrameShadow(QFrame::Sunken);
    layout->addWidget(bandLine_);

    page_ = browser(this, "PreviewPage");
    layout->addWidget(page_, 1);

    findings_ = new QPlainTextEdit(this);
    findings_->setObjectName("PreviewFindings");
    findings_->setReadOnly(true);
    findings_->setMaximumHeight(findings_->fontMetrics().lineSpacing() * 5 + 8);
    findings_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    findings_->hide();
    layout->addWidget(findings_);

    // `Qt::Popup` makes this a window of its own that closes on a click outside it, though the
    // pane remains its parent.
    popup_ = new QFrame(this, Qt::Popup);
    popup_->setObjectName("PreviewPopup");
    popup_->setFrameStyle(QFrame::Box | QFrame::Plain);
    auto* popupLayout = new QVBoxLayout(popup_);
    popupLayout->setContentsMargins(1, 1, 1, 1);
    popupText_ = browser(popup_, "PreviewPopupText");
    popupText_->setMinimumSize(1, 1); // the frame fits a one-line popup
    popupText_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    popupLayout->addWidget(popupText_);

    pause_.setSingleShot(true);
    pause_.setInterval(pauseMs);
    connect(&pause_, &QTimer::timeout, this, &PreviewPane::refresh);
    connect(page_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { follow(url.toString(), false); });
    connect(band_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { follow(url.toString(), false); });
    connect(popupText_, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& url) { follow(url.toString(), true); });
}

void PreviewPane::refreshSoon() { pause_.start(); }

void PreviewPane::refresh()
{
    // A direct refresh makes a pending one needless.
    pause_.stop();
    // Only `current` is tested: an owner that sets it must set `header` and `pictureFolders` too,
    // as they are called unchecked.
    if (!sources_.current)
        return;
    PreviewPage page = buildPreview(sources_.current(), sources_.header(), sources_.pictureFolders());
    // The page keeps its place while the author types.
    const int scrolled = page_->verticalScrollBar()->value();
    // Moving `page` into `shown_` below moves only the owner, so this pointer stays good.
    QTextDocument* bandDocument = page.band.get();
    page_->setDocument(page.page.get());
    if (bandDocument) {
        band_->setDocument(bandDocument);
        connect(bandDocument->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
                &PreviewPane::fitBand);
    } else {
        band_->setDocument(nullptr);
    }
    band_->setVisible(bandDocument != nullptr);
    bandLine_->setVisible(bandDocument != nullptr);
    findings_->setPlainText(page.findings.join('\n'));
    findings_->setVisible(!page.findings.isEmpty());
    // This destroys the previous documents, which no browser shows any more.
    shown_ = std::move(page);
    page_->verticalScrollBar()->setValue(scrolled);
    // A size signal sent before `shown_` was replaced would have measured the old band, so the new
    // one is fitted here.
    fitBand();
}

void PreviewPane::fitBand()
{
    if (!shown_.band)
        return;
    // The height depends on where lines wrap, so the width is set first; a viewport with no width
    // yet counts as 1.
    shown_.band->setTextWidth(std::max(1, band_->viewport()->width()));
    band_->setFixedHeight(int(std::ceil(shown_.band->size().height())) + 2 * band_->frameWidth());
}

void PreviewPane::follow(const QString& anchor, bool inPopup)
{
    const PreviewLink* link = linkOfAnchor(inPopup ? popupShown_ : shown_, anchor);
    if (!link)
        return;
    // Copied, because the jump or the popup may replace the page that holds `link`.
    const std::string target = link->target;
    if (link->kind == PreviewLink::Jump) {
        popup_->hide();
        if (sources_.jump)
            sources_.jump(target);
        return;
    }
    if (!sources_.topic)
        return;
    if (const std::optional<PreviewTopic> topic = sources_.topic(target))
        showPopup(*topic);
}

void PreviewPane::showPopup(const PreviewTopic& topic)
{
    PreviewTopic asPopup = topic;
    asPopup.popup = true; // a popup frame has no band, whatever the topic has
    PreviewPage page = buildPreview(asPopup, sources_.header(), sources_.pictureFolders());
    popupText_->setDocument(page.page.get());
    popupShown_ = std::move(page);
    // The width follows the page within 200 to 420: a page 300 wide gives 280, one 150 wide gives
    // 200.
    const int width = std::min(420, std::max(200, page_->width() - 20));
    popupShown_.page->setTextWidth(width - 8);
    const int height = std::min(400, int(std::ceil(popupShown_.page->size().height())) + 6);
    popup_->resize(width, height);
    QPoint at = QCursor::pos() + QPoint(8, 8);
    if (const QScreen* screen = QGuiApplication::screenAt(QCursor::pos())) {
        const QRect room = screen->availableGeometry();
        // `std::clamp` needs its upper bound no lower than its lower one, hence the inner `max`
        // for a popup larger than the screen.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - width)));
        at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - height)));
    }
    popup_->move(at);
    popup_->show();
}

} // namespace kavrin
