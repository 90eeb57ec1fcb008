/*
 * Turns a help file's path and a topic ID into HTML pages on disc and shows them in a window of
 * its own. The path and page name are worked out by small free functions, which both the viewer
 * and the window's index use, so the two agree on where a topic lies. The viewer makes the window
 * at the first successful request for contents, hands it the page naming and the index, and
 * remembers which help file is loaded. Contents must therefore be shown before a topic jump, which
 * does nothing for a file that is not the loaded one.
 */
#include "platform/help_viewer.h"

#include "platform/messages.h"
#include "platform/qt_text.h"

#include <QAction>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QShortcut>
#include <QSplitter>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>

namespace kavrin {

void applicationHelpJump(HelpViewer& help, const QString& programFolder, const QString& topicId)
{
    // The folder and the name are joined as they stand, so the folder must end in a separator:
    // "/opt/kavrin/" gives "/opt/kavrin/Kavrin.hlp", while "/opt/kavrin" would give
    // "/opt/kavrinKavrin.hlp".
    const QString helpFile = programFolder + "Kavrin.hlp";
    QCoreApplication::instance()->setProperty("helpFile", helpFile);
    if (help.showContents(helpFile))
        help.jumpId(helpFile, topicId);
}

QString helpSiteOf(const QString& helpFile)
{
    // Made absolute, so a relative help file is taken from the current directory:
    // "/opt/kavrin/Kavrin.hlp" gives "/opt/kavrin/help/". Callers append a page name directly and
    // rely on the final "/".
    return QFileInfo(QFileInfo(helpFile).absolutePath() + "/help").absoluteFilePath() + "/";
}

QString helpPageOf(const QString& helpFile, const QString& topicId, const HelpPageName& pageName)
{
    // The topic ID goes to the naming function as code-page bytes, not UTF-8. An empty function
    // would throw here, so a viewer needs a page name function before any topic is asked for.
    return helpSiteOf(helpFile) + QString::fromStdString(pageName(toCp1252(topicId).bytes));
}

// The help's own window: the page, a toolbar, the index beside the page and the find bar below it.
class HelpWindow : public QWidget {
public:
    HelpWindow()
    {
        setObjectName("HelpViewer");
        setWindowTitle("Kavrin Help");
        resize(720, 520);
        // Closing the main window ends the program, whatever help is still shown.
        setAttribute(Qt::WA_QuitOnClose, false);

        auto* tools = new QToolBar(this);
        back = addAction(tools, "HelpBack", "&Back", QKeySequence(Qt::ALT | Qt::Key_Left));
        forward = addAction(tools, "HelpForward", "&Forward", QKeySequence(Qt::ALT | Qt::Key_Right));
        index = addAction(tools, "HelpIndex", "&Index", QKeySequence(Qt::CTRL | Qt::Key_I));
        find = addAction(tools, "HelpFind", "F&ind", QKeySequence(Qt::CTRL | Qt::Key_F));
        // There is no history yet; from here on the browser's own signals switch the two actions.
        back->setEnabled(false);
        forward->setEnabled(false);

        // The widgets made without a parent get one when they are added to a layout or to the
        // splitter, so the window ends up owning them and nothing here deletes them.
        page = new QTextBrowser;
        page->setObjectName("HelpText");
        page->setOpenLinks(true);
        connect(back, &QAction::triggered, page, &QTextBrowser::backward);
        connect(forward, &QAction::triggered, page, &QTextBrowser::forward);
        connect(page, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
        connect(page, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
        // Backspace goes back from the page only: in the find and index boxes it deletes.
        auto* backspace = new QShortcut(QKeySequence(Qt::Key_Backspace), page);
        backspace->setContext(Qt::WidgetShortcut);
        connect(backspace, &QShortcut::activated, page, &QTextBrowser::backward);

        indexPanel = new QWidget;
        indexPanel->setObjectName("HelpIndexPanel");
        indexFilter = new QLineEdit;
        indexFilter->setObjectName("HelpIndexFilter");
        indexFilter->setPlaceholderText("Type the first letters");
        indexList = new QListWidget;
        indexList->setObjectName("HelpIndexList");
        auto* indexLayout = new QVBoxLayout(indexPanel);
        indexLayout->setContentsMargins(0, 0, 0, 0);
        indexLayout->addWidget(indexFilter);
        indexLayout->addWidget(indexList);
        indexPanel->hide();
        // The filter keeps the keyboard focus while the user picks from the list, so its keys pass
        // through eventFilter first.
        indexFilter->installEventFilter(this);
        connect(indexFilter, &QLineEdit::textEdited, this, &HelpWindow::selectNearest);
        connect(indexList, &QListWidget::itemActivated, this, &HelpWindow::goToEntry);
        connect(index, &QAction::triggered, this, &HelpWindow::showIndex);

        auto* split = new QSplitter;
        split->addWidget(indexPanel);
        split->addWidget(page);
        // Extra width goes to the page; the index keeps its own when the window grows.
        split->setStretchFactor(1, 1);
        split->setSizes({200, 520});

        findBar = new QWidget;
        findBar->setObjectName("HelpFindBar");
        findText = new QLineEdit;
        findText->setObjectName("HelpFindText");
        findNote = new QLabel;
        findNote->setObjectName("HelpFindNote");
        auto* findLayout = new QHBoxLayout(findBar);
        findLayout->setContentsMargins(4, 2, 4, 2);
        findLayout->addWidget(new QLabel("Find:"));
        findLayout->addWidget(findText, 1);
        findLayout->addWidget(findNote);
        findBar->hide();
        findText->installEventFilter(this);
        connect(find, &QAction::triggered, this, &HelpWindow::showFind);

        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(tools);
        layout->addWidget(split, 1);
        layout->addWidget(findBar);
    }

    // Replaces the whole list. A keyword is compared with its direct neighbours only, so entries
    // with the same keyword must stand next to each other: "Open" of "Files" followed by "open" of
    // "Ports" become "Open (Files)" and "open (Ports)".
    void setIndex(const QList<HelpIndexEntry>& entries)
    {
        indexList->clear();
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const HelpIndexEntry& entry = entries[i];
            // A keyword of several topics names the topic on each of its lines.
            const auto sameKeyword = [&](qsizetype j) {
                return j >= 0 && j < entries.size() &&
                       entries[j].keyword.compare(entry.keyword, Qt::CaseInsensitive) == 0;
            };
            const bool shared = sameKeyword(i - 1) || sameKeyword(i + 1);
            auto* item = new QListWidgetItem(shared ? entry.keyword + " (" + entry.title + ")" : entry.keyword);
            item->setData(Qt::UserRole, entry.topicId);
            // The bare keyword is kept beside the label, since the label may carry a title that
            // would upset the comparison in selectNearest.
            item->setData(Qt::UserRole + 1, entry.keyword);
            indexList->addItem(item);
        }
        index->setVisible(!entries.isEmpty());
        if (entries.isEmpty())
            indexPanel->hide();
    }

    void showPage(const QString& file) { page->setSource(QUrl::fromLocalFile(file)); }

    // The viewer sets these two after construction; goToEntry builds page paths from them, so they
    // must belong to the index being shown.
    QString helpFile;
    HelpPageName pageName;
    QAction *back, *forward, *index, *find;
    QTextBrowser* page;
    QWidget *indexPanel, *findBar;
    QLineEdit *indexFilter, *findText;
    QListWidget* indexList;
    QLabel* findNote;

protected:
    // Returning true swallows the key before the line edit sees it; whatever is not handled goes
    // on to the box as usual.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QWidget::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == findText) {
            if (enter) {
                findOnPage(key->modifiers() & Qt::ShiftModifier ? QTextDocument::FindBackward
                                                                : QTextDocument::FindFlags());
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                findBar->hide();
                page->setFocus();
                return true;
            }
        } else if (watched == indexFilter) {
            if (enter) {
                goToEntry(indexList->currentItem());
                return true;
            }
            if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down || key->key() == Qt::Key_PageUp ||
                key->key() == Qt::Key_PageDown) {
                // The list moves its current row while the focus stays in the filter, so typing
                // can go on and Enter opens the row reached.
                QCoreApplication::sendEvent(indexList, event);
                return true;
            }
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    QAction* addAction(QToolBar* tools, const char* name, const QString& text, const QKeySequence& key)
    {
        auto* action = tools->addAction(text);
        action->setObjectName(name);
        action->setShortcut(key);
        // The copy is needed because remove() edits in place: "F&ind" keeps its mnemonic on the
        // action, while the tooltip starts with "Find".
        action->setToolTip(QString(text).remove('&') + " (" + key.toString(QKeySequence::NativeText) + ")");
        return action;
    }

    void showIndex()
    {
        indexPanel->show();
        indexFilter->setFocus();
        indexFilter->selectAll();
        if (!indexList->currentItem() && indexList->count() > 0)
            indexList->setCurrentRow(0);
    }

    // The first keyword at or after the typed letters, as a help index finds it.
    void selectNearest(const QString& typed)
    {
        // Stops at the first match, so it relies on the list being sorted without regard to case.
        // With "Close", "File" and "Open", typing "fo" passes the first two and lands on "Open";
        // an emptied box matches the first row.
        for (int row = 0; row < indexList->count(); ++row) {
            const QString keyword = indexList->item(row)->data(Qt::UserRole + 1).toString();
            if (keyword.startsWith(typed, Qt::CaseInsensitive) ||
                keyword.compare(typed, Qt::CaseInsensitive) > 0) {
                indexList->setCurrentRow(row);
                indexList->scrollToItem(indexList->item(row), QAbstractItemView::PositionAtTop);
                return;
            }
        }
        // Every keyword sorts before the typed text, so the last one is the nearest.
        if (indexList->count() > 0)
            indexList->setCurrentRow(indexList->count() - 1);
    }

    void goToEntry(QListWidgetItem* item)
    {
        // Enter in the filter passes the list's current item, which is null when the list is
        // empty.
        if (!item)
            return;
        showPage(helpPageOf(helpFile, item->data(Qt::UserRole).toString(), pageName));
        page->setFocus();
    }

    void showFind()
    {
        findBar->show();
        findNote->clear();
        findText->setFocus();
        findText->selectAll();
    }

    // From the place found last, or from the top of what is shown once the page has moved away from it;
    // round the end of the page once.
    void findOnPage(QTextDocument::FindFlags flags)
    {
        const QString text = findText->text();
        if (text.isEmpty())
            return;
        // cursorRect() is in viewport coordinates, so no overlap means the cursor has been
        // scrolled out of sight.
        if (!page->viewport()->rect().intersects(page->cursorRect()))
            page->setTextCursor(page->cursorForPosition(QPoint(0, 0)));
        bool found = page->find(text, flags);
        if (!found) {
            // The wrapped search starts by moving the cursor to the far end; if that finds nothing
            // either, the cursor is put back so the reader keeps the place.
            const QTextCursor was = page->textCursor();
            page->moveCursor(flags & QTextDocument::FindBackward ? QTextCursor::End : QTextCursor::Start);
            found = page->find(text, flags);
            if (!found)
                page->setTextCursor(was);
        }
        // A successful search also clears the note left by an earlier failure.
        findNote->setText(found ? QString() : QString::fromUtf8(msg::helpTextNotFound));
    }
};

QtHelpViewer::QtHelpViewer(HelpIndexReader index, HelpPageName pageName)
    : index_(std::move(index)), pageName_(std::move(pageName))
{
}
QtHelpViewer::~QtHelpViewer() = default;

QWidget* QtHelpViewer::window() const { return window_.get(); }
// Null until showContents has succeeded once, like window().
QTextBrowser* QtHelpViewer::browser() const { return window_ ? window_->page : nullptr; }

bool QtHelpViewer::showContents(const QString& helpFile)
{
    const QString page = helpSiteOf(helpFile) + "index.html";
    // Checked before anything is changed, so a missing site leaves an open window and its loaded
    // file as they were.
    if (!QFileInfo(page).isFile()) {
        // The viewer speaks for itself about a missing help file.
        QMessageBox::warning(nullptr, "Kavrin Help", "Cannot find the help file " + page + ".");
        return false;
    }
    if (!window_) {
        window_ = std::make_unique<HelpWindow>();
        window_->pageName = pageName_;
    }
    // Asking again for the loaded file just raises the window: the page, the history and the index
    // stay, and the index is not read again.
    if (loaded_ != helpFile) {
        window_->helpFile = helpFile;
        window_->showPage(page);
        // Must follow showPage, which puts the previous page into the history; otherwise Back
        // could lead into the help file shown before.
        window_->page->clearHistory();
        window_->setIndex(index_ ? index_(helpFile) : QList<HelpIndexEntry>());
        loaded_ = helpFile;
        fresh_ = true;
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
    return true;
}

void QtHelpViewer::jumpId(const QString& helpFile, const QString& topicId)
{
    if (!window_ || loaded_ != helpFile)
        return;
    // An ID the site has no page for shows the contents rather than an empty page.
    const QString page = helpPageOf(helpFile, topicId, pageName_);
    window_->showPage(QFileInfo(page).isFile() ? page : helpSiteOf(helpFile) + "index.html");
    // The first topic shown is where the history starts: Back never leads to the page's top unasked.
    if (fresh_)
        window_->page->clearHistory();
    // Later jumps to the same file add to the history, so Back returns to the topics seen before.
    fresh_ = false;
}

} // namespace kavrin
