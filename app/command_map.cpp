/*
 * Holds the two tables that tie menu items, popup items and toolbar controls to the methods that
 * carry them out. A row stores its names beside a plain function pointer, so the tables hold no
 * window and no state. When a command is invoked, its pointer receives the main window, asks it
 * for the owning subsystem and calls the handler there. TKavrinF::buildCommands hands both tables
 * to its menu builder, and later start-up steps look actions and menus up by the names written
 * here, so a name is a key shared with that code.
 */
#include "app/command_map.h"

#include "check/check_commands.h"
#include "hlp/help_file_commands.h"
#include "html/html_commands.h"
#include "output/rtf_commands.h"
#include "preview/preview_commands.h"
#include "project/tool_commands.h"
#include "topics/find_bar.h"
#include "topics/import_commands.h"
#include "topics/topic_commands.h"
#include "markup/markup_commands.h"
#include "markup/snippet_library.h"

namespace kavrin {

namespace {
using K = TKavrinF;
// Toolbar separators carry this in place of a handler. Giving it the type Command makes the null
// pointer fit the command column of the rows.
constexpr Command none = nullptr;

// One forwarder per subsystem: the row names the handler, the forwarder finds its owner.
template <void (K::*handler)()>
void shell(K& window) { (window.*handler)(); }
// The handler is a template argument, not a stored value, so an instantiation is an ordinary
// function without captures and its address fits Command. markup<&MarkupCommands::Box1Click> is
// one function and markup<&MarkupCommands::Top1Click> another.
template <void (MarkupCommands::*handler)()>
void markup(K& window) { (window.markupCommands().*handler)(); }
// Open1Click and Save1Click are used by a menu row and a toolbar row. Both rows name the same
// instantiation, so menu and button cannot drift apart in what they do.
template <void (TopicCommands::*handler)()>
void topics(K& window) { (window.topicCommands().*handler)(); }
// The tool commands are created after the menus, because their constructor takes two of the menu
// actions. The rows can still name them: toolCommands() is called when the command runs, not when
// the table is built.
template <void (ToolCommands::*handler)()>
void tools(K& window) { (window.toolCommands().*handler)(); }
template <void (CheckCommands::*handler)()>
void checks(K& window) { (window.checkCommands().*handler)(); }
template <void (ImportCommands::*handler)()>
void imports(K& window) { (window.importCommands().*handler)(); }
template <void (HelpFileCommands::*handler)()>
void helpFile(K& window) { (window.helpFileCommands().*handler)(); }
template <void (HtmlCommands::*handler)()>
void html(K& window) { (window.htmlCommands().*handler)(); }
// The late lookup matters here too: the preview commands are built from the action Preview1, which
// exists once the menu rows have been turned into actions.
template <void (PreviewCommands::*handler)()>
void preview(K& window) { (window.previewCommands().*handler)(); }

template <void (FindBar::*handler)()>
void find(K& window) { (window.findBar().*handler)(); }

template <void (SnippetLibrary::*handler)()>
void library(K& window) { (window.snippetLibrary().*handler)(); }

// The default -1 is the value that item rows also carry when they name no picture, so a heading
// such as Border1 can leave it out while Bitmap1 passes 20.
MenuRow menu(const char* parent, const char* name, const char* caption, int picture = -1)
{
    return MenuRow::menu(parent, name, caption, picture);
}
// A separator has a parent and a name but no caption or command; the names N1 to N10 are each used
// once.
MenuRow separator(const char* parent, const char* name) { return MenuRow::separator(parent, name); }
} // namespace

// Parents stand above their children: the row for Bitmap1 comes before CharacterAligned1, which
// names it. Keep that order when adding a submenu. The main window asks by name for the menus
// File1, SpellingLanguage1 and libpopup, and for the actions RecentFiles1, ProjectEditor1,
// ShapeEditor1, Preview1, Undo1 and Redo1, so renaming one of these rows means changing
// main_window.cpp with it.
const std::vector<MenuRow>& menuRows()
{
    // A local static is built on the first call and then lives until the program ends. Reading one
    // row: Open1 hangs under File1, answers to Ctrl+O, has picture 1 and runs
    // topicCommands().Open1Click() on the window it is given. Captions may repeat where names
    // differ: "&Delete" appears for Delete1 and Delete2, which belong to different subsystems.
    static const std::vector<MenuRow> rows = {
        menu("", "File1", "&File"),
        {"File1", "Open1", "&Open...", "Ctrl+O", 1, topics<&TopicCommands::Open1Click>},
        {"File1", "Save1", "&Save", "Ctrl+S", 2, topics<&TopicCommands::Save1Click>},
        {"File1", "SaveAs1", "&Save As...", "", -1, topics<&TopicCommands::SaveAs1Click>},
        {"File1", "Close1", "&Close", "", 6, topics<&TopicCommands::Close1Click>},
        separator("File1", "N7"),
        {"File1", "ImportCSV1", "Import CSV...", "", -1, imports<&ImportCommands::ImportCSV1Click>},
        {"File1", "ImportTXT1", "Import TXT...", "", -1, imports<&ImportCommands::ImportTXT1Click>},
        separator("File1", "N1"),
        MenuRow::dynamicSection("File1", "RecentFiles1"), // the recent files stand here, above Exit
        {"File1", "Exit1", "E&xit", "", -1, shell<&K::Exit1Click>},

        menu("", "Insert2", "&Insert"),
        menu("Insert2", "Bitmap1", "Bitmap", 20),
        {"Bitmap1", "CharacterAligned1", "&Character Aligned", "Ctrl+M", -1,
          markup<&MarkupCommands::CharacterAligned1Click>},
        {"Bitmap1", "LeftAligned1", "&Left Aligned", "", -1, markup<&MarkupCommands::LeftAligned1Click>},
        {"Bitmap1", "RightAligned1", "&Right Aligned", "", -1, markup<&MarkupCommands::RightAligned1Click>},
        menu("Insert2", "HotspotsBitmap1", "&Hotspots Bitmap", 24),
        {"HotspotsBitmap1", "CharacterAligned2", "&Character Aligned", "", -1,
          markup<&MarkupCommands::CharacterAligned2Click>},
        {"HotspotsBitmap1", "LeftAligned2", "&Left Aligned", "", -1, markup<&MarkupCommands::LeftAligned2Click>},
        {"HotspotsBitmap1", "RightAligned2", "&Right Aligned", "", -1, markup<&MarkupCommands::RightAligned2Click>},
        {"Insert2", "LineBreak1", "&Line Break", "", -1, markup<&MarkupCommands::LineBreak1Click>},
        {"Insert2", "ParaDefault1", "Para Default", "F6", -1, markup<&MarkupCommands::ParaDefault1Click>},
        {"Insert2", "Box1", "&Box", "", 18, markup<&MarkupCommands::Box1Click>},
        menu("Insert2", "Border1", "Border"),
        {"Border1", "Bottom1", "&Bottom", "F7", 14, markup<&MarkupCommands::Bottom1Click>},
        {"Border1", "Left2", "&Left", "", 15, markup<&MarkupCommands::Left2Click>},
        {"Border1", "Right2", "&Right", "", 16, markup<&MarkupCommands::Right2Click>},
        {"Border1", "Top1", "&Top", "", 17, markup<&MarkupCommands::Top1Click>},
        {"Border1", "Bar1", "B&ar Left", "", -1, markup<&MarkupCommands::Bar1Click>},
        menu("Insert2", "AlignParagraph1", "&Align Paragraph"),
        {"AlignParagraph1", "Left1", "&Left", "", 10, markup<&MarkupCommands::Left1Click>},
        {"AlignParagraph1", "Center1", "&Center", "", 11, markup<&MarkupCommands::Center1Click>},
        {"AlignParagraph1", "Right1", "&Right", "", 12, markup<&MarkupCommands::Right1Click>},
        {"AlignParagraph1", "Justify1", "&Justify", "", 13, markup<&MarkupCommands::Justify1Click>},
        separator("AlignParagraph1", "N8"),
        {"AlignParagraph1", "IndentLeft1", "Indent Left", "", -1, markup<&MarkupCommands::IndentLeft1Click>},
        {"AlignParagraph1", "IndentRight1", "Indent Right", "", -1, markup<&MarkupCommands::IndentRight1Click>},
        {"Insert2", "SmallCaps1", "&Small Caps", "", -1, markup<&MarkupCommands::SmallCaps1Click>},
        menu("Insert2", "Table1", "&Table"),
        {"Table1", "Table2", "&Table...", "Ctrl+Alt+T", -1, markup<&MarkupCommands::Table2Click>},
        {"Table1", "Cell1", "&Cell", "Ctrl+Alt+C", -1, markup<&MarkupCommands::Cell1Click>},
        {"Table1", "Row1", "&Row", "Ctrl+R", -1, markup<&MarkupCommands::Row1Click>},
        separator("Insert2", "N5"),
        {"Insert2", "Bold1", "&Bold", "Ctrl+B", 3, markup<&MarkupCommands::doboldClick>},
        {"Insert2", "Italic1", "&Italic", "Ctrl+I", 4, markup<&MarkupCommands::doItalicClick>},
        {"Insert2", "Underline1", "&Underline", "Ctrl+U", 5, markup<&MarkupCommands::doUnderlineClick>},
        {"Insert2", "Format1", "&Format", "F5", 9, markup<&MarkupCommands::doFormatClick>},
        separator("Insert2", "N2"),
        {"Insert2", "window21", ">window", "", -1, markup<&MarkupCommands::window21Click>},
        {"Insert2", "mainwindow1", ">main window", "", -1, markup<&MarkupCommands::mainwindow1Click>},

        menu("", "Topic1", "&Topic"),
        {"Topic1", "Append1", "&Append", "F3", -1, topics<&TopicCommands::doTopicClick>},
        {"Topic1", "Insert1", "&Insert", "Shift+F3", -1, topics<&TopicCommands::Insert1Click>},
        {"Topic1", "Delete1", "&Delete", "Ctrl+F3", -1, topics<&TopicCommands::Delete1Click>},
        separator("Topic1", "N4"),
        {"Topic1", "GetTopic", "Get Topic &Text", "F4", -1, topics<&TopicCommands::getTopicClick>},
        {"Topic1", "Preview1", "&Preview", "F9", -1, preview<&PreviewCommands::Preview1Click>},
        separator("Topic1", "N9"),
        {"Topic1", "Undo1", "&Undo", "Ctrl+Z", -1, topics<&TopicCommands::Undo1Click>, false, true},
        {"Topic1", "Redo1", "&Redo", "Ctrl+Y", -1, topics<&TopicCommands::Redo1Click>, false, true},
        separator("Topic1", "N10"),
        {"Topic1", "Find1", "&Find...", "Ctrl+F", -1, find<&FindBar::Find1Click>},
        {"Topic1", "Replace1", "&Replace...", "Ctrl+H", -1, find<&FindBar::Replace1Click>},

        menu("", "Utilities1", "&Utilities"),
        {"Utilities1", "ShapeEditor1", "&Hotspot Editor", "", -1, tools<&ToolCommands::ShapeEditor1Click>, false,
         true},
        {"Utilities1", "ProjectEditor1", "&Project Editor", "", -1, tools<&ToolCommands::ProjectEditor1Click>, false,
         true},
        menu("Utilities1", "Set1", "&Set"),
        {"Set1", "SetHotspotEditor1", "&Hotspot Editor", "", -1, tools<&ToolCommands::SetHotspotEditor1Click>},
        {"Set1", "ProjectEditor2", "&Project Editor", "", -1, tools<&ToolCommands::ProjectEditor2Click>},
        separator("Utilities1", "N6"),
        {"Utilities1", "HC31Compiler1", "HC31 Compiler", "", -1, shell<&K::HC31Compiler1Click>},
        {"Utilities1", "ContentsFile1", "&Contents File", "", -1, shell<&K::ContentsFile1Click>},
        {"Utilities1", "CheckTopics1", "Check Topics", "", -1, checks<&CheckCommands::CheckTopics1Click>},
        {"Utilities1", "BuildHelpFile1", "Build Help File", "", -1, helpFile<&HelpFileCommands::BuildHelpFile1Click>},
        {"Utilities1", "ExportHTML1", "Export HTML", "", -1, html<&HtmlCommands::ExportHTML1Click>},
        {"Utilities1", "PictureFolders1", "Picture &Folders...", "", -1,
         preview<&PreviewCommands::PictureFolders1Click>},
        menu("Utilities1", "SpellingLanguage1", "Spelling &Language"), // the installed dictionaries, filled at start

        menu("", "Help1", "&Help"),
        {"Help1", "Contents1", "&Contents", "F1", 19, shell<&K::Contents1Click>},
        separator("Help1", "N3"),
        {"Help1", "About1", "&About", "", -1, shell<&K::About1Click>},

        MenuRow::popupMenu("libpopup"),
        {"libpopup", "Add1", "&Add", "", -1, library<&SnippetLibrary::Add1Click>},
        {"libpopup", "Delete2", "&Delete", "", -1, library<&SnippetLibrary::Delete2Click>},
    };
    // The caller gets a reference to the static table, so nothing is copied and the reference
    // stays valid after the call.
    return rows;
}

// Most buttons repeat the picture number and handler of a menu item: doBold and Bold1 both have
// picture 3 and doboldClick, so change such a pair together. doBullets, doNumbers and the three
// boxes have no menu row; their handlers are reached from this table alone.
const std::vector<ToolRow>& toolRows()
{
    // The Box rows are named fontface, fontsize and fontcolors, the object names that buildLayout
    // gives the combo boxes it has already made. Keep both spellings the same. These rows carry
    // one more number after the handler, which the buttons and separators leave at its default.
    static const std::vector<ToolRow> rows = {
        {"ToolButton1", ToolRow::Separator, -1, none},
        {"doOpen", ToolRow::Button, 1, topics<&TopicCommands::Open1Click>},
        {"doSave", ToolRow::Button, 2, topics<&TopicCommands::Save1Click>},
        {"ToolButton2", ToolRow::Separator, -1, none},
        {"doBold", ToolRow::Button, 3, markup<&MarkupCommands::doboldClick>},
        {"doItalic", ToolRow::Button, 4, markup<&MarkupCommands::doItalicClick>},
        {"doUnderline", ToolRow::Button, 5, markup<&MarkupCommands::doUnderlineClick>},
        {"doFormat", ToolRow::Button, 9, markup<&MarkupCommands::doFormatClick>},
        {"ToolButton3", ToolRow::Separator, -1, none},
        {"doBullets", ToolRow::Button, 7, markup<&MarkupCommands::doBulletsClick>},
        {"doNumbers", ToolRow::Button, 8, markup<&MarkupCommands::doNumbersClick>},
        {"ToolButton4", ToolRow::Separator, -1, none},
        {"fontface", ToolRow::Box, -1, markup<&MarkupCommands::fontfaceClick>, 97},
        {"ToolButton5", ToolRow::Separator, -1, none},
        {"fontsize", ToolRow::Box, -1, markup<&MarkupCommands::fontsizeClick>, 57},
        {"ToolButton6", ToolRow::Separator, -1, none},
        {"fontcolors", ToolRow::Box, -1, markup<&MarkupCommands::fontcolorsClick>, 89},
        {"ToolButton8", ToolRow::Separator, -1, none},
    };
    return rows;
}

} // namespace kavrin
