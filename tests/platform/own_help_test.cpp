// The program's own help: its topic file passes the check, the build's help file holds every topic, the page
// the window shows keeps in step with the topic file, and Wine's help viewer opens the help file.
#include "platform/files.h"
#include "platform/qt_text.h"
#include "support/hlp_reader.h"
#include "support/run_kavrinc.h"
#include "support/wine_help_viewer.h"
#include "topics/context_hash.h"
#include "topics/topic.h"
#include "topics/topic_file.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kavrin;

namespace {

const QString helpTopics = KAVRIN_DATA "/help/kavrin.txt";
const QString helpPage = KAVRIN_DATA "/Kavrin.html";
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

// Each section of the page: its anchor and the heading below it.
std::vector<std::pair<QString, QString>> sectionsOf(const QString& page)
{
    static const QRegularExpression section(R"re(<a name="([^"]*)"></a>\s*<h[12]>(.*?)</h[12]>)re",
                                            QRegularExpression::DotMatchesEverythingOption);
    const QString text = QString::fromStdString(readWholeFile(page));
    std::vector<std::pair<QString, QString>> sections;
    for (auto m = section.globalMatch(text); m.hasNext();) {
        const auto match = m.next();
        QString heading = match.captured(2);
        heading.replace("&gt;", ">").replace("&lt;", "<").replace("&quot;", "\"").replace("&amp;", "&");
        sections.emplace_back(match.captured(1), heading);
    }
    return sections;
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

// Until the page is made from the topic file, both are kept by hand: the same sections, in the same order,
// each anchor the topic's ID and each heading its title.
TEST(OwnHelp, EverySectionOfThePageHasItsTopicAndTheOtherWayRound)
{
    std::vector<std::pair<QString, QString>> fromTopics;
    for (const Topic& topic : topicsOf(helpTopics))
        fromTopics.emplace_back(fromCp1252(topic.id), fromCp1252(topic.title));
    const auto fromPage = sectionsOf(helpPage);
    EXPECT_EQ(fromPage, fromTopics);
    // Every link of the page leads to one of its sections.
    static const QRegularExpression link(R"re(href="#([^"]*)")re");
    const QString page = QString::fromStdString(readWholeFile(helpPage));
    for (auto m = link.globalMatch(page); m.hasNext();) {
        const QString target = m.next().captured(1);
        EXPECT_TRUE(std::any_of(fromPage.begin(), fromPage.end(), [&](const auto& s) { return s.first == target; }))
            << target.toStdString();
    }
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
