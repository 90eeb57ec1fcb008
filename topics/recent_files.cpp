#include "topics/recent_files.h"

#include "platform/command_runner.h"
#include "platform/design_size.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/own_settings.h"
#include "platform/qt_text.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include <algorithm>

namespace kavrin {

namespace {
const char* const section = "Recent Files";

// The file's full name, its middle cut where the menu would grow too wide; an ampersand stays itself.
QString captionOf(int number, const QString& file, const QMenu& menu)
{
    const QString name = menu.fontMetrics().elidedText(QDir::toNativeSeparators(file), Qt::ElideMiddle, px(480));
    return QString("&%1 %2").arg(number).arg(QString(name).replace('&', "&&"));
}
} // namespace

RecentFiles::RecentFiles(const OwnSettings& settings, QMenu& menu, QAction& section, Dialogs& dialogs,
                         const CommandRunner& runner, std::function<void(const QString&)> open)
    : settings_(settings), menu_(menu), section_(section), dialogs_(dialogs), runner_(runner), open_(std::move(open))
{
    rebuild();
}

RecentFiles::~RecentFiles() = default;

void RecentFiles::load()
{
    files_.clear();
    // A hand-edited list may name a file twice: the first one counts.
    for (const QString& file : settings_.list(section, most))
        if (std::none_of(files_.begin(), files_.end(), [&](const QString& f) { return sameFile(f, file); }))
            files_ << file;
    rebuild();
}

void RecentFiles::add(const QString& file)
{
    // The settings file keeps one line per entry.
    if (file.contains('\n') || file.contains('\r'))
        return;
    const QString full = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
    files_.removeIf([&](const QString& f) { return sameFile(f, full); });
    files_.prepend(full);
    while (files_.size() > most)
        files_.removeLast();
    rebuild();
    keep();
}

void RecentFiles::openRecent(const QString& file)
{
    if (QFileInfo::exists(file)) {
        open_(file);
        return;
    }
    if (dialogs_.confirm(fromUtf8(msg::recentFileMissing(utf8(QDir::toNativeSeparators(file))))) != Answer::Yes)
        return;
    files_.removeAll(file);
    rebuild();
    keep();
}

void RecentFiles::keep() { settings_.setList(section, files_, most); }

void RecentFiles::rebuild()
{
    // An item may be the one whose command runs now: it goes once that command is done.
    for (QAction* item : items_) {
        menu_.removeAction(item);
        item->setObjectName({});
        item->deleteLater();
    }
    items_.clear();
    for (int i = 0; i < files_.size(); ++i) {
        const QString file = files_[i];
        auto* item = new QAction(captionOf(i + 1, file, menu_), &menu_);
        item->setObjectName(QString("RecentFile%1").arg(i + 1));
        item->setStatusTip(QDir::toNativeSeparators(file));
        QObject::connect(item, &QAction::triggered, &menu_, [this, file] { runner_.run([&] { openRecent(file); }); });
        menu_.insertAction(&section_, item);
        items_.push_back(item);
    }
    section_.setVisible(!files_.isEmpty());
}

} // namespace kavrin
