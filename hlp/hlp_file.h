#pragma once
// Builds the help file beside the topic file: reads the RTF header file, checks the topics, writes the help
// file whole through the safe write. Pictures come from the topic file's folder and the picture folders. Nothing is written when the check or the build finds an error.
#include "platform/write_report.h"
#include "topics/topic_tree.h"

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace kavrin {

class Progress;

struct HelpFileRequest {
    QString topicFile;   // names the help file and the findings; must not be empty
    QString headingFile; // the RTF header file with the font and colour tables
    QString output;      // empty: the topic file's name with the extension ".hlp"
    QString title;       // empty: the topic file's bare name without its extension
    QString shownName = {}; // the topic file as the findings name it; empty: `topicFile`
    QString mapFile = {};   // the map numbers for |CTXOMAP; empty: none
    QStringList pictureFolders = {}; // searched for pictures after the topic file's folder, in this order
    Progress* progress = {};         // hears of the topics checked, then of the topics walked in
    std::size_t checkThreads = 1;    // the check's threads (the window's commands use none of their own)
};

using HelpFileResult = WriteReport;

QString helpFileName(const QString& topicFileName);
// The map file the window's build takes: the topic file's name with ".map", when there is one.
QString mapFileBeside(const QString& topicFileName);

// Failed platform operations throw KavrinError: the header or map file that cannot be read, a topic node with fewer
// than five field nodes, a help file that cannot be created.
HelpFileResult writeHelpFile(const TopicTree& tree, const HelpFileRequest& request);
// The same, the topics read straight from the request's topic file, a few times over, instead of from a tree,
// so that a big file is never held whole; a line that breaks the levels throws LevelError, as reading the tree
// does. `progress` counts the topics walked in.
HelpFileResult writeHelpFileFromFile(const HelpFileRequest& request);

} // namespace kavrin
