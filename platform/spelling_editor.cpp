#include "platform/spelling_editor.h"

#include "check/spelling_words.h"
#include "platform/codepage.h"
#include "platform/messages.h"
#include "platform/qt_text.h"
#include "platform/spell_checker.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

namespace kavrin {

namespace {

// Marks a line whose words were checked; a line without it is checked once it is shown.
class CheckedLine : public QTextBlockUserData {};

// The line as the topic file holds it, one byte for each UTF-16 unit so that offsets agree; what the code
// page cannot hold stands between words.
std::string lineBytes(const QString& text)
{
    std::string bytes(static_cast<std::size_t>(text.size()), '\x01');
    for (qsizetype i = 0; i < text.size(); ++i)
        if (const auto byte = unicodeToCp1252(text[i].unicode()))
            bytes[static_cast<std::size_t>(i)] = static_cast<char>(*byte);
    return bytes;
}

std::vector<SpellingWord> lineWords(const QTextBlock& block)
{
    SpellingScan state = SpellingScan::unpacked(block.previous().isValid() ? block.previous().userState() : -1);
    return spellingWords(lineBytes(block.text()), state);
}

} // namespace

class SpellingHighlighter : public QSyntaxHighlighter {
public:
    SpellingHighlighter(QTextDocument* document, SpellingEditor& owner) : QSyntaxHighlighter(document), owner_(owner)
    {
        misspelt_.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        misspelt_.setUnderlineColor(Qt::red);
    }

protected:
    void highlightBlock(const QString& text) override
    {
        SpellingScan state = SpellingScan::unpacked(previousBlockState());
        const std::vector<SpellingWord> words = spellingWords(lineBytes(text), state);
        setCurrentBlockState(state.packed());
        const SpellChecker* checker = owner_.checker_;
        if (!checker || !owner_.shown(currentBlock().blockNumber())) {
            setCurrentBlockUserData(nullptr);
            return;
        }
        for (const SpellingWord& word : words)
            if (!checker->correct(word.text))
                setFormat(static_cast<int>(word.begin), static_cast<int>(word.end - word.begin), misspelt_);
        setCurrentBlockUserData(new CheckedLine);
    }

private:
    SpellingEditor& owner_;
    QTextCharFormat misspelt_;
};

SpellingEditor::SpellingEditor(QPlainTextEdit& editor, std::function<void(const QString&)> addWord)
    : QObject(&editor), editor_(editor), addWord_(std::move(addWord))
{
    viewTimer_ = new QTimer(this);
    viewTimer_->setSingleShot(true);
    viewTimer_->setInterval(0);
    connect(viewTimer_, &QTimer::timeout, this, [this] { followView(); });
    // Scrolling, resizing and typing all repaint: the lines come into sight then.
    connect(&editor, &QPlainTextEdit::updateRequest, viewTimer_, [this] { viewTimer_->start(); });

    editor.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&editor, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        std::unique_ptr<QMenu> menu(contextMenu(at));
        menu->exec(editor_.viewport()->mapToGlobal(at));
    });
}

SpellingEditor::~SpellingEditor() = default;

void SpellingEditor::setChecker(const SpellChecker* checker)
{
    if (checker == checker_ && highlighter_)
        return;
    checker_ = checker;
    if (!checker_) {
        delete highlighter_; // takes its underlines with it
        highlighter_ = nullptr;
        return;
    }
    followView();
    if (!highlighter_)
        highlighter_ = new SpellingHighlighter(editor_.document(), *this);
    else
        highlighter_->rehighlight();
}

void SpellingEditor::recheck()
{
    if (highlighter_)
        highlighter_->rehighlight();
}

bool SpellingEditor::shown(int blockNumber) const
{
    return (blockNumber >= firstShown_ && blockNumber <= lastShown_) ||
           blockNumber == editor_.textCursor().blockNumber();
}

void SpellingEditor::followView()
{
    const QWidget& view = *editor_.viewport();
    firstShown_ = editor_.cursorForPosition(QPoint(0, 0)).blockNumber();
    lastShown_ = editor_.cursorForPosition(QPoint(view.width() - 1, view.height() - 1)).blockNumber();
    if (!highlighter_ || !checker_)
        return;
    QTextBlock block = editor_.document()->findBlockByNumber(firstShown_);
    for (; block.isValid() && block.blockNumber() <= lastShown_; block = block.next())
        if (!block.userData())
            highlighter_->rehighlightBlock(block);
}

QMenu* SpellingEditor::contextMenu(const QPoint& at)
{
    QMenu* menu = editor_.createStandardContextMenu(at);
    if (!checker_)
        return menu;
    const QTextCursor there = editor_.cursorForPosition(at);
    const QTextBlock block = there.block();
    const std::size_t offset = static_cast<std::size_t>(there.positionInBlock());
    for (const SpellingWord& word : lineWords(block)) {
        if (offset < word.begin || offset > word.end)
            continue;
        if (checker_->correct(word.text))
            break;
        QAction* first = menu->actions().value(0);
        const int from = block.position() + static_cast<int>(word.begin);
        const int to = block.position() + static_cast<int>(word.end);
        const QStringList suggestions = checker_->suggestions(word.text);
        for (const QString& suggestion : suggestions) {
            auto* pick = new QAction(suggestion, menu);
            pick->setObjectName("SpellingSuggestion");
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
