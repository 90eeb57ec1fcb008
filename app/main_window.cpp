/*
 * Builds the main window and joins the subsystems that do its work. The constructor runs a fixed
 * sequence: widgets, command objects, menus, then the parts that need menu actions or settings,
 * and late in the sequence the starting values; a step relies on pointers set by those before it.
 * Callbacks between subsystems look members up when they are called, which lets them name parts
 * not built yet. Work that may fail at run time, such as opening a file, goes through runner_.
 * Opening a dropped or recent file, and closing the window, first pass through the questions about
 * unsaved work.
 */
#include "app/main_window.h"

#include "app/command_map.h"
#include "check/check_commands.h"
#include "check/spelling_commands.h"
#include "contents/contents_window.h"
#include "hlp/help_file_commands.h"
#include "html/html_commands.h"
#include "markup/markup_commands.h"
#include "markup/markup_lists.h"
#include "markup/snippet_library.h"
#include "output/rtf_commands.h"
#include "platform/body_editor.h"
#include "platform/design_size.h"
#include "platform/help_viewer.h"
#include "platform/long_line_edit.h"
#include "platform/long_work.h"
#include "platform/messages.h"
#include "platform/own_settings.h"
#include "platform/program_starter.h"
#include "platform/window_shortcuts.h"
#include "preview/preview_commands.h"
#include "preview/preview_pane.h"
#include "project/hc31_window.h"
#include "project/help_tools.h"
#include "project/tool_commands.h"
#include "topics/find_bar.h"
#include "topics/import_commands.h"
#include "topics/panel_text.h"
#include "topics/recent_files.h"
#include "topics/topic_commands.h"
#include "topics/topic_model.h"
#include "topics/topic_view.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QStatusBar>
#include <QSplitter>
#include <QToolBar>
#include <QUndoStack>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace kavrin {

namespace {

// Sizes and places in this file are design sizes at 120 pixels per inch, scaled by px().
QFont sansFont(bool bold)
{
    QFont font;
    font.setFamilies({"MS Sans Serif", "Microsoft Sans Serif", "DejaVu Sans", "Sans Serif"});
    font.setPixelSize(px(13));
    font.setBold(bold);
    return font;
}

template <class W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(name);
    return widget;
}

// The fill covers x 0 to 14 and y 0 to 10. The one-pixel outline of the same rectangle reaches one
// further, to x 15 and y 11, the last column and row of the 16 by 12 pixmap.
QIcon colourSwatch(const NamedColour& colour)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.fillRect(QRect(0, 0, 15, 11), QColor(colour.red, colour.green, colour.blue));
    painter.setPen(QColor(64, 64, 64));
    painter.drawRect(QRect(0, 0, 15, 11));
    return QIcon(pixmap);
}

// buildRememberedState reads the tree width under this section and key, and keepTreeWidth writes
// it there.
const char* const windowSection = "Window";
const char* const treeWidthKey = "TreeWidth";

// The first topic file among the dropped ones; empty when there is none.
QString droppedTopicFile(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return {};
    // The first match wins: dropping a.bmp, B.TPC and c.txt gives B.TPC, since the suffix is
    // lower-cased before it is compared. A web address is passed over even if it ends in .txt,
    // because it is not a local file.
    for (const QUrl& url : data->urls()) {
        const QString suffix = QFileInfo(url.toLocalFile()).suffix().toLower();
        if (url.isLocalFile() && (suffix == "txt" || suffix == "tpc"))
            return url.toLocalFile();
    }
    return {};
}

// A topic file dropped anywhere on the window opens, also over the boxes and the editor, which would
// otherwise take its name as text. Other drops go on as before.
class TopicFileDrops : public QObject {
public:
    explicit TopicFileDrops(TKavrinF& window) : QObject(&window), window_(window) {}

private:
    // Returning false lets the event go on to the widget under the pointer; returning true ends it
    // here.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::DragEnter && event->type() != QEvent::DragMove && event->type() != QEvent::Drop)
            return false;
        // Drag enter and drag move events derive from QDropEvent, so this cast holds for all three
        // types let through above.
        auto* drop = static_cast<QDropEvent*>(event);
        const QString file = droppedTopicFile(drop->mimeData());
        if (file.isEmpty())
            return false;
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // The question about unsaved work is asked once the drag has ended, not inside it.
        if (event->type() == QEvent::Drop)
            QMetaObject::invokeMethod(
                &window_, [w = &window_, file] { w->openTopicFileAsked(file); }, Qt::QueuedConnection);
        return true;
    }
    TKavrinF& window_;
};

} // namespace

// The order of the build steps matters. The subsystems take the widgets of buildLayout, the tool
// commands and the preview take actions made by buildCommands, and the preview and the spelling
// take the settings object made by buildRememberedState. The project window comes last and
// dereferences services_.starter, which buildToolCommands has filled in if the caller passed none.
TKavrinF::TKavrinF(Services services, QWidget* parent)
    : QMainWindow(parent), services_(services), runner_(services.dialogs), menus_(*this, runner_)
{
    setObjectName("KavrinF");
    OpenDialog1 = {"Text Files|*.txt|Bitmap Files|*.bmp|HotSpot Files|*.shg|Program Files|*.exe|"
                   "Comma Seperated Values|*.csv|Kavrin Topic Files|*.tpc",
                   1, "txt", "Open", {}};
    // buildLayout gives this model to the tree view, so it must exist first.
    model_ = new TopicModel(tree_, this);
    buildLayout();
    buildSubsystems();
    buildCommands();
    buildToolCommands();
    buildRememberedState();
    buildPreview();
    buildSpelling();
    FormCreate();
    // The project window exists from start-up on, hidden until the Utilities menu shows it.
    hc31_ = std::make_unique<THC31F>(services_.dialogs, *services_.starter, services_.folders.program,
                                     services_.folders.config);
}

// C++ destroys the members after this body and the child widgets later still, in the base class.
// Left to that order, the label editor would close after the tree had gone.
TKavrinF::~TKavrinF()
{
    // An open label editor commits when it closes; it must do so while the tree it writes into still lives.
    hide();
}

void TKavrinF::buildToolCommands()
{
    // main() passes a null starter, so a Qt one is made and owned here; otherwise the caller's is
    // used and ownStarter_ stays empty. Either way services_.starter is not null afterwards, and
    // the code below relies on that.
    if (!services_.starter) {
        ownStarter_ = std::make_unique<QtProgramStarter>();
        services_.starter = ownStarter_.get();
    }
    tools_ = std::make_unique<ToolCommands>(services_.dialogs, OpenDialog1, *action("ProjectEditor1"),
                                            *action("ShapeEditor1"), services_.folders.config,
                                            services_.folders.settingsFile, *services_.starter);
    // A help file just built is shown the way the project window shows a compiled one.
    helpFile_->showHelpFile = [this](const QString& helpFile) {
        showHelpFile(*services_.starter, services_.dialogs, helpFile, this);
    };
    // preview_ is still null at this point. These callbacks reach it through pictureFolders() when
    // they are called, so they must not run before buildPreview.
    helpFile_->pictureFolders = [this] { return pictureFolders(); };
    html_->pictureFolders = [this] { return pictureFolders(); };
}

// The widgets get parents that delete them, which is why plain pointers are enough. The right
// column stacks the topic boxes, the library list and, in the height left over, the editor beside
// the preview.
void TKavrinF::buildLayout()
{
    setWindowTitle(msg::startCaption);
    setFont(sansFont(false));
    resize(px(618), px(473)); // the outer size; the frame is taken off when it is known, in showEvent
    move(107, 72);

    Splitter1 = named(new QSplitter(Qt::Horizontal, this), "Splitter1");
    Splitter1->setHandleWidth(px(3));
    Splitter1->setChildrenCollapsible(false);
    setCentralWidget(Splitter1);

    TreePane = named(new QWidget(Splitter1), "TreePane");
    auto* treeColumn = new QVBoxLayout(TreePane);
    treeColumn->setContentsMargins(0, 0, 0, 0);
    treeColumn->setSpacing(0);
    Topics = named(new TopicView(TreePane), "Topics");
    treeColumn->addWidget(Topics, 1);
    Topics->setModel(model_);
    Topics->setRootIsDecorated(false);
    Topics->setIndentation(px(19));
    Topics->setIconSize(QSize(16, 16));
    Topics->setFont(sansFont(true));
    // A click on the topic already selected, or the platform's edit key, opens the label editor; a
    // double click is not among the triggers.
    Topics->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    Topics->setSelectionMode(QAbstractItemView::SingleSelection);
    Topics->setDragEnabled(true);
    Topics->setAcceptDrops(true);
    Topics->setDragDropMode(QAbstractItemView::DragDrop);
    Topics->setDefaultDropAction(Qt::MoveAction);
    QPalette treePalette = Topics->palette();
    treePalette.setColor(QPalette::Base, Qt::white);
    treePalette.setColor(QPalette::Text, Qt::blue);
    // The selection stays highlighted while the tree has no focus.
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
        treePalette.setColor(QPalette::Inactive, role, treePalette.color(QPalette::Active, role));
    Topics->setPalette(treePalette);

    Panel2 = named(new QWidget(Splitter1), "Panel2");
    auto* right = new QVBoxLayout(Panel2);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    Splitter1->setSizes({px(145), px(618 - 145 - 3)});
    // With stretch on the right pane alone, widening the window gives the extra width to it and
    // leaves the tree as the user set it.
    Splitter1->setStretchFactor(1, 1);

    Panel3 = named(new QFrame(Panel2), "Panel3");
    Panel3->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel3->setFixedHeight(px(105));
    right->addWidget(Panel3);

    QPalette labelPalette;
    labelPalette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    auto label = [&](const char* name, const char* text, int x, int y) {
        auto* l = named(new QLabel(text, Panel3), name);
        l->setFont(sansFont(true));
        l->setPalette(labelPalette);
        l->move(px(x), px(y));
        return l;
    };
    // Panel3 has no layout, so the boxes stand where these numbers put them. The rows are 32 apart
    // (8, 40, 72), and the last box ends at 72 + 21 = 93, inside the fixed height of 105.
    auto edit = [&](const char* name, int x, int y, int width, bool bold) {
        auto* e = named(new QLineEdit(Panel3), name);
        e->setGeometry(px(x), px(y), px(width), px(21));
        e->setFont(sansFont(bold));
        e->setMaxLength(std::numeric_limits<int>::max()); // no field of a topic has a length limit
        return e;
    };
    Label1 = label("Label1", "Title", 8, 8);
    TopicTitle = edit("TopicTitle", 64, 8, 369, true);
    Label2 = label("Label2", "ID", 8, 40);
    TopicID = edit("TopicID", 64, 40, 185, false);
    QPalette idPalette = TopicID->palette();
    idPalette.setColor(QPalette::Base, QColor(192, 220, 192));
    TopicID->setPalette(idPalette);
    Label4 = label("Label4", "Browse", 264, 40);
    Browse = edit("Browse", 328, 40, 105, true);
    Label3 = label("Label3", "Keys", 8, 72);
    Keywords = edit("Keywords", 64, 72, 369, true);

    Panel1 = named(new QFrame(Panel2), "Panel1");
    Panel1->setFrameStyle(QFrame::NoFrame);
    Panel1->setFixedHeight(px(33));
    right->addWidget(Panel1);
    cboLib = named(new QComboBox(Panel1), "cboLib");
    cboLib->setGeometry(px(16), px(4), px(145), px(24));
    // Makes the list emit customContextMenuRequested, which buildCommands answers by opening
    // libpopup.
    cboLib->setContextMenuPolicy(Qt::CustomContextMenu);

    Splitter2 = named(new QSplitter(Qt::Horizontal, Panel2), "Splitter2");
    Splitter2->setHandleWidth(px(3));
    Splitter2->setChildrenCollapsible(false);
    right->addWidget(Splitter2, 1);
    Editor = named(new LongLineEdit(Splitter2), "Editor");
    Editor->setFont(sansFont(true));
    Editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Editor->setTabChangesFocus(false);
    Preview = new PreviewPane(Splitter2);
    // The editor takes what the window gains; the preview keeps its width.
    Splitter2->setStretchFactor(0, 1);
    Splitter2->setStretchFactor(1, 0);

    ToolBar1 = named(new QToolBar(this), "ToolBar1");
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ToolBar1->setFixedHeight(px(29));
    ToolBar1->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(ToolBar1);

    fontface = named(new QComboBox(ToolBar1), "fontface");
    fontface->setEditable(true);
    for (const auto face : fontFaces)
        fontface->addItem(QString::fromLatin1(face.data(), static_cast<qsizetype>(face.size())));
    fontsize = named(new QComboBox(ToolBar1), "fontsize");
    fontsize->setEditable(true);
    for (const auto size : fontSizes)
        fontsize->addItem(QString::fromLatin1(size.data(), static_cast<qsizetype>(size.size())));
    fontcolors = named(new QComboBox(ToolBar1), "fontcolors");
    for (const auto& colour : colours)
        fontcolors->addItem(colourSwatch(colour), QString::fromLatin1(colour.name.data(),
                                                                      static_cast<qsizetype>(colour.name.size())));
    // Return in an editable box would by default add the typed text to its list; NoInsert keeps
    // the lists as built.
    for (QComboBox* box : {fontface, fontsize, fontcolors})
        box->setInsertPolicy(QComboBox::NoInsert);

    // Keyboard order: the panel's boxes, the editor, the library list, the tree, the toolbar.
    QWidget::setTabOrder(TopicTitle, Keywords);
    // setTabOrder puts its second widget after its first, so the calls form a chain and must stay
    // in this sequence.
    QWidget::setTabOrder(Keywords, Browse);
    QWidget::setTabOrder(Browse, TopicID);
    QWidget::setTabOrder(TopicID, Editor);
    QWidget::setTabOrder(Editor, cboLib);
    QWidget::setTabOrder(cboLib, Topics);
    QWidget::setTabOrder(Topics, fontface);
    QWidget::setTabOrder(fontface, fontsize);
    QWidget::setTabOrder(fontsize, fontcolors);
}

void TKavrinF::buildSubsystems()
{
    // Comes first, because the markup, topic, find, output, check and library objects below are
    // all given it.
    bodyEditor_ = std::make_unique<QtBodyEditor>(*Editor);
    markup_ = std::make_unique<MarkupCommands>(*bodyEditor_, services_.dialogs, OpenDialog1,
                                               MarkupBoxes{*fontface, *fontsize, *fontcolors});
    // rtf_ and recent_ are still null here. The hooks reach them through the window when they
    // fire, so no file may be saved or opened before buildRememberedState has run.
    TopicCommands::Hooks hooks{[this](const QString& caption) { setWindowTitle(caption); },
                               [this] { rtf_->WriteRtfAfterSave(); },
                               // A list that cannot be kept is said so; the file stays open all the same.
                               [this](const QString& file) { runner_.run([&] { recent_->add(file); }); }};
    topics_ = std::make_unique<TopicCommands>(tree_, *model_, *Topics,
                                              TopicPanel{*TopicTitle, *TopicID, *Keywords, *Browse, *bodyEditor_},
                                              services_.dialogs, OpenDialog1, runner_, std::move(hooks));
    Editor->installEventFilter(topics_.get());
    FindBar1 = new FindBar(tree_, *model_, *Topics, *topics_,
                           TopicPanel{*TopicTitle, *TopicID, *Keywords, *Browse, *bodyEditor_}, services_.dialogs,
                           runner_, TreePane);
    // buildLayout gave TreePane a QVBoxLayout, which makes the cast valid; index 0 puts the find
    // bar above the tree.
    static_cast<QVBoxLayout*>(TreePane->layout())->insertWidget(0, FindBar1);
    rtf_ = std::make_unique<RtfCommands>(tree_, topics_->topicFileName(), services_.folders.program,
                                         services_.dialogs, *bodyEditor_);
    checks_ = std::make_unique<CheckCommands>(tree_, *model_, *topics_, *bodyEditor_, services_.dialogs, runner_,
                                              *this);
    library_ = std::make_unique<SnippetLibrary>(*cboLib, *bodyEditor_, services_.dialogs,
                                              services_.folders.config, runner_);
    imports_ = std::make_unique<ImportCommands>(*model_, *topics_, services_.dialogs, OpenDialog1);
    helpFile_ = std::make_unique<HelpFileCommands>(tree_, *topics_, services_.folders.program, services_.dialogs);
    html_ = std::make_unique<HtmlCommands>(tree_, *topics_, services_.folders.program, services_.dialogs);
}

void TKavrinF::buildCommands()
{
    // From here on action() and menus_.menu() can find rows by name, so the steps that look one up
    // come later.
    menus_.addMenus(menuRows(), *this);
    menus_.addTools(*ToolBar1, toolRows(), *this);
    libpopup = menus_.menu("libpopup");
    // The signal gives a point inside the list, while a popup wants screen coordinates.
    connect(cboLib, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { libpopup->popup(cboLib->mapToGlobal(at)); });

    new WindowShortcutsFirst(*this);

    // Undo and Redo of the tree take their keys only while the tree has the focus: the boxes, the editor and
    // the label editor keep their own undo.
    QUndoStack& steps = topics_->treeUndo().stack();
    for (const auto& [name, can] :
         {std::pair{"Undo1", &QUndoStack::canUndoChanged}, {"Redo1", &QUndoStack::canRedoChanged}}) {
        QAction* a = action(name);
        a->setShortcutContext(Qt::WidgetShortcut);
        // A WidgetShortcut answers when a widget that holds the action has the focus, so without
        // this line the keys would not work in the tree.
        Topics->addAction(a);
        connect(&steps, can, a, &QAction::setEnabled);
    }
}

QAction* TKavrinF::action(const QString& name) const { return menus_.action(name); }

void TKavrinF::buildRememberedState()
{
    ownSettings_ = std::make_unique<OwnSettings>(services_.folders.config);
    recent_ = std::make_unique<RecentFiles>(*ownSettings_, *menus_.menu("File1"), *action("RecentFiles1"),
                                            services_.dialogs, runner_,
                                            [this](const QString& file) { openTopicFileAsked(file); });
    recent_->load();

    // 0 stands for no stored width, and a negative number is read as 0; the splitter then keeps
    // the sizes from buildLayout.
    keptTreeWidth_ = std::max(0, ownSettings_->number(windowSection, treeWidthKey, 0));
    if (keptTreeWidth_ > 0) {
        // The window opens at its design size: the panel keeps room to work in.
        const int width = std::min(keptTreeWidth_, px(618 - 3 - 160));
        // If px() leaves numbers unchanged, a stored 600 is cut to 618 - 3 - 160 = 455, and the
        // right column gets 615 - 455 = 160.
        Splitter1->setSizes({width, px(618 - 3) - width});
    }

    setAcceptDrops(true);
    auto* drops = new TopicFileDrops(*this);
    installEventFilter(drops);
    // The search is recursive but covers the widgets that exist now, so it runs after the layout
    // and the find bar are built. The contents window, made on first use, does not get the filter.
    for (QWidget* w : findChildren<QWidget*>())
        if (w->acceptDrops())
            w->installEventFilter(drops);
}

void TKavrinF::buildPreview()
{
    preview_ = std::make_unique<PreviewCommands>(*Splitter2, *Preview, *action("Preview1"), *ownSettings_,
                                                 services_.dialogs, runner_, services_.folders.program + "heading");
    PreviewPane::Sources sources;
    // Reads the boxes and the editor, not the tree, so the preview can show text that is still
    // being typed. Title and body are converted to bytes here, as sources.topic returns them for
    // topics read from the tree.
    sources.current = [this] {
        return PreviewTopic{toCp1252(TopicTitle->text()).bytes, Browse->text().isEmpty(),
                            storeBody(bodyEditor_->text().bytes)};
    };
    // Walks the top-level nodes and returns the first complete topic whose ID matches without
    // regard to case, or null. Completeness is tested first, so the ID field is read from complete
    // topics alone.
    auto topicOf = [this](const std::string& id) -> Node* {
        for (const auto& child : tree_.root().children)
            if (isCompleteTopic(tree_, *child) && QString::fromLatin1(child->child(IdField).text.data(),
                                                                                 qsizetype(child->child(IdField).text.size()))
                                                          .compare(QString::fromLatin1(id.c_str()), Qt::CaseInsensitive) == 0)
                return child.get();
        return nullptr;
    };
    // topicOf is captured by copy because the callbacks outlive this function.
    sources.topic = [topicOf](const std::string& id) -> std::optional<PreviewTopic> {
        const Node* node = topicOf(id);
        if (!node)
            return std::nullopt;
        const Topic topic = readTopic(*node);
        return PreviewTopic{topic.title, topic.browse.empty(), topic.body};
    };
    sources.jump = [this, topicOf](const std::string& id) {
        if (const Node* node = topicOf(id))
            topics_->selectNode(node);
    };
    // The topic file's own folder stands ahead of the chosen ones; while the topics have no file
    // name there is no such folder to add.
    sources.pictureFolders = [this] {
        QStringList folders;
        if (!topics_->topicFileName().isEmpty())
            folders << QFileInfo(topics_->topicFileName()).absolutePath();
        return folders + pictureFolders();
    };
    // The written return type matters: without it the lambda would return a copy of the tables.
    sources.header = [this]() -> const HeaderTables& { return preview_->header(); };
    Preview->setSources(std::move(sources));
    // Connected to the title, the browse box and the editor, the parts a PreviewTopic is made of;
    // the ID and the keys are not watched. A hidden preview is not refreshed.
    auto follow = [this] {
        if (preview_->shown())
            Preview->refreshSoon();
    };
    connect(Editor, &QPlainTextEdit::textChanged, this, follow);
    connect(TopicTitle, &QLineEdit::textChanged, this, follow);
    connect(Browse, &QLineEdit::textChanged, this, follow);
    preview_->load();
}

void TKavrinF::buildSpelling()
{
    // The note that the check is off goes to the status bar, which is made only for it.
    spelling_ = std::make_unique<SpellingCommands>(*Editor, *menus_.menu("SpellingLanguage1"), *ownSettings_,
                                                   services_.folders.config, runner_,
                                                   [this](const QString& note) { statusBar()->showMessage(note); });
    spelling_->load();
    // A callback is handed over, not the checker itself, so spelling_ is asked at the time a
    // checker is needed.
    checks_->checkSpellingWith([this] { return spelling_->checker(); });
}

const QStringList& TKavrinF::pictureFolders() const { return preview_->pictureFolders(); }

void TKavrinF::keepTreeWidth()
{
    // value(0) gives 0 for an empty list. Such a width is not stored, as 0 means "none" when it is
    // read back.
    const int width = Splitter1->sizes().value(0);
    if (width <= 0 || width == keptTreeWidth_)
        return;
    runner_.run([&] { ownSettings_->setNumber(windowSection, treeWidthKey, width); });
    // Set even if the write failed, so the same width is not tried, and reported, a second time.
    keptTreeWidth_ = width;
}

void TKavrinF::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The design size is the outer size: once the frame is known, the client area gives way to it.
    if (outerSized_ || event->spontaneous())
        return;
    outerSized_ = true;
    // If the frame adds 8 by 30 pixels, a client area of 618 by 473 shrinks to 610 by 443, and the
    // outside measures 618 by 473. Where no frame is reported the difference is 0 and the size
    // stays.
    const QSize frame = frameGeometry().size() - size();
    if (frame.width() > 0 || frame.height() > 0)
        resize(size() - frame);
    // Only a laid-out splitter can give the preview the width it had.
    preview_->giveWidth();
}

void TKavrinF::FormCreate()
{
    // A step that fails is shown in the error box and skips the steps after it; the window opens all the same.
    runner_.run([this] {
        library_->load();
        tools_->FormCreate();
        topics_->clearTopicFileName();
        fontcolors->setCurrentIndex(0);
        fontsize->setCurrentIndex(0);
        fontface->setCurrentIndex(defaultFontFace);
        markup_->setNumberingCounter(1);
    });
}

void TKavrinF::openAtStart(const QString& file)
{
    // There is no question about unsaved work here, unlike in openTopicFileAsked. A relative name
    // is resolved against the current folder at once, so it still holds if that folder changes.
    runner_.run([&] { topics_->openTopicFile(QFileInfo(file).absoluteFilePath()); });
}

void TKavrinF::openTopicFileAsked(const QString& file)
{
    // Used for dropped and recent files. When saveChangesFirst() returns false, the current file
    // stays open.
    runner_.run([&] {
        if (topics_->saveChangesFirst())
            topics_->openTopicFile(QFileInfo(file).absoluteFilePath());
    });
}

// Asks for the topics, the project and the contents file in turn and stops at the first refusal;
// true means closing may go on.
bool TKavrinF::saveChangesFirst()
{
    if (!topics_->saveChangesFirst())
        return false;
    // A hidden window's text is shown before it is asked about.
    if (hc31_->unsaved())
        HC31Compiler1Click();
    if (!hc31_->saveChangesFirst())
        return false;
    // The contents window does not exist until it is first opened; a null pointer counts as
    // nothing to save.
    if (HelpContentF && HelpContentF->unsaved())
        ContentsFile1Click();
    return !HelpContentF || HelpContentF->saveChangesFirst();
}

void TKavrinF::closeEvent(QCloseEvent* event)
{
    // Long work in another window (a help file build) ends first, or is cancelled there.
    if (LongWork::running() || !saveChangesFirst()) {
        // An ignored close event makes close() return false, which Exit1Click tests.
        event->ignore();
        return;
    }
    // Reached once closing has been agreed to, so a cancelled close stores no layout.
    keepTreeWidth();
    preview_->keepLayout();
    QMainWindow::closeEvent(event);
}

void TKavrinF::Exit1Click()
{
    // The project window is not a child of this one and may still be open, so closing this window
    // alone need not end the program.
    if (close())
        QCoreApplication::quit();
}

void TKavrinF::About1Click() { services_.dialogs.message(msg::aboutText); }

void TKavrinF::Contents1Click() { applicationHelpJump(services_.help, services_.folders.program, "Kavrin"); }

void TKavrinF::ContentsFile1Click()
{
    // Made on first use and kept for later calls; this window is its parent and deletes it.
    if (!HelpContentF)
        HelpContentF = new THelpContentF(services_.dialogs, services_.help, services_.folders.program, this);
    HelpContentF->show();
    HelpContentF->raise();
    HelpContentF->activateWindow();
}

void TKavrinF::HC31Compiler1Click()
{
    // show() does nothing for a window already visible, so the next two calls bring it to the
    // front.
    hc31_->show();
    hc31_->raise();
    hc31_->activateWindow();
}

} // namespace kavrin
