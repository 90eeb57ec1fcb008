#pragma once
// A topic as the help viewer shows it, walked from the body model into rich text: the heading's band that does
// not scroll, the page below it, and what the reader could not read.
#include "body/body.h"
#include "markup/header_tables.h"

#include <QString>
#include <QStringList>
#include <QTextDocument>
#include <memory>
#include <string>
#include <vector>

namespace kavrin {

// The topic as the panel holds it, 8-bit.
struct PreviewTopic {
    std::string title; // the heading follows the title, as a commit makes it
    bool popup = false; // no browse sequence
    std::string body;  // stored: line ends as "~"
};

// What a click on a hotspot of the preview does; each hotspot's anchor is "link:N", N its index here.
struct PreviewLink {
    enum Kind { Jump, Popup } kind = Jump;
    std::string target;
};

struct PreviewPage {
    std::unique_ptr<QTextDocument> band; // null for a popup topic, which has none
    std::unique_ptr<QTextDocument> page;
    std::vector<PreviewLink> links;
    QStringList findings; // "line L, column C: ..." of the editor's text
};

// `header`: the fonts and colours that "\fN" and "\cfN" name; `pictureFolders`: where pictures are looked
// for, in order.
PreviewPage buildPreview(const PreviewTopic& topic, const HeaderTables& header, const QStringList& pictureFolders);

// The link an anchor of a preview names, or null.
const PreviewLink* linkOfAnchor(const PreviewPage& page, const QString& anchor);

} // namespace kavrin
