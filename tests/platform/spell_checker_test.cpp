// The dictionaries, the check against them in the topic file's code page, the author's word list, and
// kavrinc check --spelling.
#include "platform/files.h"
#include "platform/qt_text.h"
#include "platform/spell_checker.h"
#include "support/run_kavrinc.h"
#include "support/test_files.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kavrin;
using test::kavrinc;
using test::Outcome;

namespace {

// A dictionary of a few words, its affix file naming `encoding` (none when empty); `words` in that encoding.
void putDictionary(const QString& folder, const QString& language, const std::string& encoding,
                   const std::vector<std::string>& words)
{
    // Without an encoding the affix file has no SET line, which lets a test see the default
    // encoding at work.
    test::put(folder + "/" + language + ".aff", encoding.empty() ? std::string("TRY abc\n") : "SET " + encoding + "\n");
    // Hunspell expects the word count on the first line of a .dic file: two words give "2", then
    // one word a line.
    std::string list = std::to_string(words.size()) + "\n";
    for (const std::string& word : words)
        list += word + "\n";
    test::put(folder + "/" + language + ".dic", list);
}

// KAVRIN_DICTIONARY_PATH for the life of the object.
struct DictionaryPath {
    // The variable belongs to the whole process, so the object must live as long as the calls that
    // are to see the path.
    explicit DictionaryPath(const QString& path) { qputenv("KAVRIN_DICTIONARY_PATH", path.toLocal8Bit()); }
    // The variable is removed rather than set back to an earlier value, so two of these objects
    // must not be nested.
    ~DictionaryPath() { qunsetenv("KAVRIN_DICTIONARY_PATH"); }
};

} // namespace

TEST(Dictionaries, TheFoldersListTheirLanguages)
{
    QTemporaryDir first, second;
    putDictionary(first.path(), "en_GB", "UTF-8", {"colour"});
    putDictionary(second.path(), "en_GB", "UTF-8", {"other"});
    putDictionary(second.path(), "de_DE", "UTF-8", {"Haus"});
    test::put(second.filePath("xx_XX.dic"), "1\nlonely\n"); // no affix file: not a dictionary
    // A folder that does not exist adds nothing and is no error.
    const std::vector<Dictionary> found = installedDictionaries({first.path(), second.path(), "/nonexistent"});
    // Four word files give two entries: en_GB stands in both folders but counts once, and xx_XX
    // has no affix file. The entries come sorted by language, not in the order of the folders.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].language, "de_DE");
    EXPECT_EQ(found[1].language, "en_GB");
    // For a language found twice the earlier folder wins, so the order of the search path matters.
    EXPECT_EQ(QFileInfo(found[1].wordFile).absolutePath(), QFileInfo(first.path()).absoluteFilePath());

    {
        const DictionaryPath path(first.path() + ":" + second.path());
        EXPECT_EQ(dictionaryFolders(), (QStringList{first.path(), second.path()}));
    }
    // The American dictionary the tests install, where the system keeps it.
    EXPECT_NE(findDictionary(installedDictionaries(), "en_US"), nullptr);
}

TEST(Dictionaries, TheDefaultFollowsTheLocale)
{
    // Builds entries whose files do not exist. The choice of a default rests on the language names
    // alone.
    auto named = [](const QStringList& languages) {
        std::vector<Dictionary> out;
        for (const QString& language : languages)
            out.push_back({language, language + ".aff", language + ".dic"});
        return out;
    };
    const std::vector<Dictionary> several = named({"de_AT", "en_GB", "en_US"});
    // An exact match comes first, with ".UTF-8" cut off the locale. Next comes a dictionary of the
    // same language, so de_DE takes de_AT, and then en_US, though de_AT stands before it in the
    // list. Without en_US the first entry is taken, and an empty list gives an empty name.
    const struct {
        std::vector<Dictionary> dictionaries;
        const char* locale;
        const char* language;
    } cases[] = {
        {several, "en_GB", "en_GB"},
        {several, "en_GB.UTF-8", "en_GB"},
        {several, "de_DE", "de_AT"}, // one of its language
        {several, "fr_FR", "en_US"},
        {several, "C", "en_US"},
        {named({"de_DE", "fr_FR"}), "C", "de_DE"},
        {{}, "en_US", ""},
    };
    for (const auto& row : cases)
        EXPECT_EQ(defaultLanguage(row.dictionaries, row.locale), row.language) << row.locale;
}

TEST(Dictionaries, TheAffixFileNamesTheEncoding)
{
    EXPECT_EQ(affixEncoding("SET UTF-8\nTRY abc\n"), "UTF-8");
    // The SET line need not come first, and the \r of its line end is not part of the name.
    EXPECT_EQ(affixEncoding("# words\r\nTRY abc\r\nSET ISO8859-15\r\n"), "ISO8859-15");
    // SETTING begins with SET but is another word, so the file names no encoding and ISO8859-1
    // applies.
    EXPECT_EQ(affixEncoding("TRY abc\nSETTING x\n"), "ISO8859-1");
}

// Words go to Hunspell in the dictionary's encoding, from the topic file's Windows-1252.
TEST(SpellChecker, ChecksCodePageWordsInTheDictionarysEncoding)
{
    QTemporaryDir dir;
    // The same word in two forms: the i with diaeresis is the bytes C3 AF in UTF-8 and the single
    // byte EF in ISO8859-1. Windows-1252 also has EF for it, which is what the checks below pass
    // in.
    putDictionary(dir.filePath(""), "xx_UTF", "UTF-8", {"na\xc3\xafve", "hello"});
    putDictionary(dir.filePath(""), "xx_LAT", "ISO8859-1", {"na\xefve", "hello"});
    putDictionary(dir.filePath(""), "xx_NONE", "", {"na\xefve", "hello"});
    for (const char* language : {"xx_UTF", "xx_LAT", "xx_NONE"}) {
        const std::unique_ptr<SpellChecker> checker =
            openSpellChecker(language, dir.filePath(""), installedDictionaries({dir.path()}));
        ASSERT_NE(checker, nullptr) << language;
        EXPECT_TRUE(checker->correct("na\xefve")) << language;
        EXPECT_TRUE(checker->correct("hello")) << language;
        // The plain spelling must be refused. Otherwise a checker that dropped or simplified the
        // accented letter would pass too.
        EXPECT_FALSE(checker->correct("naive")) << language;
        EXPECT_FALSE(checker->correct("helo")) << language;
    }
    // A language that is not installed gives a null pointer and no exception, so callers must test
    // the result.
    EXPECT_EQ(openSpellChecker("xx_MISSING", dir.filePath(""), installedDictionaries({dir.path()})), nullptr);
}

TEST(SpellChecker, SuggestsAndTakesTheAuthorsWords)
{
    QTemporaryDir config;
    const QString folder = config.path() + "/";
    std::unique_ptr<SpellChecker> checker = openSpellChecker("en_US", folder);
    ASSERT_NE(checker, nullptr);
    EXPECT_TRUE(checker->correct("spelling"));
    EXPECT_FALSE(checker->correct("speling"));
    const QStringList offered = checker->suggestions("speling");
    EXPECT_TRUE(offered.contains("spelling")) << offered.join(",").toStdString();
    EXPECT_LE(offered.size(), 8);

    // The word list: UTF-8, one word a line, each once; the next checker takes them.
    const PersonalWords words(folder);
    EXPECT_EQ(words.fileName(), folder + "kavrin.words");
    // Asked before the word is added, to show that the dictionary itself does not know it. The
    // acceptance further down then comes from the word list.
    EXPECT_FALSE(checker->correct("Kavrinish"));
    words.add("Kavrinish");
    words.add("Kavrinish");
    // The literal is split before the "e" because a hex escape takes in every hex digit that
    // follows, and "e" is one.
    words.add(QString::fromUtf8("Gr\xc3\xbc\xc3\x9f" "e"));
    EXPECT_EQ(readWholeFile(words.fileName()), "Kavrinish\nGr\xc3\xbc\xc3\x9f" "e\n");
    checker = openSpellChecker("en_US", folder);
    EXPECT_TRUE(checker->correct("Kavrinish"));
    // The list holds this word in UTF-8, but the checker is asked in Windows-1252, where the two
    // special letters are the single bytes FC and DF.
    EXPECT_TRUE(checker->correct("Gr\xfc\xdf" "e"));
    // An accepted word counts at once for this checker, with no need to open it again.
    checker->accept("Zorblat");
    EXPECT_TRUE(checker->correct("Zorblat"));
}

// The word list is read at the first word asked, with the words taken before; a dictionary gone by then
// judges no word.
TEST(SpellChecker, TheWordListIsReadWhenTheFirstWordIsAsked)
{
    QTemporaryDir dir;
    putDictionary(dir.path(), "xx_UTF", "UTF-8", {"hello"});
    const std::vector<Dictionary> installed = installedDictionaries({dir.path()});
    const std::unique_ptr<SpellChecker> kept = openSpellChecker("xx_UTF", dir.filePath(""), installed);
    // Both checkers are opened while the dictionary is still there. They differ in whether a word
    // is asked before its file is removed.
    const std::unique_ptr<SpellChecker> gone = openSpellChecker("xx_UTF", dir.filePath(""), installed);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(gone, nullptr);
    // Accepted before anything has been read, so the later reading must keep this word.
    kept->accept("Zorblat");
    EXPECT_TRUE(kept->correct("Zorblat"));
    EXPECT_FALSE(kept->correct("helo"));
    ASSERT_TRUE(QFile::remove(dir.filePath("xx_UTF.dic")));
    // With its dictionary gone, the checker passes even a misspelt word, so the author does not
    // get a warning for every word.
    EXPECT_TRUE(gone->correct("helo"));
    EXPECT_TRUE(gone->suggestions("helo").isEmpty());
    gone->accept("Zorblat");
    EXPECT_FALSE(kept->correct("helo")); // read already: the files are no longer needed
}

TEST(SpellChecker, AWordListThatCannotBeWrittenSaysSo)
{
    const PersonalWords words("/nonexistent/folder/");
    // A list that cannot be read counts as empty. Only adding to it reports a failure.
    EXPECT_TRUE(words.words().isEmpty());
    try {
        words.add("word");
        // FAIL records the failure and returns from the test. It does not throw by default, so the
        // catch below does not hide it.
        FAIL() << "no failure";
    } catch (const std::exception&) {
    }
}

TEST(KavrincCheck, SpellingWarnsOfEachMisspeltWordAtItsLine)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("spell.txt");
    test::put(file, "Teh Start\r\n\tStart\r\n\t\r\n\tgen\r\n\tTeh Start\r\n"
                    "\t\\b Helo\\b0  {\\uldb wrold}{\\v Start} {\\*\\bkmkstart Hiden}~good text\r\n");
    const std::string prefix = utf8(file);
    const auto warning = [&](int line, const char* word) {
        return prefix + ":" + std::to_string(line) + ": warning: The word \"" + word +
               "\" is not in the spelling dictionary\n";
    };
    const Outcome run = kavrinc({"check", file, "--spelling", "--lang", "en_US"});
    // Misspelt words are warnings, so the exit code stays 0. With --werror the same findings give
    // 1.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, warning(1, "Teh") + warning(6, "Helo") + warning(6, "wrold"));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(kavrinc({"check", file, "--spelling", "--werror"}).exitCode, 1);
    EXPECT_EQ(kavrinc({"check", file}).out, ""); // spelling only when asked

    // A missing dictionary stops the run with exit code 1 and nothing on standard output, so it
    // cannot pass for a file without mistakes.
    const Outcome unknown = kavrinc({"check", file, "--spelling", "--lang", "xx_YY"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_EQ(unknown.out, "");
    EXPECT_NE(unknown.err.find("No spelling dictionary for xx_YY is installed"), std::string::npos) << unknown.err;

    const Outcome alone = kavrinc({"check", file, "--lang", "en_US"});
    // Options that do not fit together give 2, apart from the 1 of a check that failed.
    EXPECT_EQ(alone.exitCode, 2);
    EXPECT_NE(alone.err.find("--lang names the language of --spelling"), std::string::npos) << alone.err;

    QTemporaryDir empty;
    // The empty folder takes the place of the usual search path, so the dictionaries installed on
    // the machine are not found. The message must name the folder searched.
    const DictionaryPath path(empty.path());
    const Outcome none = kavrinc({"check", file, "--spelling"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.err.find("No spelling dictionary for any language is installed (looked in " + utf8(empty.path())),
              std::string::npos)
        << none.err;
}
