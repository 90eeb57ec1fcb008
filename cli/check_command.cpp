// kavrinc check TOPICFILE [--werror] [--pictures DIR]... [--spelling [--lang LANG]]: the topic check, one line
// per finding in the form compilers use.
#include "cli/commands.h"

#include "check/check_files.h"
#include "check/topic_check.h"
#include "cli/cli.h"
#include "platform/cores.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/program_folder.h"
#include "platform/qt_text.h"
#include "platform/spell_checker.h"
#include "platform/files.h"

#include <QLocale>

namespace kavrin::cli {

namespace {

// The dictionary of --lang, else the locale's, with the author's word list of the window.
std::unique_ptr<SpellChecker> spellChecker(const Arguments& parsed, const ProgramFolders& folders)
{
    const std::vector<Dictionary> dictionaries = installedDictionaries();
    const QString language =
        parsed.value("--lang").value_or(defaultLanguage(dictionaries, QLocale::system().name()));
    std::unique_ptr<SpellChecker> checker = openSpellChecker(language, folders.config, dictionaries);
    if (!checker)
        throw KavrinError(msg::noDictionaryFor(language.isEmpty() ? "any language" : utf8(language),
                                               utf8(dictionaryFolders().join(", "))));
    return checker;
}
} // namespace

int checkCommand(const Arguments& parsed, const ProgramFolders& folders)
{
    const bool spelling = parsed.flag("--spelling");
    if (!spelling && parsed.value("--lang"))
        throw UsageFault{msg::langNeedsSpelling};
    const QString topicFile = parsed.fullFile(0);
    return guarded([&] {
        const std::unique_ptr<SpellChecker> checker = spelling ? spellChecker(parsed, folders) : nullptr;
        CheckOptions options = pictureFolderOptions(topicFile, parsed.fileList("--pictures"));
        if (checker)
            checkSpellingWith(options, *checker);
        // Read as the window's Open reads the file, but topic by topic on every core, without a tree.
        std::vector<Finding> findings;
        try {
            readingTopicFile(parsed.files.front(), [&] {
                FileBytes bytes(topicFile);
                StreamCheck how;
                how.threads = usableCores();
                findings = whileReading(topicFile, [&] {
                    return checkTopicStream([&](char* to, std::size_t size) { return bytes.read(to, size); },
                                            options, how);
                });
            });
        } catch (const TopicFileFault& fault) {
            print(fault.finding + '\n'); // a finding like the others, where they stand
            return exitError;
        }
        // Findings name the file as it was given, as compilers do, so that editors find it from here.
        std::string out;
        for (const Finding& finding : findings)
            out += formatFinding(utf8(parsed.files.front()), finding) + '\n';
        print(out);
        return failsBuild(findings, parsed.flag("--werror")) ? exitError : exitOk;
    });
}

} // namespace kavrin::cli
