#pragma once
// The main window's snippet library: the list above the body editor, its popup commands and the library
// file in the configuration folder. The window owns the list control and hands it over with the editor.
#include <QObject>
#include <QString>
#include <string>
#include <vector>

class QComboBox;
class QPainter;
class QRect;

namespace kavrin {

class BodyEditor;
class CommandRunner;
class Dialogs;

class SnippetLibrary : public QObject {
public:
    // `configFolder` is the folder of the files the program writes.
    SnippetLibrary(QComboBox& cboLib, BodyEditor& editor, Dialogs& dialogs, QString configFolder,
                   const CommandRunner& runner);

    const std::vector<std::string>& entries() const { return entries_; }
    QString fileName() const;

    // Start-up: the library file's entries, when the file exists; nothing is chosen.
    void load();

    // Draws the name of entry `index` in the painter's font and pen over its brush.
    void cboLibDrawItem(QPainter& canvas, int index, const QRect& rect) const;
    void cboLibClick();
    void Add1Click();
    void Delete2Click();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintClosedList();
    void refuse(const QString& text);
    // Rewrites the library file whole; refused before anything changes when the file read at start-up held
    // a NUL byte, since the entries after it were never read and the rewrite would drop them.
    void checkRewritable() const;
    void write() const;

    QComboBox& cboLib;
    BodyEditor& editor_;
    Dialogs& dialogs_;
    const QString configFolder_;
    std::vector<std::string> entries_;
    bool fileHasNul_ = false;
};

} // namespace kavrin
