#pragma once
// The recent files of the File menu: the last topic files opened or saved under a new name, newest first,
// each once, at most eight, kept in the program's own settings file. Their items stand before the menu's
// recent-files separator, which shows only while there are any.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QAction;
class QMenu;

namespace kavrin {

class CommandRunner;
class Dialogs;
class OwnSettings;

class RecentFiles {
public:
    static constexpr int most = 8;

    // `open` opens a file that is there; `section` is the separator of `menu` the items stand before.
    RecentFiles(const OwnSettings& settings, QMenu& menu, QAction& section, Dialogs& dialogs,
                const CommandRunner& runner, std::function<void(const QString&)> open);
    ~RecentFiles();
    RecentFiles(const RecentFiles&) = delete;
    RecentFiles& operator=(const RecentFiles&) = delete;

    // The list as the settings file holds it.
    void load();
    // `file` first, an earlier entry of the same file taken out, the ninth dropped; kept at once.
    void add(const QString& file);
    const QStringList& files() const { return files_; }
    // The items, newest first: "&1 name".
    const std::vector<QAction*>& items() const { return items_; }
    // What the item of `file` does: a file that is no longer there is offered for removal.
    void openRecent(const QString& file);

private:
    void keep();
    void rebuild();

    const OwnSettings& settings_;
    QMenu& menu_;
    QAction& section_;
    Dialogs& dialogs_;
    const CommandRunner& runner_;
    std::function<void(const QString&)> open_;
    QStringList files_;
    std::vector<QAction*> items_;
};

} // namespace kavrin
