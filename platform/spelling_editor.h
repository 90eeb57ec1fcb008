#pragma once
// The spelling check of a body editor as the author types. Misspelt words of the lines on screen are
// underlined (red, wavy); lines out of sight are checked when they come into sight, so a line of megabytes
// costs no more than the part of it shown. A right-click on an underlined word offers the dictionary's
// suggestions and "Add to Dictionary" before the editor's own menu; a suggestion replaces the word in one
// step to undo. The words are those of check/spelling_words.h, as the topic check sees them.
#include <QObject>
#include <QPoint>
#include <QString>
#include <QTextCharFormat>

#include <functional>
#include <memory>

class QMenu;
class QPlainTextEdit;
class QTextBlock;
class QTimer;

namespace kavrin {

class SpellChecker;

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
    // Each line keeps what it leaves open (its user state) and, once checked, a mark (its user data); the
    // underlines are formats of its layout, which no undo step holds.
    bool shown(int blockNumber) const;
    void findShown();
    void followView();
    void changed(int from, int added);
    // Whether what the line leaves open changed.
    bool rescan(QTextBlock block);
    void underline(QTextBlock block);

    QPlainTextEdit& editor_;
    std::function<void(const QString&)> addWord_;
    const SpellChecker* checker_ = nullptr;
    QTextCharFormat misspelt_;
    QTimer* viewTimer_ = nullptr;
    int firstShown_ = 0, lastShown_ = -1;
    bool applying_ = false;
};

} // namespace kavrin
