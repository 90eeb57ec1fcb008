/*
 * Shows a topic file's tree beside an editor for a contents file and carries contents lines from
 * the one into the other. The constructor builds the layout first, then the menus and signals that
 * need its widgets, and last resets the names and the level. A click on a topic, or the popup's
 * command, reads the level box, has the text built and inserts it through memo_. The file commands
 * share contentsFileName_ and the document's modified flag; an empty name means the text has no
 * file yet, which sends Save2Click on to SaveAs2Click.
 */
#include "contents/contents_window.h"

#include "contents/contents_text.h"
#include "platform/body_editor.h"
#include "platform/design_size.h"
#include "platform/file_name.h"
#include "platform/files.h"
#include "platform/help_viewer.h"
#include "platform/long_line_edit.h"
#include "platform/messages.h"
#include "platform/qt_text.h"
#include "platform/text_lines.h"
#include "topics/topic_file_read.h"
#include "topics/topic_model.h"
#include "topics/topic_view.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>

namespace kavrin {

namespace {
// Hands back the widget with its own type, so that creating, naming and storing it fit in one
// expression.
template <class W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(name);
    return widget;
}

QString bareName(const QString& fileName) { return fromUtf8(bareFileName(utf8(fileName))); }

// The level box takes any whole number while the author types; when the box is left, a number outside the
// levels becomes the nearer bound, and a text that is no number becomes the level it reads as, 1.
class LevelBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    // Intermediate lets the author go on typing: an empty box, a lone "-", "0" and "12" all pass
    // as unfinished, "3" is accepted, and a key that would make "3a" is refused.
    QValidator::State validate(QString& text, int&) const override
    {
        static const QRegularExpression typing(QStringLiteral("^\\s*[+-]?[0-9]*\\s*$"));
        if (!typing.match(text).hasMatch())
            return QValidator::Invalid;
        bool number = false;
        const int value = text.trimmed().toInt(&number);
        return number && value >= minimum() && value <= maximum() ? QValidator::Acceptable
                                                                   : QValidator::Intermediate;
    }
    // Qt calls this when editing ends on a text that is not acceptable: "12" becomes "7", "0" and
    // an empty box become "1".
    void fixup(QString& text) const override { text = QString::number(contentsLevel(utf8(text))); }
};

// A press on the empty area below the topics leaves the selection as it is, so the click picks the selected
// topic again.
class KeepSelection : public QObject {
public:
    // An item view gets its mouse events through its viewport, so the filter sits there. The view
    // is the parent and deletes the filter with itself.
    explicit KeepSelection(QAbstractItemView& view) : QObject(&view), view_(view)
    {
        view.viewport()->installEventFilter(this);
    }

private:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
            return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // True swallows the press before the view can clear its selection. Presses on a topic and
        // presses of other buttons go through.
        return mouse->button() == Qt::LeftButton && !view_.indexAt(mouse->position().toPoint()).isValid();
    }
    QAbstractItemView& view_;
};
} // namespace

// Members are initialised in the order the header declares them, not the order written here.
// ownDialogs_ has to stay before dialogs_, which refers to the object it owns, and dialogs_ and
// runner_ before the members built from them.
THelpContentF::THelpContentF(Dialogs& dialogs, HelpViewer& help, QString programFolder, QWidget* parent)
    : QMainWindow(parent, Qt::Window), ownDialogs_(dialogs.over(*this)), dialogs_(*ownDialogs_), help_(help),
      programFolder_(std::move(programFolder)), runner_(dialogs_), menus_(*this, runner_)
{
    setObjectName("HelpContentF");
    // Filters count from 1. Both open commands share this dialog, so each sets filterIndex before
    // showing it: 1 for topic files, 2 for contents files.
    OpenDialog1 = {"Topic Files|*.txt|Content Files|*.cnt|Kavrin Topic Files|*.tpc", 1, "txt", "Open", {}};
    SaveDialog1 = {"Content Files|*.cnt", 1, "cnt", "Save As", {}};
    model_ = new TopicModel(tree_, this);
    buildLayout();
    buildCommands();
    FormCreate();
}

// Defined here because the header only declares BodyEditor, and the unique_ptr needs the whole
// type to delete it.
THelpContentF::~THelpContentF() = default;

void THelpContentF::buildLayout()
{
    setWindowTitle(msg::contentsCaption);
    resize(px(560), px(420));

    ToolBar1 = named(new QToolBar(this), "ToolBar1");
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(ToolBar1);
    Level = named(new LevelBox(ToolBar1), "Level");
    Level->setRange(minContentsLevel, maxContentsLevel);
    Level->setSingleStep(1);
    Level->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    Level->setToolTip(msg::contentsLevelHint);
    Level->setMinimumWidth(px(44));
    ToolBar1->addWidget(Level)->setObjectName("LevelAction");

    Splitter1 = named(new QSplitter(Qt::Horizontal, this), "Splitter1");
    Splitter1->setChildrenCollapsible(false);
    setCentralWidget(Splitter1);

    // Read-only: no label editing, no dragging; the tree is only picked from.
    CTopics = named(new TopicView(Splitter1), "CTopics");
    CTopics->setModel(model_);
    CTopics->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CTopics->setSelectionMode(QAbstractItemView::SingleSelection);
    CTopics->setDragEnabled(false);
    CTopics->setAcceptDrops(false);
    CTopics->setDragDropMode(QAbstractItemView::NoDragDrop);
    // This policy makes the view emit customContextMenuRequested, on which buildCommands opens
    // PopupMenu1.
    CTopics->setContextMenuPolicy(Qt::CustomContextMenu);
    new KeepSelection(*CTopics);

    Contents = named(new LongLineEdit(Splitter1), "Contents");
    Contents->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Contents->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Contents->setTabChangesFocus(false);
    // Inserting, loading and reading the text go through this wrapper; the caret and the modified
    // flag are handled on Contents itself.
    memo_ = std::make_unique<QtBodyEditor>(*Contents);

    // The two parts add up to the window's starting width of 560. The stretch factor then gives
    // the memo the extra room when the window grows.
    Splitter1->setSizes({px(180), px(560 - 180)});
    Splitter1->setStretchFactor(1, 1);

    StatusBar1 = named(new QStatusBar(this), "StatusBar1");
    setStatusBar(StatusBar1);
    panels_[0] = named(new QLabel(StatusBar1), "StatusPanel1");
    panels_[0]->setFixedWidth(px(180));
    panels_[1] = named(new QLabel(StatusBar1), "StatusPanel2");
    StatusBar1->addWidget(panels_[0]);
    StatusBar1->addWidget(panels_[1], 1);
}

// The first field of a row names the menu it belongs to, so a menu's row stands before those of
// its entries. The list is built on the first call and shared after that.
const std::vector<THelpContentF::MenuRow>& THelpContentF::menuRows()
{
    using H = THelpContentF;
    static const std::vector<MenuRow> rows = {
        MenuRow::menu("", "File1", "&File"),
        {"File1", "Open1", "&Open...", "", -1, &H::Open1Click},
        {"File1", "Exit1", "E&xit", "", -1, nullptr}, // bound to nothing
        MenuRow::menu("", "Contents1", "&Contents"),
        {"Contents1", "New1", "&New", "", -1, &H::New1Click},
        {"Contents1", "Open2", "&Open...", "", -1, &H::Open2Click},
        {"Contents1", "Save2", "&Save", "", -1, &H::Save2Click},
        {"Contents1", "SaveAs2", "Save &As...", "", -1, &H::SaveAs2Click},
        {"Contents1", "Close1", "&Close", "", -1, &H::Close1Click},
        MenuRow::menu("", "Help1", "&Help"),
        {"Help1", "Contents2", "&Contents", "F1", -1, &H::Contents2Click},

        MenuRow::popupMenu("PopupMenu1"),
        {"PopupMenu1", "All1", "All", "", -1, &H::All1Click},
    };
    return rows;
}

void THelpContentF::buildCommands()
{
    menus_.addMenus(menuRows(), *this);
    PopupMenu1 = menus_.menu("PopupMenu1");
    // The view reports the position in its viewport's coordinates, so it is the viewport that maps
    // it to the screen.
    connect(CTopics, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(CTopics->viewport()->mapToGlobal(at)); });
    connect(CTopics, &TopicView::leftClick, this, [this] { runner_.run([this] { CTopicsClick(); }); });
}

QAction* THelpContentF::action(const QString& name) const { return menus_.action(name); }

QString THelpContentF::panelText(int panel) const { return panels_[panel]->text(); }

// Shows the name without its folder; an empty name blanks the panel.
void THelpContentF::setPanel(int panel, const QString& fileName)
{
    panels_[panel]->setText(fileName.isEmpty() ? QString() : bareName(fileName));
}

void THelpContentF::FormCreate()
{
    sourceFileName_.clear();
    contentsFileName_.clear();
    setPanel(0, {});
    setPanel(1, {});
    Level->setValue(startContentsLevel);
}

// Reads the text rather than value(), which does not follow an unfinished entry: with "12" still
// being typed this gives 7, with an empty box 1.
int THelpContentF::level() const { return contentsLevel(utf8(Level->text())); }

void THelpContentF::Open1Click()
{
    OpenDialog1.filterIndex = 1;
    const QString file = dialogs_.openFile(OpenDialog1);
    if (file.isEmpty())
        return;
    // Opened first: a file that cannot be opened leaves the tree and the panel naming it as they were.
    FileBytes bytes(file);
    sourceFileName_ = file;
    setPanel(0, file);
    // The old nodes go and the new ones come inside rebuild, because model_ works on this same
    // tree and must not be left with nodes that are gone.
    model_->rebuild([&](TopicTree& tree) {
        discardNodes(tree);
        readTopicFile(bytes, tree);
    });
}

void THelpContentF::CTopicsClick()
{
    const QModelIndexList selected = CTopics->selectionModel()->selectedIndexes();
    const Node* node = selected.isEmpty() ? nullptr : model_->node(selected.front());
    // Only a top-level node is a topic with a title and an ID child; a pick of a field node, or no
    // selection, inserts nothing.
    if (!node || !tree_.isTopLevel(*node))
        return;
    memo_->insert(contentsLine(level(), *node));
}

void THelpContentF::All1Click()
{
    if (tree_.empty())
        return;
    // Built whole before it goes in: a faulty topic stops it with nothing inserted.
    memo_->insert(allTopicsText(level(), tree_));
}

void THelpContentF::replaceContents(const std::string& bytes)
{
    memo_->setText(bytes);
    Contents->moveCursor(QTextCursor::Start);
    // Comes after the text went in, so that a new or freshly loaded text counts as saved.
    Contents->document()->setModified(false);
}

bool THelpContentF::unsaved() const { return Contents->document()->isModified(); }

bool THelpContentF::saveChangesFirst()
{
    // The qualified name is needed, as the member hides the free function. Save2Click returns
    // nothing, so the last callback is the way to learn whether it saved: a cancelled Save As
    // leaves the flag set.
    return kavrin::saveChangesFirst(dialogs_, runner_, contentsFileName_, [this] { Save2Click(); },
                                    [this] { return unsaved(); });
}

void THelpContentF::New1Click()
{
    if (!contentsFileName_.isEmpty() && dialogs_.confirm(msg::closeContent) != Answer::Yes)
        return;
    // With no name the next Save asks for one, so the template cannot land in the file that was
    // open before.
    contentsFileName_.clear();
    setPanel(1, {});
    replaceContents(contentsTemplate());
}

void THelpContentF::Open2Click()
{
    if (!saveChangesFirst())
        return;
    OpenDialog1.filterIndex = 2;
    const QString file = dialogs_.openFile(OpenDialog1);
    if (file.isEmpty())
        return;
    // A failed read puts the name and the panel back, so a later Save cannot write the text still shown
    // over the file that failed to load.
    const QString previousName = contentsFileName_;
    // Kept apart from the name because the two can differ: SaveAs2Click changes the name but not
    // the panel.
    const QString previousPanel = panelText(1);
    contentsFileName_ = file;
    setPanel(1, file);
    std::string bytes;
    try {
        bytes = readWholeFile(file);
    } catch (...) {
        contentsFileName_ = previousName;
        panels_[1]->setText(previousPanel);
        throw;
    }
    replaceContents(memoText(bytes));
}

// Sets bytes only when it returns true. The callers write just these bytes, so a refused text
// never touches a file.
bool THelpContentF::contentsFit(std::string& bytes)
{
    Cp1252Text text = memo_->text();
    if (!text.ok()) {
        dialogs_.message(fromUtf8(msg::contentsNotInCodePage(utf8(text.unmappable))));
        return false;
    }
    bytes = std::move(text.bytes);
    return true;
}

bool THelpContentF::writeContents(const QString& file)
{
    std::string bytes;
    if (!contentsFit(bytes))
        return false;
    writeWholeFile(file, bytes);
    // Reached only when the write did not throw; after a failure the text still counts as unsaved.
    Contents->document()->setModified(false);
    return true;
}

void THelpContentF::Save2Click()
{
    if (contentsFileName_.isEmpty()) {
        SaveAs2Click();
        return;
    }
    // The result can be dropped: a refusal has already been shown, and the modified flag stays
    // set.
    writeContents(contentsFileName_);
}

void THelpContentF::SaveAs2Click()
{
    // Checked before the dialog, so a text that cannot be written names no file.
    std::string bytes;
    if (!contentsFit(bytes))
        return;
    const QString file = dialogs_.saveFile(SaveDialog1);
    if (file.isEmpty())
        return;
    contentsFileName_ = file; // the second panel keeps showing what it showed
    // Writes the bytes checked before the dialog, without converting the text a second time.
    writeWholeFile(file, bytes);
    Contents->document()->setModified(false);
}

void THelpContentF::Close1Click()
{
    // Without a name there is no file to close, and a new text stays in the memo.
    if (contentsFileName_.isEmpty())
        return;
    if (dialogs_.confirm(msg::closeContent) != Answer::Yes)
        return;
    Contents->clear();
    Contents->document()->setModified(false); // nothing is left to save
    contentsFileName_.clear();
    setPanel(1, {});
}

void THelpContentF::Contents2Click() { applicationHelpJump(help_, programFolder_, "ContentFile"); }

} // namespace kavrin
