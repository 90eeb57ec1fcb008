/*
 * Edits one help project as text and runs the help tools on it. Text passes from file bytes to the
 * editor through `showText` and back through `projectBytes`, which refuses what the code page
 * cannot hold. Two pieces of state steer the handlers: `projectFileName_`, empty while the project
 * has no file, and the editor document's modified flag, which `unsaved` reports. The compiler, the
 * viewer and the built-in build all start from the file name, not from the editor's text, so a
 * change counts for them only once saved.
 */
#include "project/hc31_window.h"

#include "platform/design_size.h"
#include "platform/editor_text.h"
#include "platform/file_name.h"
#include "platform/files.h"
#include "platform/long_line_edit.h"
#include "platform/long_work.h"
#include "platform/messages.h"
#include "platform/qt_text.h"
#include "platform/text_lines.h"
#include "project/help_tools.h"
#include "project/project_build.h"
#include "project/project_text.h"

#include <QAction>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace kavrin {

namespace {
// The memo's text as typed: toPlainText() would turn no-break spaces into blanks.
QString memoContents(const QPlainTextEdit& memo) { return editorText(*memo.document()); }
} // namespace

// The members are initialised in the order the class declares them, and that order matters:
// `dialogs_` refers to what `ownDialogs_` holds, `runner_` takes `dialogs_`, and `menus_` takes
// `runner_`.
THC31F::THC31F(Dialogs& dialogs, ProgramStarter& starter, QString programFolder, QString configFolder,
               QWidget* parent)
    : QMainWindow(parent), ownDialogs_(dialogs.over(*this)), dialogs_(*ownDialogs_), starter_(starter),
      programFolder_(std::move(programFolder)), configFolder_(std::move(configFolder)), runner_(dialogs_), menus_(*this, runner_)
{
    setObjectName("HC31F");
    // Only the main window ends the program; this one just hides.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(px(544), px(375));
    // Open, Insert Root and Insert File share this dialog, so each sets `filterIndex` before
    // showing it: 1 for project files, 2 for rich text.
    OpenDialog1 = {"Help Project Files|*.hpj|Rich Text Files|*.rtf|Bitmaps|*.bmp|Hotspot Files|*.shg", 1, "hpj",
                   "Open", {}};
    SaveDialog1 = {"Help Project Files|*.hpj", 1, "hpj", "Save As", {}};

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ProjectFile = new LongLineEdit(central);
    ProjectFile->setObjectName("ProjectFile");
    ProjectFile->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    ProjectFile->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Errors = new LongLineEdit(central);
    Errors->setObjectName("Errors");
    Errors->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Errors->setFixedHeight(px(90));
    layout->addWidget(ProjectFile, 1);
    layout->addWidget(Errors);
    setCentralWidget(central);

    buildMenu();
    FormCreate();
}

const std::vector<THC31F::MenuRow>& THC31F::menuRows()
{
    // Built once, on the first call. A row's first field names the menu it belongs to and is empty
    // for the menus themselves; the last is the method the item runs.
    static const std::vector<MenuRow> rows = {
        MenuRow::menu("", "Project1", "&Project"),
        {"Project1", "NewProject1", "&New", "", -1, &THC31F::NewProject1Click},
        {"Project1", "OpenProject1", "&Open...", "", -1, &THC31F::OpenProject1Click},
        {"Project1", "SaveProject1", "&Save", "", -1, &THC31F::SaveProject1Click},
        {"Project1", "CloseProject1", "&Close", "", -1, &THC31F::CloseProject1Click},
        MenuRow::separator("Project1", "N1"),
        {"Project1", "Exit1", "E&xit", "", -1, &THC31F::Exit1Click},

        MenuRow::menu("", "Edit1", "&Edit"),
        {"Edit1", "InsertRoot1", "Insert &Root", "", -1, &THC31F::InsertRoot1Click},
        {"Edit1", "InsertTopicFile1", "Insert &File", "", -1, &THC31F::InsertTopicFile1Click},

        MenuRow::menu("", "Compiler1", "&Compiler"),
        {"Compiler1", "Compile1", "&Compile", "", -1, &THC31F::Compile1Click},
        {"Compiler1", "ShowErrors1", "Show &Errors", "", -1, &THC31F::ShowErrors1Click},
        {"Compiler1", "ShowHelpFile1", "&Show Help File", "", -1, &THC31F::ShowHelpFile1Click},
        {"Compiler1", "BuildHelpFile1", "&Build Help File", "", -1, &THC31F::BuildHelpFile1Click},
    };
    return rows;
}

void THC31F::buildMenu() { menus_.addMenus(menuRows(), *this); }

QAction* THC31F::action(const QString& name) const { return menus_.action(name); }

// The starting state: no file name, and the caption that goes with none. The constructor calls it
// last.
void THC31F::FormCreate()
{
    projectFileName_.clear();
    setWindowTitle(msg::projectCaption);
}

// Callers that load a project clear the modified flag afterwards, so that text just loaded does
// not count as changed.
void THC31F::showText(QPlainTextEdit& memo, std::string_view bytes)
{
    setEditorText(memo, toEditorText(memoText(bytes)));
    memo.moveCursor(QTextCursor::Start);
}

void THC31F::readInto(QPlainTextEdit& memo, const QString& file) { showText(memo, readWholeFile(file)); }

std::optional<std::string> THC31F::projectBytes()
{
    const Cp1252Text text = fromEditorText(memoContents(*ProjectFile));
    // One character outside Windows-1252, a Greek alpha for example, is enough to refuse the whole
    // text, so nothing is saved with a character lost.
    if (!text.ok()) {
        dialogs_.message(fromUtf8(msg::notInCodePage("project text", utf8(text.unmappable))));
        return std::nullopt;
    }
    return text.bytes;
}

void THC31F::insertAtCaret(const QString& text)
{
    // `textCursor` returns a copy, so the caret moves past the inserted text only when the copy is
    // set back.
    QTextCursor cursor = ProjectFile->textCursor();
    insertEditorText(cursor, text);
    ProjectFile->setTextCursor(cursor);
}

// The document's own flag is the only record of changes, which is why New, Open, Save and Close
// each reset it.
bool THC31F::unsaved() const { return ProjectFile->document()->isModified(); }

bool THC31F::saveChangesFirst()
{
    // The namespace is spelled out because the bare name would find this method again.
    // `SaveProject1Click` returns nothing, so `unsaved` tells how it went: the text stays modified
    // after a cancelled dialog or a text that does not fit the code page.
    return kavrin::saveChangesFirst(dialogs_, runner_, projectFileName_, [this] { SaveProject1Click(); },
                                    [this] { return unsaved(); });
}

void THC31F::NewProject1Click()
{
    // A named project has to be closed first. The template's text gets no name, so its first Save
    // asks for one and `default.hpj` is not written over.
    if (!projectFileName_.isEmpty()) {
        dialogs_.message(msg::firstClose + projectFileName_);
        return;
    }
    readInto(*ProjectFile, programFolder_ + "default.hpj");
    ProjectFile->document()->setModified(false);
    Errors->clear();
}

void THC31F::OpenProject1Click()
{
    // Asked before the dialog appears: when the work may not go on, the present project stays as
    // it is.
    if (!saveChangesFirst())
        return;
    OpenDialog1.filterIndex = 1;
    const QString chosen = dialogs_.openFile(OpenDialog1);
    if (chosen.isEmpty())
        return;
    // The name changes only with a text read: a failed read must not leave the old text under the new name,
    // where a later Save would write it over the file that failed to load.
    const std::string bytes = readWholeFile(chosen);
    projectFileName_ = chosen;
    showText(*ProjectFile, bytes);
    ProjectFile->document()->setModified(false);
    setWindowTitle(fromUtf8(projectCaption(utf8(projectFileName_))));
}

void THC31F::SaveProject1Click()
{
    // Converted before any dialog or file is touched, so a refused text leaves the file on disk
    // alone.
    const std::optional<std::string> bytes = projectBytes();
    if (!bytes)
        return;
    if (!projectFileName_.isEmpty()) {
        writeWholeFile(projectFileName_, *bytes);
        // Reset only after the write, so an exception from it would leave the text marked as
        // changed.
        ProjectFile->document()->setModified(false);
        return;
    }
    SaveDialog1.filterIndex = 1;
    const QString chosen = dialogs_.saveFile(SaveDialog1);
    // A cancelled dialog changes neither the name, the caption nor the modified flag.
    if (chosen.isEmpty())
        return;
    projectFileName_ = chosen;
    writeWholeFile(projectFileName_, *bytes);
    ProjectFile->document()->setModified(false);
    setWindowTitle(fromUtf8(projectCaption(utf8(projectFileName_))));
}

void THC31F::CloseProject1Click()
{
    ProjectFile->clear();
    ProjectFile->document()->setModified(false); // nothing is left to save
    Errors->clear();
    setWindowTitle(msg::projectCaption);
    // With the name empty, New is allowed again and Save asks for a file.
    projectFileName_.clear();
}

void THC31F::Exit1Click() { close(); }

void THC31F::InsertRoot1Click()
{
    OpenDialog1.filterIndex = 2;
    const QString chosen = dialogs_.openFile(OpenDialog1);
    if (chosen.isEmpty())
        return;
    // The name goes into the text at the caret; nothing is written until the project is saved.
    insertAtCaret(fromUtf8(rootText(utf8(chosen))));
}

void THC31F::InsertTopicFile1Click()
{
    // Multiple selection belongs to this one showing of the dialog only; Open and Insert Root ask for one file.
    OpenDialog1.filterIndex = 2;
    const QStringList chosen = dialogs_.openFiles(OpenDialog1);
    std::vector<std::string> names;
    for (const QString& name : chosen)
        names.push_back(utf8(name));
    if (names.empty())
        return;
    QString list = fromUtf8(fileListText(names));
    // The editor's lines end in a bare "\n", so the carriage returns are taken out before the list
    // goes in.
    list.replace("\r\n", "\n");
    insertAtCaret(list);
}

void THC31F::Compile1Click()
{
    if (projectFileName_.isEmpty()) {
        dialogs_.message(msg::noProjectLoaded);
        return;
    }
    // Old messages go first, so they cannot be taken for this run's.
    Errors->clear();
    const QString compiler = configFolder_ + "hcp.exe";
    // Used twice: handed over with the start request, and called here when the start itself
    // returns false. It holds its own copy of the path, so it does not depend on this method's
    // locals.
    const auto failed = [this, compiler] { dialogs_.errorMessage(fromUtf8(msg::helpCompilerFailed(utf8(compiler)))); };
    if (!startHelpCompiler(starter_, configFolder_, projectFileName_, {this, failed}))
        failed();
}

// The log is UTF-8 when Build Help File wrote it (findings may quote any file name or text), Windows-1252
// when hcp.exe did: each is read as it was written.
void THC31F::ShowErrors1Click()
{
    // This is the log in `configFolder_`, whatever log the project itself may name.
    QString text = fromUtf8OrCp1252(memoText(readWholeFile(configFolder_ + "error.log")));
    text.replace("\r\n", "\n");
    setEditorText(*Errors, text);
    Errors->moveCursor(QTextCursor::Start);
}

void THC31F::ShowHelpFile1Click()
{
    if (projectFileName_.isEmpty()) {
        dialogs_.message(msg::noProjectOpen);
        return;
    }
    // Build Help File takes its output name from the same function, so both mean the same file.
    const QString helpFile = fromUtf8(compiledHelpFile(utf8(projectFileName_)));
    showHelpFile(starter_, dialogs_, helpFile, this);
}

// The built-in compiler: the saved project built where Show Help File looks for it, the findings in the
// error log (the project's ERRORLOG, else the one Show Errors reads) and in Errors.
void THC31F::BuildHelpFile1Click()
{
    if (projectFileName_.isEmpty()) {
        dialogs_.message(msg::noProjectLoaded);
        return;
    }
    // The build reads the project from disk, so changes in the editor are dealt with before it
    // starts.
    if (!saveChangesFirst())
        return;
    Errors->clear();
    ProjectBuildRequest request;
    request.projectFile = projectFileName_;
    request.shownName = QFileInfo(projectFileName_).fileName();
    request.output = fromUtf8(compiledHelpFile(utf8(projectFileName_)));
    // Declared outside the block so that it outlives the progress display.
    ProjectBuildResult result;
    {
        LongWork work(this, fromUtf8(msg::progressBuilding(bareFileName(utf8(request.output)))),
                      LongWork::Count::Topics);
        // `request` holds only a pointer to `work`, which ends with this block, so it must not be
        // used for another build afterwards.
        request.progress = &work;
        result = buildHelpProject(request);
    }
    std::vector<std::string> lines = result.findings;
    // The last line gives the outcome: the help file written, or the reason none was.
    lines.push_back(result.written ? msg::helpWritten(utf8(result.output)) : result.refusal);
    // The log and the Errors box get the same lines. A project that names no log gets `error.log`,
    // which Show Errors can then read again.
    writeErrorLog(result.errorLog.isEmpty() ? configFolder_ + "error.log" : result.errorLog, lines);
    QString shown;
    for (const std::string& line : lines)
        shown += fromUtf8(line) + '\n';
    setEditorText(*Errors, shown);
    Errors->moveCursor(QTextCursor::Start);
}

} // namespace kavrin
