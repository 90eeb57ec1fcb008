#pragma once
// The project window: one help project file edited as plain text, with the help compiler, its error log and
// the help viewer. Closing it only hides it; its text, name and caption stay for the next showing.
#include "platform/command_runner.h"
#include "platform/dialogs.h"
#include "platform/menu_rows.h"

#include <QMainWindow>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QAction;
class QPlainTextEdit;

namespace kavrin {

class ProgramStarter;

class THC31F : public QMainWindow {
    Q_OBJECT
public:
    // `programFolder` holds the template; `configFolder` the help compiler and its error log (the program folder,
    // or once installed the author's own folder).
    THC31F(Dialogs& dialogs, ProgramStarter& starter, QString programFolder, QString configFolder,
           QWidget* parent = nullptr);

    QPlainTextEdit* ProjectFile = nullptr;
    QPlainTextEdit* Errors = nullptr;
    FileDialog OpenDialog1;
    FileDialog SaveDialog1;

    // The menus as data, built in this order.
    using MenuRow = MenuRowOf<void (THC31F::*)()>;
    static const std::vector<MenuRow>& menuRows();
    QAction* action(const QString& name) const;
    const QString& projectFileName() const { return projectFileName_; }
    // Whether the project text changed since it was last opened, saved, made new or closed.
    bool unsaved() const;
    // Asks "Save changes to NAME?" over a changed text; true when the work may go on.
    bool saveChangesFirst();

    void FormCreate();
    void NewProject1Click();
    void OpenProject1Click();
    void SaveProject1Click();
    void CloseProject1Click();
    void Exit1Click();
    void InsertRoot1Click();
    void InsertTopicFile1Click();
    void Compile1Click();
    void ShowErrors1Click();
    void ShowHelpFile1Click();
    void BuildHelpFile1Click();

private:
    void buildMenu();
    // A file read whole replaces the memo's text, the caret at its start.
    static void showText(QPlainTextEdit& memo, std::string_view bytes);
    void readInto(QPlainTextEdit& memo, const QString& file);
    // The project text as the code page holds it; nothing, after a message, when it cannot.
    std::optional<std::string> projectBytes();
    void insertAtCaret(const QString& text);

    std::unique_ptr<Dialogs> ownDialogs_; // shown over this window
    Dialogs& dialogs_;
    ProgramStarter& starter_;
    const QString programFolder_;
    const QString configFolder_;
    CommandRunner runner_;
    QString projectFileName_;
    MenuBuilder menus_;
};

} // namespace kavrin
