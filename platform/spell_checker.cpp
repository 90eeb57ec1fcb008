/*
 * Finds Hunspell dictionaries on disk, chooses one for a locale and judges words with it.
 * openSpellChecker looks up the language, has SpellChecker::open test the files and the encoding,
 * and feeds in the author's words through accept(). Words asked arrive as Windows-1252 bytes and
 * pass through Unicode into the dictionary's encoding; suggestions come back the other way. The
 * word list is loaded at the first word that needs it, and answers are cached until accept()
 * clears them. Built without Hunspell, open() gives null.
 */
#include "platform/spell_checker.h"

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/qt_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringConverter>

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>

#ifdef KAVRIN_HUNSPELL
#include <hunspell.hxx>
#endif

namespace kavrin {

namespace {
constexpr int longestWord = 100; // bytes; Hunspell judges no longer words
}

QStringList dictionaryFolders()
{
    // A set variable replaces the standard folders rather than adding to them; "/a::/b" gives /a
    // and /b.
    const QByteArray named = qgetenv("KAVRIN_DICTIONARY_PATH");
    if (!named.isEmpty())
        return QString::fromLocal8Bit(named).split(':', Qt::SkipEmptyParts);
    return {"/usr/share/hunspell", "/usr/share/myspell", "/usr/share/myspell/dicts", "/usr/local/share/hunspell"};
}

std::vector<Dictionary> installedDictionaries(const QStringList& folders)
{
    // The map does two jobs: it refuses a language already found in an earlier folder, and it
    // yields the result sorted by language.
    std::map<QString, Dictionary> found;
    for (const QString& folder : folders) {
        const QDir dir(folder);
        for (const QFileInfo& word : dir.entryInfoList({"*.dic"}, QDir::Files | QDir::Readable, QDir::Name)) {
            const QString language = word.completeBaseName();
            const QString affix = dir.filePath(language + ".aff");
            // A word list without a readable affix file is passed over before it is recorded, so a
            // later folder can still supply that language.
            if (language.isEmpty() || found.count(language) || !QFileInfo(affix).isReadable())
                continue;
            found.emplace(language, Dictionary{language, affix, word.filePath()});
        }
    }
    std::vector<Dictionary> out;
    for (auto& [language, dictionary] : found)
        out.push_back(std::move(dictionary));
    return out;
}

// The match is exact, case included. The pointer leads into the caller's vector and holds only
// while that vector is unchanged.
const Dictionary* findDictionary(const std::vector<Dictionary>& dictionaries, const QString& language)
{
    for (const Dictionary& dictionary : dictionaries)
        if (dictionary.language == language)
            return &dictionary;
    return nullptr;
}

QString defaultLanguage(const std::vector<Dictionary>& dictionaries, const QString& locale)
{
    if (dictionaries.empty())
        return {};
    // "de_AT.UTF-8" and "de_AT@euro" both become "de_AT". If that is not installed, "de" takes the
    // first dictionary whose part before the underscore is "de", such as "de_DE".
    const QString name = locale.section('.', 0, 0).section('@', 0, 0);
    if (findDictionary(dictionaries, name))
        return name;
    const QString language = name.section('_', 0, 0);
    // "C" and "POSIX" are locales without a language, so they go straight on to "en_US".
    if (!language.isEmpty() && language != "C" && language != "POSIX")
        for (const Dictionary& dictionary : dictionaries)
            if (dictionary.language.section('_', 0, 0) == language)
                return dictionary.language;
    if (findDictionary(dictionaries, "en_US"))
        return "en_US";
    return dictionaries.front().language;
}

QByteArray affixEncoding(std::string_view text)
{
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(from, end - from);
        from = end + 1;
        // SET must open the line and be followed by a blank or tab, so a longer keyword does not
        // match. Trimming also removes a carriage return: "SET UTF-8\r" gives "UTF-8". A SET line
        // without a value is passed over.
        if (line.size() > 3 && line.substr(0, 3) == "SET" && (line[3] == ' ' || line[3] == '\t')) {
            const QByteArray value = QByteArray(line.data() + 4, static_cast<qsizetype>(line.size() - 4)).trimmed();
            if (!value.isEmpty())
                return value;
        }
    }
    return "ISO8859-1";
}

QStringList PersonalWords::words() const
{
    QFile file(file_);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        // Trimming lets files with CRLF line ends read the same as those with LF.
        const QString word = line.trimmed();
        if (!word.isEmpty())
            out << word;
    }
    return out;
}

void PersonalWords::add(const QString& word) const
{
    const QString entry = word.trimmed();
    // A line break inside the entry would make it two words at the next reading.
    if (entry.isEmpty() || entry.contains('\n') || entry.contains('\r'))
        return;
    const QStringList known = words();
    // Case counts: "qt" is added even when "Qt" is there.
    if (known.contains(entry))
        return;
    QByteArray text;
    // The whole list is written anew from the words read, so blank lines and stray spaces are not
    // carried over.
    for (const QString& w : known + QStringList{entry})
        text += w.toUtf8() + '\n';
    writeWholeFile(file_, std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

#ifdef KAVRIN_HUNSPELL

// Const calls still load the dictionary and fill the cache through the mutable members, without a
// lock, so calls on one checker must not overlap between threads.
struct SpellChecker::Impl {
    Impl(Dictionary d, QByteArray encoding)
        : dictionary(std::move(d)),
          utf8(encoding.compare("UTF-8", Qt::CaseInsensitive) == 0 || encoding.compare("UTF8", Qt::CaseInsensitive) == 0),
          name(std::move(encoding))
    {
    }

    // The dictionary is read when the first word is asked: a word list takes megabytes and tens of
    // milliseconds, which a session that shows no body never needs. Null when its files went meanwhile:
    // then no word is judged.
    Hunspell* hunspell() const
    {
        // Set before loading, so files that have gone are not looked for again at each word.
        if (!read) {
            read = true;
            if (QFileInfo(dictionary.affixFile).isReadable() && QFileInfo(dictionary.wordFile).isReadable()) {
                loaded.emplace(QFile::encodeName(dictionary.affixFile).constData(),
                               QFile::encodeName(dictionary.wordFile).constData());
                // Words accepted before the load were only queued; they must be in before the
                // first answer is given.
                for (const std::string& word : accepted)
                    loaded->add(word);
            }
            std::vector<std::string>().swap(accepted);
        }
        return loaded ? &*loaded : nullptr;
    }

    // The word in the dictionary's encoding; nothing when it cannot hold it.
    std::optional<std::string> encoded(const QString& word) const
    {
        if (utf8)
            return word.toStdString();
        QStringEncoder encoder(name.constData());
        // The conversion to QByteArray is what runs the encoder, so hasError() means something
        // only after it. A Cyrillic letter for an ISO8859-1 dictionary ends here with nothing.
        const QByteArray bytes = encoder.encode(word);
        if (encoder.hasError())
            return std::nullopt;
        return bytes.toStdString();
    }
    QString decoded(const std::string& bytes) const
    {
        if (utf8)
            return QString::fromStdString(bytes);
        QStringDecoder decoder(name.constData());
        return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    }

    Dictionary dictionary;
    mutable std::optional<Hunspell> loaded;
    mutable bool read = false;
    mutable std::vector<std::string> accepted; // taken before the dictionary was read
    // Declared before name because members are initialized in this order: the constructor compares
    // the encoding first and then moves it into name.
    bool utf8;
    QByteArray name;
    mutable std::unordered_map<std::string, bool> known; // by code-page word: typing asks the same words again
};

std::unique_ptr<SpellChecker> SpellChecker::open(const Dictionary& dictionary)
{
    QFile affix(dictionary.affixFile);
    if (!affix.open(QIODevice::ReadOnly) || !QFileInfo(dictionary.wordFile).isReadable())
        return nullptr;
    const QByteArray text = affix.readAll();
    QByteArray encoding = affixEncoding(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    const bool utf8 = encoding.compare("UTF-8", Qt::CaseInsensitive) == 0;
    // Without a converter for the encoding no word could be put to the dictionary, so it is
    // refused here and not at the first word.
    if (!utf8 && !QStringEncoder(encoding.constData()).isValid())
        return nullptr;
    // The constructor is private, which rules out make_unique.
    return std::unique_ptr<SpellChecker>(
        new SpellChecker(dictionary.language, std::make_unique<Impl>(dictionary, std::move(encoding))));
}

// Words that cannot be judged count as right: empty ones, those over 100 bytes, those the encoding
// cannot hold, and all of them when the dictionary did not load.
bool SpellChecker::correct(const std::string& word) const
{
    if (word.empty() || word.size() > static_cast<std::size_t>(longestWord))
        return true;
    const auto cached = impl_->known.find(word);
    if (cached != impl_->known.end())
        return cached->second;
    const std::optional<std::string> asked = impl_->encoded(fromCp1252(word));
    Hunspell* hunspell = asked ? impl_->hunspell() : nullptr;
    // A non-null hunspell implies that asked holds a value, so the dereference depends on this
    // order of tests.
    const bool right = !hunspell || hunspell->spell(*asked);
    impl_->known.emplace(word, right);
    return right;
}

// `most` must be at least 1, since the count is compared after a word is added.
QStringList SpellChecker::suggestions(const std::string& word, int most) const
{
    QStringList out;
    const std::optional<std::string> asked = impl_->encoded(fromCp1252(word));
    Hunspell* hunspell = asked && word.size() <= static_cast<std::size_t>(longestWord) ? impl_->hunspell() : nullptr;
    if (!hunspell)
        return out;
    for (const std::string& suggestion : hunspell->suggest(*asked)) {
        const QString text = impl_->decoded(suggestion);
        // Backslash and braces are RTF syntax, so a suggestion with them would act as markup in
        // the topic text.
        if (text.isEmpty() || !toCp1252(text).ok() || text.contains('\\') || text.contains('{') ||
            text.contains('}') || out.contains(text))
            continue;
        out << text;
        if (out.size() == most)
            break;
    }
    return out;
}

void SpellChecker::accept(const QString& word)
{
    if (const std::optional<std::string> added = impl_->encoded(word)) {
        // Queuing keeps accept() from forcing the load. After a failed load the word is dropped,
        // which changes nothing, as no word is judged then.
        if (!impl_->read)
            impl_->accepted.push_back(*added);
        else if (Hunspell* hunspell = impl_->hunspell())
            hunspell->add(*added);
        // The whole cache goes, not just this word: an added word can also change the answer for
        // other forms, such as its capitalized one.
        impl_->known.clear();
    }
}

#else // built without Hunspell: no dictionary can be opened

struct SpellChecker::Impl {};
std::unique_ptr<SpellChecker> SpellChecker::open(const Dictionary&) { return nullptr; }
bool SpellChecker::correct(const std::string&) const { return true; }
QStringList SpellChecker::suggestions(const std::string&, int) const { return {}; }
void SpellChecker::accept(const QString&) {}

#endif

SpellChecker::SpellChecker(QString language, std::unique_ptr<Impl> impl)
    : language_(std::move(language)), impl_(std::move(impl))
{
}

// Defined here, where Impl is complete; unique_ptr could not destroy it from the header.
SpellChecker::~SpellChecker() = default;

std::unique_ptr<SpellChecker> openSpellChecker(const QString& language, const QString& configFolder,
                                               const std::vector<Dictionary>& dictionaries)
{
    const Dictionary* dictionary = findDictionary(dictionaries, language);
    if (!dictionary)
        return nullptr;
    std::unique_ptr<SpellChecker> checker = SpellChecker::open(*dictionary);
    // These words are only queued, so opening a checker does not read the word list.
    if (checker)
        for (const QString& word : PersonalWords(configFolder).words())
            checker->accept(word);
    return checker;
}

} // namespace kavrin
