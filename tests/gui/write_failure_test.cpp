// Writes cut short for real, on a full small file system and at the file-size limit, for a file small enough
// to sit in the write buffer until the end and for a large one, through kavrinc and through the window's Save:
// the old bytes stay, nothing else is left in the folder, the error is shown and kavrinc exits 1.
#include "output/rtf_writer.h"
#include "platform/files.h"
#include "support/main_window_fixture.h"
#include "support/short_writes.h"
#include "topics/topic.h"
#include "topics/topic_file.h"
#include "topics/topic_tree.h"

#include <QPlainTextEdit>
#include <QProcess>

#include <csignal>
#include <memory>
#include <optional>

using namespace kavrin;
using namespace kavrin::test;

namespace {

enum class Cut { FullDisc, FileSizeLimit };
enum class Through { Kavrinc, WindowSave };

struct Row {
    const char* name;
    Cut cut;
    Through through;
    int bodyBytes; // the body of the one topic; the written file is a little larger
};

constexpr int page = 4096;
constexpr int smallBody = 6000; // the file written stays below the 16 KiB write buffer
constexpr int largeBody = 300000;

const QByteArray oldTopicFile = "Old\r\n\told\r\n\t\r\n\tgen\r\n\tOld\r\n\tThe earlier body.\r\n";
const QByteArray oldRtf = "{\\rtf1 the earlier RTF topic file}\r\n";

// Lines of 80 characters, so the editor lays the body out quickly; stored with line-break marks.
QString bodyText(int bytes)
{
    QString body;
    for (int i = 0; i < bytes; ++i)
        body += i % 80 == 79 ? '\n' : 'x';
    return body;
}

std::string topicFileWithBody(int bodyBytes)
{
    TopicTree tree;
    const std::string body = bodyText(bodyBytes).replace('\n', '~').toStdString();
    tree.addAtEnd(nullptr, makeTopicNode({"Old", "old", "", "gen", "Old", body}));
    return writeTopicFile(tree);
}

int pagesFor(qsizetype bytes) { return int((bytes + page - 1) / page); }

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

class WriteCutShort : public MainWindowTest, public testing::WithParamInterface<Row> {};

} // namespace

TEST_P(WriteCutShort, OldBytesStayAndTheErrorIsShown)
{
    const Row row = GetParam();
    const bool cli = row.through == Through::Kavrinc;
    const QByteArray grown = QByteArray::fromStdString(topicFileWithBody(row.bodyBytes));
    QByteArray written = grown; // what the command would write: the RTF for kavrinc, the topic file for Save
    if (cli) {
        TopicTree tree;
        readTopicFile(grown.toStdString(), tree);
        const QByteArray heading = readFile(window->programFolder() + "heading");
        written = QByteArray::fromStdString(buildRtfTopicFile(heading.toStdString(), gatherTopics(tree)).value());
    }
    // Files already there: kavrinc reads the grown topic file beside the old RTF; the window opens the old
    // topic file and grows it.
    const QByteArray topicBefore = cli ? grown : oldTopicFile;
    const int freePages = std::max(1, int(written.size() / (2 * page)));
    ASSERT_LT(qsizetype(freePages) * page, written.size());

    std::unique_ptr<SmallDisc> disc;
    QString folder = dir.path();
    if (row.cut == Cut::FullDisc) {
        disc = std::make_unique<SmallDisc>((pagesFor(topicBefore.size()) + (cli ? 1 : 0) + freePages) * page / 1024);
        if (!disc->mounted())
            GTEST_SKIP() << disc->why();
        folder = disc->folder();
    }
    const QString topicFile = QDir(folder).absoluteFilePath("guide.txt");
    const QString rtfFile = QDir(folder).absoluteFilePath("guide.rtf");
    writeFile(topicFile, topicBefore);
    if (cli)
        writeFile(rtfFile, oldRtf);
    ASSERT_EQ(readFile(topicFile), topicBefore);
    const QStringList entriesBefore = QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
    const rlim_t limit = rlim_t(written.size() / 2);

    if (cli) {
        QProcess kavrinc;
        if (row.cut == Cut::FileSizeLimit)
            kavrinc.setChildProcessModifier([limit] {
                // The signal at its default: kavrinc itself must keep it from ending the program.
                std::signal(SIGXFSZ, SIG_DFL);
                const rlimit lowered{limit, limit};
                ::setrlimit(RLIMIT_FSIZE, &lowered);
            });
        kavrinc.start(window->programFolder() + "kavrinc", {"rtf", topicFile});
        ASSERT_TRUE(kavrinc.waitForFinished(30000));
        EXPECT_EQ(kavrinc.exitStatus(), QProcess::NormalExit) << "ended by a signal";
        EXPECT_EQ(kavrinc.exitCode(), 1);
        EXPECT_EQ(kavrinc.readAllStandardError().toStdString(),
                  "Cannot create file " + rtfFile.toStdString() + ".\n");
        EXPECT_EQ(readFile(rtfFile), oldRtf);
    } else {
        dialogs.answerFile(topicFile);
        trigger("Open1");
        window->Topics->setCurrentIndex(window->model().index(0, 0));
        window->Editor->setPlainText(bodyText(row.bodyBytes));
        trigger("GetTopic");
        {
            std::optional<FileSizeLimit> lowered;
            if (row.cut == Cut::FileSizeLimit)
                lowered.emplace(limit);
            trigger("Save1");
        }
        EXPECT_EQ(dialogs.texts("errorBox"), QStringList{"Cannot create file " + topicFile + "."});
        EXPECT_FALSE(QFileInfo::exists(rtfFile)) << "the save ends at the failed step";
    }
    EXPECT_EQ(readFile(topicFile), topicBefore);
    EXPECT_EQ(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), entriesBefore)
        << "no temporary file is left behind";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteCutShort,
    testing::Values(Row{"KavrincSmallOnAFullDisc", Cut::FullDisc, Through::Kavrinc, smallBody},
                    Row{"KavrincLargeOnAFullDisc", Cut::FullDisc, Through::Kavrinc, largeBody},
                    Row{"KavrincSmallAtTheSizeLimit", Cut::FileSizeLimit, Through::Kavrinc, smallBody},
                    Row{"KavrincLargeAtTheSizeLimit", Cut::FileSizeLimit, Through::Kavrinc, largeBody},
                    Row{"SaveSmallOnAFullDisc", Cut::FullDisc, Through::WindowSave, smallBody},
                    Row{"SaveLargeOnAFullDisc", Cut::FullDisc, Through::WindowSave, largeBody},
                    Row{"SaveSmallAtTheSizeLimit", Cut::FileSizeLimit, Through::WindowSave, smallBody},
                    Row{"SaveLargeAtTheSizeLimit", Cut::FileSizeLimit, Through::WindowSave, largeBody}),
    [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });
