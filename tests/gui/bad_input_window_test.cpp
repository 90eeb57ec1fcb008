// Every file the window reads, given files no author means to give: the topic file (in the main window and
// in the contents window), the imports, the snippet library and the settings file at start-up, the project
// file and the contents file. Each is answered with one of the program's own messages or read as what it
// is, never a crash or a hang, and nothing on disc changes.
#include "contents/contents_window.h"
#include "project/hc31_window.h"
#include "support/bad_files.h"
#include "support/fault_files.h"
#include "support/program_folder_fixture.h"

#include <QComboBox>
#include <QPlainTextEdit>

#include <functional>
#include <ostream>

using namespace kavrin;
using namespace kavrin::test;

namespace {

class WindowReadsBadFiles;

struct Reader {
    const char* name;
    const char* atStart; // the file the window reads at start-up, in the program folder; else one chosen
    std::function<void(WindowReadsBadFiles& test, const QString& file)> read;
    bool slowToo; // also given the large files
};

void PrintTo(const Reader& reader, std::ostream* out) { *out << reader.name; }

class WindowReadsBadFiles : public ProgramFolderTest, public testing::WithParamInterface<Reader> {
public:
    using ProgramFolderTest::triggerIn;
    using ProgramFolderTest::dialogs;
    using ProgramFolderTest::trigger;
    using ProgramFolderTest::window;
};

const std::vector<Reader>& readers()
{
    static const std::vector<Reader> all = {
        {"TopicFile", nullptr,
         [](WindowReadsBadFiles& t, const QString& file) {
             t.dialogs.answerFile(file);
             t.trigger("Open1");
         },
         true},
        {"CsvImport", nullptr,
         [](WindowReadsBadFiles& t, const QString& file) {
             t.dialogs.answerFile(file);
             t.trigger("ImportCSV1");
         },
         false},
        {"TextImport", nullptr,
         [](WindowReadsBadFiles& t, const QString& file) {
             t.dialogs.answerFiles({file});
             t.trigger("ImportTXT1");
         },
         false},
        {"ProjectFile", nullptr,
         [](WindowReadsBadFiles& t, const QString& file) {
             t.dialogs.answerFile(file);
             t.triggerIn(&t.window->projectWindow(), "OpenProject1");
         },
         false},
        {"ContentsFile", nullptr,
         [](WindowReadsBadFiles& t, const QString& file) {
             t.trigger("ContentsFile1");
             t.dialogs.answerFile(file);
             t.triggerIn(t.window->HelpContentF, "Open2");
         },
         false},
        {"TopicFileInTheContentsWindow", nullptr,
         [](WindowReadsBadFiles& t, const QString& file) {
             t.trigger("ContentsFile1");
             t.dialogs.answerFile(file);
             t.triggerIn(t.window->HelpContentF, "Open1");
         },
         true},
        {"SnippetLibrary", "KavrinLib.txt", [](WindowReadsBadFiles&, const QString&) {}, false},
        {"SettingsFile", "kavrin.ini", [](WindowReadsBadFiles&, const QString&) {}, false},
    };
    return all;
}

} // namespace

TEST_P(WindowReadsBadFiles, EachIsAnsweredAndNothingOnDiscChanges)
{
    const Reader& reader = GetParam();
    for (const BadFile& bad : badFiles()) {
        if (skipped(bad, reader.slowToo))
            continue;
        SCOPED_TRACE(bad.name);
        QTemporaryDir place;
        folder = place.filePath("program") + "/";
        settingsFile = folder + "kavrin.ini";
        ASSERT_TRUE(QDir().mkpath(folder));
        // An opened file is listed among the recent files in the configuration folder: that folder is apart,
        // unless the file read is one of its own.
        QTemporaryDir config;
        configFolder = reader.atStart ? QString() : config.path() + "/";
        const QString file = reader.atStart ? folder + reader.atStart : place.filePath("bad.txt");
        bad.make(file);
        const QStringList before = stateOf(place.path()) + stateOf(folder);
        dialogs.asked.clear();
        start();
        reader.read(*this, file);

        for (const Question& question : dialogs.asked)
            for (const char* internal : {"std::", "bad_alloc", "basic_string", "terminate", "exception"})
                EXPECT_FALSE(question.text.contains(internal)) << question.text.toStdString();
        // What cannot be read as a file at all is named; a settings file reads as empty then, as none.
        const std::string name = bad.name;
        if (name == "a folder" || name.starts_with("a pipe")) {
            const bool settings = std::string(reader.name) == "SettingsFile";
            EXPECT_EQ(dialogs.texts("errorBox"),
                      settings ? QStringList{} : QStringList{"Cannot open file " + file + "."});
        }
        EXPECT_EQ(stateOf(place.path()) + stateOf(folder), before);
        // The window goes on: its commands still answer.
        trigger("Close1");
        window.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, WindowReadsBadFiles, testing::ValuesIn(readers()),
                         [](const testing::TestParamInfo<Reader>& info) { return std::string(info.param.name); });
