// The Open dialogs offer the saved topic files (*.tpc) as their last entry, under a name of its own, and a
// file picked through that entry opens.
#include "contents/contents_window.h"
#include "support/main_window_fixture.h"

#include <QSet>

#include <functional>

using namespace kavrin;
using namespace kavrin::test;

namespace {
const QByteArray oneTopic = "Start\r\n\tstart\r\n\t\r\n\tgen\r\n\tStart\r\n\t\\pard Hello.\r\n";
}

class OpenFilters : public MainWindowTest {};

TEST_F(OpenFilters, TopicFilesAreTheLastEntryOfEachOpenDialog)
{
    trigger("ContentsFile1");
    THelpContentF* cnt = window->HelpContentF;
    ASSERT_NE(cnt, nullptr);
    struct Case {
        const char* window;
        std::function<QAction*()> open;
        QString entriesBefore; // the entries the dialog had, in their places
        std::function<int()> topicsRead;
    };
    const Case cases[] = {
        {"main", [&] { return window->action("Open1"); },
         "Text Files|*.txt|Bitmap Files|*.bmp|HotSpot Files|*.shg|Program Files|*.exe|Comma Seperated Values|*.csv",
         [&] { return window->model().rowCount(); }},
        {"contents", [&] { return cnt->action("Open1"); }, "Topic Files|*.txt|Content Files|*.cnt", [&] { return cnt->model().rowCount(); }},
    };
    writeFile(path("guide.tpc"), oneTopic);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        dialogs.asked.clear();
        const int entries = int(c.entriesBefore.count('|') + 1) / 2 + 1;
        dialogs.pickFilter(entries);
        dialogs.answerFile(path("guide.tpc"));
        QAction* open = c.open();
        ASSERT_NE(open, nullptr);
        open->trigger();

        ASSERT_EQ(dialogs.asked.size(), 1u);
        const FileDialog& asked = dialogs.asked[0].dialog;
        EXPECT_EQ(asked.filter, c.entriesBefore + "|Kavrin Topic Files|*.tpc");
        EXPECT_EQ(asked.filterIndex, 1); // the dialog still opens on its first entry
        const QStringList parts = asked.filter.split('|');
        QSet<QString> names;
        for (int i = 0; i < parts.size(); i += 2)
            names.insert(parts[i]);
        EXPECT_EQ(names.size(), entries) << "two entries share a name";
        EXPECT_EQ(c.topicsRead(), 1);
        EXPECT_EQ(dialogs.unanswered, 0);
    }
}
