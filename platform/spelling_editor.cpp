/*
 * Underlines misspelt words in a plain text editor, checking only lines in view and the cursor's
 * line. A block's userState holds the packed scan state at its end, from which the next block
 * starts; its userData marks that its words were checked. Edits pass through changed() and
 * rescan(), which carry the state downwards, while repaints start a timer that leads to
 * followView() for lines newly in sight. Both end in underline(), which sets formats on the layout
 * and leaves the text alone.
 */
#include "platform/spelling_editor.h"

#include "check/spelling_words.h"
#include "platform/codepage.h"
#include "platform/messages.h"
#include "platform/qt_text.h"
#include "platform/spell_checker.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>

namespace kavrin {

namespace {

// Marks a line whose words were checked; a line without it is checked once it is shown.
class CheckedLine : public QTextBlockUserData {};

// The line as the topic file holds it, one byte for each UTF-16 unit so that offsets agree; what the code
// page cannot hold stands between words.
std::string lineBytes(const QString& text)
{
    // For "a", a Cyrillic letter and "b" the bytes are a, 0x01, b, so b keeps offset 2 and the
    // word positions fit the block.
    std::string bytes(static_cast<std::size_t>(text.size()), '\x01');
    for (qsizetype i = 0; i < text.size(); ++i)
        if (const auto byte = unicodeToCp1252(text[i].unicode()))
            bytes[static_cast<std::size_t>(i)] = static_cast<char>(*byte);
    return bytes;
}

// Qt gives -1 for a block whose state was never set; the first block uses the same value as the
// start of the text.
SpellingScan stateBefore(const QTextBlock& block)
{
    return SpellingScan::unpacked(block.previous().isValid() ? block.previous().userState() : -1);
}

// Relies on the previous block's state being up to date; the end state is discarded, as rescan()
// is what stores it.
std::vector<SpellingWord> lineWords(const QTextBlock& block)
{
    SpellingScan state = stateBefore(block);
    return spellingWords(lineBytes(block.text()), state);
}

// Only braces and backslashes change what a line leaves open.
bool changesState(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c == u'{' || c == u'}' || c == u'\\'; });
}

} // namespace

SpellingEditor::SpellingEditor(QPlainTextEdit& editor, std::function<void(const QString&)> addWord)
    : QObject(&editor), editor_(editor), addWord_(std::move(addWord))
{
    misspelt_.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    misspelt_.setUnderlineColor(Qt::red);

    // With interval 0 it fires once control is back in the event loop, so a burst of repaint
    // requests ends in one followView().
    viewTimer_ = new QTimer(this);
    viewTimer_->setSingleShot(true);
    viewTimer_->setInterval(0);
    connect(viewTimer_, &QTimer::timeout, this, [this] { followView(); });
    // Scrolling, resizing and typing all repaint: the lines come into sight then.
    connect(&editor, &QPlainTextEdit::updateRequest, viewTimer_, [this] { viewTimer_->start(); });
    connect(editor.document(), &QTextDocument::contentsChange, this,
            [this](int from, int, int added) { changed(from, added); });

    editor.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&editor, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        std::unique_ptr<QMenu> menu(contextMenu(at));
        menu->exec(editor_.viewport()->mapToGlobal(at));
    });
    // Gives the blocks already there their states, which later scans start from.
    changed(0, editor.document()->characterCount());
}

SpellingEditor::~SpellingEditor() = default;

// The checker is not owned and must live until it is replaced here. Null takes the underlines
// away.
void SpellingEditor::setChecker(const SpellChecker* checker)
{
    checker_ = checker;
    recheck();
}

// Checked lines that have since left the view are included: underline() clears their mark and
// formats, so they are checked afresh when they return. findShown() must run first, as shown()
// reads the range it stores.
void SpellingEditor::recheck()
{
    findShown();
    for (QTextBlock block = editor_.document()->begin(); block.isValid(); block = block.next())
        if (block.userData() || shown(block.blockNumber()))
            underline(block);
}

bool SpellingEditor::shown(int blockNumber) const
{
    return (blockNumber >= firstShown_ && blockNumber <= lastShown_) ||
           blockNumber == editor_.textCursor().blockNumber();
}

void SpellingEditor::findShown()
{
    const QWidget& view = *editor_.viewport();
    firstShown_ = editor_.cursorForPosition(QPoint(0, 0)).blockNumber();
    lastShown_ = editor_.cursorForPosition(QPoint(view.width() - 1, view.height() - 1)).blockNumber();
}

void SpellingEditor::followView()
{
    findShown();
    if (!checker_)
        return;
    QTextBlock block = editor_.document()->findBlockByNumber(firstShown_);
    // Skipping marked lines saves work on scrolling back, and it ends the cycle in which
    // underlining repaints and the repaint calls this again.
    for (; block.isValid() && block.blockNumber() <= lastShown_; block = block.next())
        if (!block.userData())
            underline(block);
}

void SpellingEditor::changed(int from, int added)
{
    if (applying_)
        return; // the underlines' own change
    QTextDocument& document = *editor_.document();
    QTextBlock block = document.findBlock(from);
    QTextBlock last = document.findBlock(from + added);
    if (!block.isValid())
        block = document.lastBlock();
    // The end can lie past the last block: the constructor passes characterCount(), which for an
    // empty document is 1, where no block is found.
    if (!last.isValid())
        last = document.lastBlock();
    // The changed lines, then those after them for as long as what a line leaves open changes.
    for (; block.isValid(); block = block.next()) {
        const bool stateChanged = rescan(block);
        if (block.blockNumber() >= last.blockNumber() && !stateChanged)
            break;
    }
}

bool SpellingEditor::rescan(QTextBlock block)
{
    const int before = block.userState();
    const QString text = block.text();
    SpellingScan state = stateBefore(block);
    // Without braces or backslashes the state passes through unchanged, and the scan is spared.
    if (changesState(text))
        spellingWords(lineBytes(text), state);
    block.setUserState(state.packed());
    if (block.userData() || (checker_ && shown(block.blockNumber())))
        underline(block);
    return block.userState() != before;
}

void SpellingEditor::underline(QTextBlock block)
{
    QList<QTextLayout::FormatRange> ranges;
    const bool checks = checker_ && shown(block.blockNumber());
    if (checks)
        for (const SpellingWord& word : lineWords(block))
            if (!checker_->correct(word.text))
                ranges.push_back({static_cast<int>(word.begin), static_cast<int>(word.end - word.begin), misspelt_});
    // The block owns the marker and deletes the former one. It is set before the formats are
    // compared, so a line without mistakes also counts as checked.
    block.setUserData(checks ? new CheckedLine : nullptr);
    QTextLayout& layout = *block.layout();
    // Equal formats need no new layout, and so cause no further repaint.
    if (layout.formats() == ranges)
        return;
    layout.setFormats(ranges);
    // markContentsDirty() makes the document report a change, which would lead back into changed()
    // for this block.
    applying_ = true; // lays the line out again and repaints it
    editor_.document()->markContentsDirty(block.position(), block.length());
    applying_ = false;
}

// The caller owns the menu. Without a checker, or away from a misspelt word, it is the standard
// one.
QMenu* SpellingEditor::contextMenu(const QPoint& at)
{
    QMenu* menu = editor_.createStandardContextMenu(at);
    if (!checker_)
        return menu;
    const QTextCursor there = editor_.cursorForPosition(at);
    const QTextBlock block = there.block();
    const std::size_t offset = static_cast<std::size_t>(there.positionInBlock());
    for (const SpellingWord& word : lineWords(block)) {
        // Both ends count: a word from 4 to 9 is hit at offsets 4 to 9, as a click on the last
        // letter can put the cursor behind it.
        if (offset < word.begin || offset > word.end)
            continue;
        if (checker_->correct(word.text))
            break;
        // New entries go in before this action and so keep their order; if the menu is empty it is
        // null and they are appended.
        QAction* first = menu->actions().value(0);
        const int from = block.position() + static_cast<int>(word.begin);
        const int to = block.position() + static_cast<int>(word.end);
        const QStringList suggestions = checker_->suggestions(word.text);
        for (const QString& suggestion : suggestions) {
            auto* pick = new QAction(suggestion, menu);
            pick->setObjectName("SpellingSuggestion");
            // The positions date from when the menu was built, so the text must not change before
            // the pick. Inserting over the selection replaces the word as one undo step and
            // reaches changed() like typing.
            connect(pick, &QAction::triggered, this, [this, from, to, suggestion] {
                QTextCursor cursor(editor_.document());
                cursor.setPosition(from);
                cursor.setPosition(to, QTextCursor::KeepAnchor);
                cursor.beginEditBlock();
                cursor.insertText(suggestion);
                cursor.endEditBlock();
                editor_.setTextCursor(cursor);
            });
            menu->insertAction(first, pick);
        }
        if (suggestions.isEmpty()) {
            auto* none = new QAction(QString::fromUtf8(msg::noSpellingSuggestions), menu);
            none->setEnabled(false);
            menu->insertAction(first, none);
        }
        auto* add = new QAction(QString::fromUtf8(msg::addToDictionary), menu);
        add->setObjectName("AddToDictionary");
        const QString shownWord = fromCp1252(word.text);
        // The word is captured by value, since the scanned words are gone by then. recheck()
        // follows the callback so that the lines are judged with what it changed.
        connect(add, &QAction::triggered, this, [this, shownWord] {
            addWord_(shownWord);
            recheck();
        });
        menu->insertAction(first, add);
        menu->insertSeparator(first);
        break;
    }
    return menu;
}

} // namespace kavrin
