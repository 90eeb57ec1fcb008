#pragma once
// The spelling check of a body editor as the author types. Misspelt words of the lines on screen are
// underlined (red, wavy); lines out of sight are checked when they come into sight, so a line of megabytes
// costs no more than the part of it shown. A right-click on an underlined word offers the dictionary's
// suggestions and "Add to Dictionary" before the editor's own menu; a suggestion replaces the word in one
// step to undo. The words are those of check/spelling_words.h, as the topic check sees them.
#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>
#include <memory>

class QMenu;
class QPlainTextEdit;
class QTimer;

namespace kavrin {

class SpellChecker;
class SpellingHighlighter;

class SpellingEditor : public QObject {
public:
    // `addWord` keeps a word in the author's list and has the checker take it; the underlines follow.
    SpellingEditor(QPlainTextEdit& editor, std::function<void(const QString& word)> addWord);
    ~SpellingEditor() override;

    // Null: the check is off and nothing is underlined.
    void setChecker(const SpellChecker* checker);
    const SpellChecker* checker() const { return checker_; }
    // Checks the shown lines again (after the dictionary took a word).
    void recheck();

    // The menu a right-click at `at` (viewport coordinates) shows; the caller owns it.
    QMenu* contextMenu(const QPoint& at);

private:
    friend class SpellingHighlighter;
    bool shown(int blockNumber) const;
    void followView();

    QPlainTextEdit& editor_;
    std::function<void(const QString&)> addWord_;
    const SpellChecker* checker_ = nullptr;
    SpellingHighlighter* highlighter_ = nullptr;
    QTimer* viewTimer_ = nullptr;
    int firstShown_ = 0, lastShown_ = -1;
};

} // namespace kavrin
