// Every file the window writes, with the write failing for real: on a full small file system and at the
// file-size limit (for a file short enough to sit in the write buffer to the end and for a long one), with
// its folder gone, and with a folder in the file's place. The file that was there stays byte for byte,
// nothing else is left in the folder, and the author sees the error box with the exact message.
#include "contents/contents_window.h"
#include "project/hc31_window.h"
#include "support/fault_files.h"
#include "support/program_folder_fixture.h"
#include "support/short_writes.h"
#include "topics/topic_model.h"
#include "topics/topic_view.h"

#include <QPlainTextEdit>
#include <QTextCursor>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>

using namespace kavrin;
using namespace kavrin::test;

namespace {

enum class Cut { FullDisc, FileSizeLimit, FolderGone, FolderInPlace };


const std::string oldTopicFile = "Old\r\n\told\r\n\t\r\n\tgen\r\n\tOld\r\n\tThe earlier body.\r\n";
const std::string oldBytes = "the file that was here before\r\n";

class WindowWriteFault;

// One file the window writes: the author's files are in one folder, and the library and the settings file
// in the program folder, which is that folder then.
struct Writer {
    const char* name;
    const char* file;    // the file written, in the folder
    const char* message; // what the error box says, before the file's name
    bool inProgramFolder;
    // The files there before; `bytes` is about the length of what the window then writes.
    std::function<void(const QString& folder, const QString& programFolder, std::size_t bytes)> lay;
    // Brings the window to the point where one command writes the file (after start-up).
    std::function<void(WindowWriteFault& test, std::size_t bytes)> prepare;
    std::function<void(WindowWriteFault& test)> write;
};

using Row = FaultRow<Writer, Cut>;

class WindowWriteFault : public ProgramFolderTest, public testing::WithParamInterface<Row> {
public:
    using ProgramFolderTest::triggerIn;
    void openTopicFile()
    {
        dialogs.answerFile(place + "guide.txt");
        trigger("Open1");
    }
    using ProgramFolderTest::dialogs;
    using ProgramFolderTest::folder;
    using ProgramFolderTest::trigger;
    using ProgramFolderTest::window;
    QString place; // the author's folder, with a delimiter
};

void putHeading(const QString& folder, const std::string& rest = {})
{
    put(folder + "/heading", "{\\rtf1\\ansi " + rest + "\r\n");
}

const Writer topicFile{
    "TopicFile", "guide.txt", "Cannot create file ", false,
    [](const QString& folder, const QString& program, std::size_t) {
        put(folder + "/guide.txt", oldTopicFile);
        putHeading(program);
    },
    [](WindowWriteFault& t, std::size_t bytes) {
        t.openTopicFile();
        t.window->Topics->setCurrentIndex(t.window->model().index(0, 0));
        t.window->Editor->setPlainText(QString::fromStdString(randomText(bytes, 80, "\n")));
        t.trigger("GetTopic");
    },
    [](WindowWriteFault& t) { t.trigger("Save1"); }};

// Save writes the topic file, then the RTF topic file with the heading in front: a long heading makes the
// second file long.
const Writer rtfFile{
    "RtfTopicFile", "guide.rtf", "Cannot create file ", false,
    [](const QString& folder, const QString& program, std::size_t bytes) {
        put(folder + "/guide.txt", oldTopicFile);
        put(folder + "/guide.rtf", oldBytes);
        putHeading(program, randomText(bytes));
    },
    [](WindowWriteFault& t, std::size_t) { t.openTopicFile(); }, [](WindowWriteFault& t) { t.trigger("Save1"); }};

// An entry holds at most 4095 bytes: a long library before makes a long library written.
const Writer library{
    "Library", "KavrinLib.txt", "Cannot create file ", true,
    [](const QString& folder, const QString&, std::size_t bytes) {
        std::string entries;
        for (int i = 0; entries.size() + 3000 < bytes; ++i)
            entries += "e" + std::to_string(i) + "=" + randomText(1000) + "\r\n";
        put(folder + "/KavrinLib.txt", entries);
    },
    [](WindowWriteFault& t, std::size_t) {
        t.window->Editor->setPlainText(QString::fromStdString(randomText(3000)));
        t.window->Editor->selectAll();
        t.dialogs.answerInput("b");
    },
    [](WindowWriteFault& t) { t.trigger("Add1"); }};

// Setting a tool rewrites the whole settings file: a long file before makes a long file written.
const Writer settings{
    "SettingsFile", "kavrin.ini", "Unable to write to ", true,
    [](const QString& folder, const QString&, std::size_t bytes) {
        put(folder + "/kavrin.ini", "[Notes]\r\nOther=" + randomText(bytes) + "\r\n");
    },
    [](WindowWriteFault& t, std::size_t) { t.dialogs.answerFile(t.folder + "shed editor"); },
    [](WindowWriteFault& t) { t.trigger("SetHotspotEditor1"); }};

const Writer project{
    "ProjectFile", "guide.hpj", "Cannot create file ", false,
    [](const QString& folder, const QString&, std::size_t) { put(folder + "/guide.hpj", "[OPTIONS]\r\nTITLE=Old\r\n"); },
    [](WindowWriteFault& t, std::size_t bytes) {
        THC31F& hc = t.window->projectWindow();
        t.dialogs.answerFile(t.place + "guide.hpj");
        t.triggerIn(&hc, "OpenProject1");
        hc.ProjectFile->setPlainText(QString::fromStdString("[OPTIONS]\n" + randomText(bytes, 80, "\n")));
    },
    [](WindowWriteFault& t) { t.triggerIn(&t.window->projectWindow(), "SaveProject1"); }};

const Writer contents{
    "ContentsFile", "guide.cnt", "Cannot create file ", false,
    [](const QString& folder, const QString&, std::size_t) { put(folder + "/guide.cnt", ":Base old.hlp\r\n"); },
    [](WindowWriteFault& t, std::size_t bytes) {
        t.trigger("ContentsFile1");
        t.dialogs.answerFile(t.place + "guide.cnt");
        t.triggerIn(t.window->HelpContentF, "Open2");
        t.window->HelpContentF->Contents->setPlainText(QString::fromStdString(randomText(bytes, 80, "\n")));
    },
    [](WindowWriteFault& t) { t.triggerIn(t.window->HelpContentF, "Save2"); }};

const Writer helpFile{
    "HelpFile", "guide.hlp", "Cannot create file ", false,
    [](const QString& folder, const QString& program, std::size_t bytes) {
        put(folder + "/guide.txt",
            "Guide\r\n\tguide\r\n\tk\r\n\tgen\r\n\tGuide\r\n\t\\pard " + randomText(bytes) + "\r\n");
        put(folder + "/guide.hlp", oldBytes);
        putHeading(program);
    },
    [](WindowWriteFault& t, std::size_t) { t.openTopicFile(); },
    [](WindowWriteFault& t) { t.trigger("BuildHelpFile1"); }};

std::vector<Row> rows()
{
    std::vector<Row> all;
    for (const Writer* writer : {&topicFile, &rtfFile, &library, &settings, &project, &contents, &helpFile}) {
        const std::string w = writer->name;
        all.push_back({w + "ShortOnAFullDisc", writer, Cut::FullDisc, shortFile});
        all.push_back({w + "LongOnAFullDisc", writer, Cut::FullDisc, longFile});
        all.push_back({w + "ShortAtTheSizeLimit", writer, Cut::FileSizeLimit, shortFile});
        all.push_back({w + "LongAtTheSizeLimit", writer, Cut::FileSizeLimit, longFile});
        // Save meets a missing folder at the topic file, before the RTF topic file.
        if (writer != &rtfFile)
            all.push_back({w + "WithItsFolderGone", writer, Cut::FolderGone, shortFile});
        all.push_back({w + "OverAFolder", writer, Cut::FolderInPlace, shortFile});
    }
    return all;
}

} // namespace

TEST_P(WindowWriteFault, TheOldFileStaysAndTheErrorIsShown)
{
    const Row row = GetParam();
    const Writer& writer = *row.writer;
    // What the files before take, laid once where there is room.
    int pagesBefore = 0;
    {
        QTemporaryDir scratch;
        QTemporaryDir program;
        writer.lay(scratch.path(), writer.inProgramFolder ? scratch.path() : program.path(), row.bytes);
        pagesBefore = pagesIn(scratch.path());
    }
    const int freePages = std::max(1, int(row.bytes / (2 * page)));
    ASSERT_LT(qint64(freePages) * page, qint64(row.bytes));

    std::unique_ptr<SmallDisc> disc;
    QString place = dir.filePath("place");
    if (row.cut == Cut::FullDisc) {
        disc = std::make_unique<SmallDisc>((2 * pagesBefore + freePages + 64) * page / 1024);
        if (!disc->mounted())
            GTEST_SKIP() << disc->why();
        place = disc->folder();
    }
    ASSERT_TRUE(QDir().mkpath(place));
    this->place = place + "/";
    if (writer.inProgramFolder)
        folder = this->place;
    settingsFile = folder + "kavrin.ini";
    writer.lay(place, folder, row.bytes);
    const QString target = this->place + writer.file;
    start();
    writer.prepare(*this, row.bytes);
    ASSERT_TRUE(dialogs.texts("errorBox").isEmpty()) << dialogs.texts("errorBox").join("\n").toStdString();

    if (row.cut == Cut::FolderInPlace) {
        ASSERT_TRUE(QFile::remove(target));
        ASSERT_TRUE(QDir().mkpath(target + "/inside"));
    }
    if (disc) {
        ASSERT_TRUE(disc->leaveFree(freePages));
    }
    const std::string before = contentsOf(target);
    const QStringList entriesBefore = entriesOf(place);
    const QString away = dir.filePath("away");
    if (row.cut == Cut::FolderGone) {
        ASSERT_TRUE(QDir().rename(place, away));
    }
    {
        std::optional<FileSizeLimit> lowered;
        if (row.cut == Cut::FileSizeLimit)
            lowered.emplace(rlim_t(row.bytes / 2));
        writer.write(*this);
    }
    if (row.cut == Cut::FolderGone) {
        EXPECT_FALSE(QFileInfo::exists(place)) << "nothing made the folder again";
        ASSERT_TRUE(QDir().rename(away, place));
    }

    EXPECT_EQ(dialogs.texts("errorBox"), QStringList{writer.message + target + "."});
    EXPECT_EQ(contentsOf(target), before);
    if (row.cut == Cut::FolderInPlace) {
        EXPECT_EQ(entriesOf(target), QStringList{"inside"});
    }
    EXPECT_EQ(entriesOf(place), entriesBefore) << "no temporary file is left behind";
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowWriteFault, testing::ValuesIn(rows()),
                         [](const testing::TestParamInfo<Row>& info) { return info.param.name; });
