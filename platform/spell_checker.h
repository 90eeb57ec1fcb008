#pragma once
// The spelling dictionaries installed on the system, a check of words against one of them (Hunspell), and the
// author's own word list. Words come and go in the topic file's code page, Windows-1252; a dictionary's own
// encoding is the one its affix file names.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin {

// The folders named by KAVRIN_DICTIONARY_PATH (separated by ':'), or else the system's dictionary folders.
QStringList dictionaryFolders();

struct Dictionary {
    QString language;  // "en_US": the bare name of its two files
    QString affixFile; // "en_US.aff"
    QString wordFile;  // "en_US.dic"
};

// The dictionaries of the folders (a ".dic" with its ".aff" beside it) in order of language; where two folders
// hold one language, the first folder's.
std::vector<Dictionary> installedDictionaries(const QStringList& folders = dictionaryFolders());
const Dictionary* findDictionary(const std::vector<Dictionary>& dictionaries, const QString& language);

// The dictionary for a locale's name ("de_DE", "de_DE.UTF-8"): that one, else one of its language, else
// "en_US", else the first; empty when there are none.
QString defaultLanguage(const std::vector<Dictionary>& dictionaries, const QString& locale);

// The encoding an affix file names on its "SET" line; "ISO8859-1" where it names none.
QByteArray affixEncoding(std::string_view affixText);

// The author's word list: one word a line, UTF-8, in the configuration folder.
class PersonalWords {
public:
    static constexpr const char* bareName = "kavrin.words";

    // `configFolder` ends in a path delimiter.
    explicit PersonalWords(const QString& configFolder) : file_(configFolder + bareName) {}

    const QString& fileName() const { return file_; }
    // None when the file is missing or cannot be read.
    QStringList words() const;
    // Adds the word at the end, once, through the safe write; fails with "Cannot create file %s".
    void add(const QString& word) const;

private:
    QString file_;
};

class SpellChecker {
public:
    // Null when the dictionary cannot be read or its encoding is not known here. Its word list is read when
    // the first word is asked.
    static std::unique_ptr<SpellChecker> open(const Dictionary& dictionary);
    ~SpellChecker();
    SpellChecker(const SpellChecker&) = delete;
    SpellChecker& operator=(const SpellChecker&) = delete;

    const QString& language() const { return language_; }
    // Whether the word (Windows-1252) is spelt right. A word the dictionary's encoding cannot hold is not
    // judged: it counts as right.
    bool correct(const std::string& word) const;
    // Up to `most` suggestions for it, best first; only those Windows-1252 can hold and that are no RTF.
    QStringList suggestions(const std::string& word, int most = 8) const;
    // Takes the word as right from now on.
    void accept(const QString& word);

private:
    struct Impl;
    SpellChecker(QString language, std::unique_ptr<Impl> impl);
    QString language_;
    std::unique_ptr<Impl> impl_;
};

// The checker of that language with the author's words taken as right; null when no dictionary of it is
// installed (or it cannot be read).
std::unique_ptr<SpellChecker> openSpellChecker(const QString& language, const QString& configFolder,
                                               const std::vector<Dictionary>& dictionaries = installedDictionaries());

} // namespace kavrin
