#pragma once
// The main window's share of the spelling check: the body editor's underlines, Utilities > Spelling Language
// (the installed dictionaries; the choice kept in the program's own settings, the default from the locale),
// the author's word list, and the note, once, that the check is off when no dictionary can be had.
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QPlainTextEdit;

namespace kavrin {

class CommandRunner;
class OwnSettings;
class SpellChecker;
class SpellingEditor;
struct Dictionary;

class SpellingCommands : public QObject {
public:
    // `sayOnce` shows the note that the check is off (the window's status bar).
    SpellingCommands(QPlainTextEdit& editor, QMenu& languageMenu, const OwnSettings& settings, QString configFolder,
                     const CommandRunner& runner, std::function<void(const QString&)> sayOff);
    ~SpellingCommands() override;

    // Finds the dictionaries and opens the kept language's, else the locale's.
    void load();
    // Null while the check is off.
    const SpellChecker* checker() const { return checker_.get(); }
    // Chooses the dictionary of that language and keeps the choice.
    void chooseLanguage(const QString& language);
    SpellingEditor& editor() { return *editor_; }

private:
    void open(const QString& language);
    void fillMenu();
    void addWord(const QString& word);

    QMenu& menu_;
    const OwnSettings& settings_;
    const QString configFolder_;
    const CommandRunner& runner_;
    std::function<void(const QString&)> sayOff_;
    std::unique_ptr<SpellChecker> checker_;
    std::vector<Dictionary> dictionaries_;
    SpellingEditor* editor_ = nullptr;
    bool saidOff_ = false;
};

} // namespace kavrin
