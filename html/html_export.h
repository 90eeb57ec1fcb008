#pragma once
// Exports the topic tree as a static web site into a folder: reads the RTF header and the contents file
// beside the topic file, checks the topics as the help file build does, converts the pictures to PNG and
// writes the site whole. The site is built in a temporary folder beside the target and swapped in only when
// every file is written, so a failure leaves the earlier site as it was.
#include "platform/write_report.h"
#include "topics/topic_tree.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin {

class Progress;

struct HtmlExportRequest {
    QString topicFile;      // names the default folder and the findings; must not be empty
    QString headingFile;    // the RTF header file with the font and colour tables
    QString output = {};    // empty: "NAME_html" beside the topic file
    QString title = {};     // empty: the contents file's ":Title", else the topic file's bare name
    QStringList pictureFolders = {}; // searched for pictures after the topic file's folder, in this order
    QString shownName = {}; // the topic file as the findings name it; empty: `topicFile`
    Progress* progress = {}; // hears of the topics checked, then of the pages written
};

using HtmlExportResult = WriteReport;

// "guide.txt" -> "guide_html", in the same folder.
QString htmlFolderName(const QString& topicFileName);

// A picture file as PNG bytes: bmp, gif, jpg and png through Qt's image readers, a hotspot picture (.shg,
// .mrb) through the bitmap it holds. Empty, with `problem` set, when it cannot be converted.
std::string pictureAsPng(const QString& file, std::string& problem);

// A folder written whole: its files go into "TARGET.tmp-XXXXXX" beside it, and commit() swaps that in. Until
// then, and whenever a step fails, the target stays as it was and the temporary folder goes. An existing
// target is replaced only when it is empty or an earlier site (it holds the site's marker file). Failures
// throw KavrinError ("Cannot create file %s" naming the file in the target).
class SiteFolder {
public:
    explicit SiteFolder(const QString& target);
    ~SiteFolder();
    SiteFolder(const SiteFolder&) = delete;
    SiteFolder& operator=(const SiteFolder&) = delete;

    // `name` is relative, "/" between folders.
    void write(const std::string& name, std::string_view bytes);
    void commit();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Failed platform operations throw KavrinError: the header that cannot be read, a topic node with fewer
// than five field nodes, a site that cannot be written.
HtmlExportResult exportHtml(const TopicTree& tree, const HtmlExportRequest& request);

} // namespace kavrin
