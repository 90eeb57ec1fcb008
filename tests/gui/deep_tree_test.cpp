// A hand-made topic file nested deeper than a tree view can lay out, in both windows that show topic files:
// the keys that expand, walk and collapse it never crash the window, and the file keeps every level.
#include "contents/contents_window.h"
#include "support/bad_files.h"
#include "support/main_window_fixture.h"
#include "topics/topic_commands.h"
#include "topics/topic_model.h"

#include <QFile>

#include <functional>

using namespace kavrin;
using namespace kavrin::test;

namespace {
// Compared in pieces: the files are over a gigabyte each.
bool sameBytes(const QString& first, const QString& second)
{
    QFile a(first), b(second);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size())
        return false;
    while (!a.atEnd())
        if (a.read(16 << 20) != b.read(16 << 20))
            return false;
    return true;
}

// How many levels below the index are expanded, one chain down.
std::size_t expandedLevels(const TopicView& view, const TopicModel& model, QModelIndex index)
{
    std::size_t levels = 1;
    while (view.isExpanded(index) && model.rowCount(index) > 0) {
        index = model.index(0, 0, index);
        ++levels;
    }
    return levels;
}
} // namespace

class DeepTree : public MainWindowTest {};

TEST_F(DeepTree, KeysOnAStaircaseOf50000LevelsShowAsFarAsTheViewCan)
{
    constexpr std::size_t levels = 50000;
    put(path("deep.txt"), staircase(levels)); // 1.25 GB: each line one tab deeper
    const struct {
        const char* name;
        std::function<TopicView*()> open;
        std::function<TopicModel&()> model;
    } views[] = {
        {"main window",
         [&] {
             dialogs.answerFile(path("deep.txt"));
             trigger("Open1");
             return window->Topics;
         },
         [&]() -> TopicModel& { return window->model(); }},
        {"contents window",
         [&] {
             trigger("ContentsFile1");
             dialogs.answerFile(path("deep.txt"));
             window->HelpContentF->action("Open1")->trigger();
             return window->HelpContentF->CTopics;
         },
         [&]() -> TopicModel& { return window->HelpContentF->model(); }},
    };
    for (const auto& v : views) {
        SCOPED_TRACE(v.name);
        TopicView* view = v.open();
        TopicModel& model = v.model();
        ASSERT_EQ(model.rowCount(), 1);
        const QModelIndex top = model.index(0, 0);
        view->setFocus();
        view->setCurrentIndex(top);
        const auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
            QTest::keyClick(view, k, m);
            QCoreApplication::processEvents(); // the view lays its rows out when it next gets the chance
            view->viewport()->grab();          // and paints them
        };
        key(Qt::Key_Asterisk, Qt::KeypadModifier);
        EXPECT_EQ(expandedLevels(*view, model, top), TopicModel::shownLevels);
        key(Qt::Key_End);
        key(Qt::Key_Home);
        key(Qt::Key_Left); // collapsed
        key(Qt::Key_Right); // and expanded again, with every level below still expanded
        key(Qt::Key_PageDown);
        key(Qt::Key_Asterisk);
        EXPECT_EQ(expandedLevels(*view, model, top), TopicModel::shownLevels);
        EXPECT_EQ(dialogs.texts("errorBox"), QStringList{});
    }

    // Every level is still in the tree: saved, the file comes back byte for byte.
    dialogs.answerFile(path("saved.txt"));
    trigger("SaveAs1");
    EXPECT_TRUE(sameBytes(path("saved.txt"), path("deep.txt")));
}
