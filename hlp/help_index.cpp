/*
 * Reads the topic file into a temporary tree and turns each complete top-level topic's keywords
 * into index entries. The list of spellings runs across all topics, so a keyword gets its final
 * spelling before duplicates are looked for and before the entries are sorted.
 */
#include "hlp/help_index.h"

#include "body/body.h"
#include "platform/error.h"
#include "platform/file_name.h"
#include "platform/files.h"
#include "platform/qt_text.h"
#include "topics/topic.h"
#include "topics/topic_file_read.h"

#include <algorithm>

namespace kavrin {

QList<HelpIndexEntry> readHelpIndex(const QString& helpFile)
{
    const QString topicFile = QString::fromStdString(replaceExtension(utf8(helpFile), ".txt"));
    TopicTree tree;
    try {
        FileBytes file(topicFile);
        readTopicFile(file, tree);
    } catch (const KavrinError&) {
        return {};
    }
    QList<HelpIndexEntry> entries;
    QStringList spellings; // the first spelling of each keyword
    for (const auto& node : tree.root().children) {
        if (!isCompleteTopic(tree, *node))
            continue;
        const Topic topic = readTopic(*node);
        // Markup is resolved before the split, so the semicolons that count are those of the shown
        // text.
        const QString keywords = fromCp1252(body::shownText(topic.keywords));
        const QString title = fromCp1252(body::shownText(topic.title));
        for (const QString& word : keywords.split(';')) {
            QString keyword = word.trimmed();
            // Doubled or trailing semicolons, as in "a;;b;", leave empty pieces.
            if (keyword.isEmpty())
                continue;
            const auto first = std::find_if(spellings.begin(), spellings.end(), [&](const QString& s) {
                return s.compare(keyword, Qt::CaseInsensitive) == 0;
            });
            if (first == spellings.end())
                spellings.append(keyword);
            else
                keyword = *first;
            const HelpIndexEntry entry{keyword, fromCp1252(topic.id), title};
            // "print; Print" in one topic gives one entry, because the second word has already
            // taken the first's spelling.
            if (!entries.contains(entry))
                entries.append(entry);
        }
    }
    // Capitals decide where signs between the two letter ranges fall: "a_b" comes after "abc", as
    // "_" is above "B" but below "b". Stability keeps equal keywords in topic order.
    std::stable_sort(entries.begin(), entries.end(), [](const HelpIndexEntry& a, const HelpIndexEntry& b) {
        return a.keyword.toUpper() < b.keyword.toUpper();
    });
    return entries;
}

} // namespace kavrin
