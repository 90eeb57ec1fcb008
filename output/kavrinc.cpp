// kavrinc: the command-line companion. Writes the RTF topic file of a topic file without opening a window,
// for build scripts:  kavrinc rtf TOPICFILE [--heading FILE]
#include "output/rtf_file.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/program_folder.h"
#include "platform/qt_text.h"
#include "topics/topic_file.h"
#include "topics/topic_tree.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <exception>
#include <optional>
#include <string>

namespace {

// Build scripts can tell a failed run (1) from a wrong command line (2).
constexpr int exitError = 1;
constexpr int exitUsage = 2;

const char* const usage =
    "Usage: kavrinc rtf TOPICFILE [--heading FILE]\n"
    "       kavrinc --help\n"
    "\n"
    "Writes the RTF topic file of TOPICFILE beside it, under its name with the extension \".rtf\".\n"
    "The RTF header is read from FILE, by default from \"heading\" in the program folder.\n";

struct Request {
    QString topicFile;
    QString headingFile; // empty: the program folder's
};

// Nothing when the arguments do not fit the usage.
std::optional<Request> parse(const QStringList& args)
{
    // At least the command word and one more argument are needed; the loop then starts after the
    // command word.
    if (args.size() < 2 || args[0] != "rtf")
        return std::nullopt;
    Request request;
    bool haveTopicFile = false;
    bool haveHeading = false;
    bool optionsDone = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        // After "--" the remaining arguments are taken as file names, so a topic file may begin
        // with "-". A second "--" is then a name as well.
        if (!optionsDone && arg == "--") {
            optionsDone = true;
        } else if (!optionsDone && (arg == "--heading" || arg.startsWith("--heading="))) {
            if (haveHeading)
                return std::nullopt;
            if (arg == "--heading") {
                // Steps to the next argument and takes it as the file name even if it begins with
                // "-"; at the end of the list there is none to take.
                if (++i == args.size())
                    return std::nullopt;
                request.headingFile = args[i];
            } else {
                // sizeof counts the literal's closing NUL, hence the 1 taken off: the name starts
                // after the 10 characters of "--heading=".
                request.headingFile = arg.mid(qsizetype(sizeof("--heading=") - 1));
            }
            // An empty name is refused because an empty headingFile means the default heading, so
            // "--heading=" would otherwise pass unnoticed.
            if (request.headingFile.isEmpty())
                return std::nullopt;
            haveHeading = true;
        } else if (!optionsDone && arg.startsWith('-') && arg.size() > 1) {
            // Refuses unknown options. A single "-" is not one and goes on as a file name.
            return std::nullopt;
        } else {
            if (haveTopicFile || arg.isEmpty())
                return std::nullopt;
            request.topicFile = arg;
            haveTopicFile = true;
        }
    }
    if (!haveTopicFile)
        return std::nullopt;
    return request;
}

// Messages are UTF-8, one per line.
void say(std::FILE* stream, const std::string& text)
{
    std::fputs(text.c_str(), stream);
    std::fputc('\n', stream);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Drops the program's own name, so that args[0] is the command word.
    const QStringList args = app.arguments().mid(1);

    // Looked for among all arguments before parsing, so help is shown even when the rest would not
    // parse. Asked-for help goes to stdout with code 0, the usage after a mistake to stderr.
    if (args.contains("--help") || args.contains("-h")) {
        std::fputs(usage, stdout);
        return 0;
    }
    const std::optional<Request> request = parse(args);
    if (!request) {
        std::fputs(usage, stderr);
        return exitUsage;
    }

    using namespace kavrin;
    try {
        TopicTree tree;
        // Reading comes first, so a topic file that cannot be read throws before any output is
        // attempted.
        readTopicFile(readWholeFile(request->topicFile), tree);
        // The name is appended directly, so programFolder() has to end with a separator.
        const QString heading = request->headingFile.isEmpty() ? programFolder() + "heading" : request->headingFile;
        switch (writeRtfTopicFile(request->topicFile, heading, tree)) {
        case RtfResult::Written:
            return 0;
        case RtfResult::NoTopics:
            // As in the program: an empty tree is not an error, and an earlier RTF topic file stays.
            say(stderr, "No topics: nothing written");
            return 0;
        case RtfResult::WouldReplaceTopicFile:
            say(stderr, msg::rtfWouldReplaceTopicFile(utf8(request->topicFile)));
            return exitError;
        case RtfResult::NoFileName: // the parser insists on a topic file name
            break;
        }
        // Reached only through the `break` above; the other listed results return by themselves.
        return exitError;
    } catch (const KavrinError& error) {
        say(stderr, error.message());
        return exitError;
    } catch (const std::exception& error) {
        // Takes what the standard library throws, such as a failed allocation, so that it too ends
        // with a message and exit code 1.
        say(stderr, error.what());
        return exitError;
    }
}
