// The program's own help: its topic file passes the check, the build's help file holds every topic, the site
// the window shows has a page for every topic the window asks for, and Wine's help viewer opens the help file.
#include "html/html_site.h"
#include "platform/files.h"
#include "platform/qt_text.h"
#include "support/hlp_reader.h"
#include "support/run_kavrinc.h"
#include "support/wine_help_viewer.h"
#include "topics/context_hash.h"
#include "topics/topic.h"
#include "topics/topic_file.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kavrin;

namespace {

const QString helpTopics = KAVRIN_DATA "/help/kavrin.txt";
const QString builtHelpSite = KAVRIN_BIN_DIR "/help";
const QString builtHelpFile = KAVRIN_BIN_DIR "/Kavrin.hlp";

std::vector<Topic> topicsOf(const QString& file)
{
    TopicTree tree;
    readTopicFile(readWholeFile(file), tree);
    std::vector<Topic> topics;
    for (const auto& node : tree.root().children)
        topics.push_back(readTopic(*node));
    return topics;
}

// The topic IDs the windows ask the help for: every applicationHelpJump(..., "ID") in the program's sources.
QStringList askedTopicIds()
{
    static const QRegularExpression jump(R"re(applicationHelpJump\([^;]*"([^"]+)"\))re");
    QStringList ids;
    for (const char* folder : {"app", "contents", "project", "topics", "platform", "html", "hlp"}) {
        const QDir dir(QString(KAVRIN_SOURCE) + "/" + folder);
        for (const QString& name : dir.entryList({"*.cpp"}, QDir::Files)) {
            const QString text = QString::fromStdString(readWholeFile(dir.filePath(name)));
            for (auto m = jump.globalMatch(text); m.hasNext();)
                ids << m.next().captured(1);
        }
    }
    return ids;
}

} // namespace

TEST(OwnHelp, TheTopicFilePassesTheCheckAndBuildsWithoutAWord)
{
    const test::Outcome check = test::kavrinc({"check", "--werror", helpTopics});
    EXPECT_EQ(check.exitCode, 0);
    EXPECT_EQ(check.out + check.err, "");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const test::Outcome build =
        test::kavrinc({"hlp", helpTopics, "--output", dir.filePath("Kavrin.hlp"), "--title", "Kavrin Help"});
    EXPECT_EQ(build.exitCode, 0);
    EXPECT_EQ(build.out + build.err, "") << "the help file must not lose anything of its topics";
}

TEST(OwnHelp, TheBuiltHelpFileHoldsEveryTopicByItsId)
{
    const std::vector<Topic> topics = topicsOf(helpTopics);
    ASSERT_GT(topics.size(), 10u);
    std::string error;
    const auto file = test::readHlp(readWholeFile(builtHelpFile), error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->title, "Kavrin Help");
    ASSERT_EQ(file->topics.size(), topics.size());
    for (std::size_t t = 0; t < topics.size(); ++t) {
        EXPECT_EQ(file->topics[t].title, topics[t].title);
        const test::HlpTopic* byId = file->topicOfHash(contextHash(topics[t].id));
        ASSERT_TRUE(byId) << topics[t].id;
        EXPECT_EQ(byId->title, topics[t].title);
        EXPECT_FALSE(topics[t].keywords.empty()) << topics[t].id << " is in no index entry";
        EXPECT_FALSE(topics[t].browse.empty()) << topics[t].id << " is left out of the browse sequence";
    }
    EXPECT_EQ(file->topics.front().title, "Kavrin");
    EXPECT_GT(file->keywords.size(), topics.size());
}

// The site the window shows is exported from the topic file without a finding, and every topic the
// windows ask for, and every other topic, has its page in the built site.
TEST(OwnHelp, TheBuiltSiteHasAPageForEveryTopicTheWindowsAskFor)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const test::Outcome site = test::kavrinc({"html", helpTopics, "--output", dir.filePath("help"), "--title",
                                              "Kavrin Help", "--heading", KAVRIN_DATA "/heading"});
    EXPECT_EQ(site.exitCode, 0);
    EXPECT_EQ(site.out + site.err, "") << "the site must not lose anything of the topics";

    const QStringList asked = askedTopicIds();
    EXPECT_TRUE(asked.contains("Kavrin") && asked.contains("ContentFile")) << asked.join(" ").toStdString();
    QStringList ids = asked;
    for (const Topic& topic : topicsOf(helpTopics))
        ids << fromCp1252(topic.id);
    for (const QString& id : ids) {
        const QString page = builtHelpSite + "/" + QString::fromStdString(html::topicPageName(toCp1252(id).bytes));
        EXPECT_TRUE(QFileInfo(page).isFile()) << page.toStdString();
    }
    EXPECT_TRUE(QFileInfo(builtHelpSite + "/index.html").isFile());
}

// Wine's help viewer opens the built help file at its first topic and draws it: the heading in blue and the
// jumps of the contents paragraph in green, without an error box.
TEST(OwnHelp, WinesHelpViewerShowsTheHelpFile)
{
    if (const std::string tool = test::missingViewerTool(); !tool.empty())
        GTEST_SKIP() << "needs " << tool << " (apt-get install wine xvfb x11-utils imagemagick)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString shot = dir.filePath("shot.png");
    const test::ViewerShot run =
        test::shootWinesHelpViewer(builtHelpFile, "Kavrin Help", shot, "kavrin-wine-prefix-own-help",
                                   [](const std::map<std::uint32_t, long>& counts) {
                                       const auto at = [&](std::uint32_t c) { return counts.count(c) ? counts.at(c) : 0; };
                                       return at(0x008000) >= 1000 && at(0x0000FF) >= 50;
                                   });
    EXPECT_EQ(run.exitCode, 0) << run.said;
    EXPECT_EQ(run.said.find("Error"), std::string::npos) << run.said;

    auto counts = test::colourCounts(shot);
    EXPECT_GE(counts[0x008000], 1000) << "no jumps drawn";
    EXPECT_GE(counts[0x0000FF], 50) << "no heading drawn";
}
