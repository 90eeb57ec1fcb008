/*
 * Keeps one dictionary open for the body editor and holds the language menu and the stored choice
 * in step with it. load() comes first, as it fills the list of dictionaries that chooseLanguage()
 * and fillMenu() work from. Both the start and a later choice go through open(), which swaps the
 * checker and tells the user once when there is none.
 */
#include "check/spelling_commands.h"

#include "platform/command_runner.h"
#include "platform/messages.h"
#include "platform/own_settings.h"
#include "platform/qt_text.h"
#include "platform/spell_checker.h"
#include "platform/spelling_editor.h"

#include <QActionGroup>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>

namespace kavrin {

namespace {
const QString section = "Spelling";
const QString languageKey = "Language";
} // namespace

SpellingCommands::SpellingCommands(QPlainTextEdit& editor, QMenu& languageMenu, const OwnSettings& settings,
                                   QString configFolder, const CommandRunner& runner,
                                   std::function<void(const QString&)> sayOff)
    : menu_(languageMenu), settings_(settings), configFolder_(std::move(configFolder)),
      runner_(runner), sayOff_(std::move(sayOff))
{
    editor_ = new SpellingEditor(editor, [this](const QString& word) { addWord(word); });
}

SpellingCommands::~SpellingCommands()
{
    editor_->setChecker(nullptr); // the editor outlives the checker
}

void SpellingCommands::load()
{
    dictionaries_ = installedDictionaries();
    QString language = settings_.value(section, languageKey);
    // No stored language, or one whose dictionary is gone, falls back to the locale's. The
    // fallback is not stored, so the earlier choice counts again once its dictionary is back.
    if (!findDictionary(dictionaries_, language))
        language = defaultLanguage(dictionaries_, QLocale::system().name());
    // Opened before the menu is filled, since fillMenu() ticks the language of checker_.
    open(language);
    fillMenu();
}

void SpellingCommands::chooseLanguage(const QString& language)
{
    if (!findDictionary(dictionaries_, language))
        return;
    open(language);
    // The ticks follow the checker really open, not the item clicked: if the dictionary could not
    // be opened, no language is ticked.
    for (QAction* item : menu_.actions())
        item->setChecked(checker_ && item->objectName() == "SpellingLanguage_" + checker_->language());
    runner_.run([&] { settings_.setValue(section, languageKey, language); });
}

void SpellingCommands::open(const QString& language)
{
    // The editor holds a plain pointer, and the assignment below destroys the old checker, so the
    // pointer is taken away first.
    editor_->setChecker(nullptr);
    checker_ = language.isEmpty() ? nullptr : openSpellChecker(language, configFolder_, dictionaries_);
    editor_->setChecker(checker_.get());
    if (checker_ || saidOff_)
        return;
    saidOff_ = true; // said once a run: the author knows, and nothing else changes
    sayOff_(fromUtf8(language.isEmpty() ? msg::noDictionaryInstalled : msg::dictionaryUnreadable(utf8(language))));
}

void SpellingCommands::fillMenu()
{
    menu_.clear();
    if (dictionaries_.empty()) {
        menu_.addAction(QString::fromUtf8(msg::noDictionaryShort))->setEnabled(false);
        return;
    }
    auto* group = new QActionGroup(&menu_);
    for (const Dictionary& dictionary : dictionaries_) {
        QAction* item = menu_.addAction(dictionary.language);
        item->setObjectName("SpellingLanguage_" + dictionary.language);
        item->setCheckable(true);
        item->setChecked(checker_ && checker_->language() == dictionary.language);
        group->addAction(item);
        // The slot needs its own copy: the reference lasts only for this turn of the loop, and
        // load() replaces dictionaries_.
        const QString language = dictionary.language;
        connect(item, &QAction::triggered, this, [this, language] { runner_.run([&] { chooseLanguage(language); }); });
    }
}

void SpellingCommands::addWord(const QString& word)
{
    runner_.run([&] {
        PersonalWords(configFolder_).add(word); // kept first: a word the file could not take is not taken
        // With the check off the word is still stored, and there is just no open checker to tell.
        if (checker_)
            checker_->accept(word);
    });
}

} // namespace kavrin
