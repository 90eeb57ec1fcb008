#include "topics/import_commands.h"

#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/qt_text.h"
#include "platform/text_lines.h"
#include "topics/import_text.h"
#include "topics/topic_commands.h"
#include "topics/topic_model.h"

#include <utility>

namespace kavrin {

namespace {
constexpr int textFilter = 1;
constexpr int csvFilter = 5;
} // namespace

// Every imported topic becomes the selected node in turn, and only the last one stays so. The view is told
// once, when the import ends: selecting in a tree that has just grown lays the whole tree out again, which
// per topic would make an import slower with every topic.
class ImportCommands::OneSelection {
public:
    explicit OneSelection(ImportCommands& imports) : imports_(imports), appending_(imports.topics_.treeUndo())
    {
        imports_.deferSelection_ = true;
    }
    ~OneSelection()
    {
        imports_.deferSelection_ = false;
        if (const Node* node = std::exchange(imports_.toSelect_, nullptr))
            imports_.topics_.selectNode(node);
    }
    OneSelection(const OneSelection&) = delete;
    OneSelection& operator=(const OneSelection&) = delete;

private:
    ImportCommands& imports_;
    TreeUndo::Appending appending_; // the whole import is one step to undo
};

void ImportCommands::ImportCSV1Click()
{
    OpenDialog1.filterIndex = csvFilter;
    const QString file = dialogs_.openFile(OpenDialog1);
    if (file.isEmpty())
        return;
    const std::vector<std::string> lines = splitLines(readWholeFile(file));
    const OneSelection selection(*this);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!AddCSVTopic(splitCsvLine(lines[i]), msg::importLine(static_cast<long long>(i) + 1, utf8(file))))
            return;
}

void ImportCommands::ImportTXT1Click()
{
    // Several files are chosen through this one call only, so the dialog stays single-choice for the others.
    OpenDialog1.filterIndex = textFilter;
    const OneSelection selection(*this);
    for (const QString& file : dialogs_.openFiles(OpenDialog1))
        if (!AddTXTTopic(splitLines(readWholeFile(file)), utf8(file)))
            return;
}

bool ImportCommands::AddCSVTopic(const std::vector<std::string>& fields, const std::string& where)
{
    return addTopic(csvTopic(fields), where);
}

bool ImportCommands::AddTXTTopic(const std::vector<std::string>& lines, const std::string& where)
{
    return addTopic(txtTopic(lines), where);
}

void ImportCommands::select(const Node* node)
{
    if (deferSelection_)
        toSelect_ = node;
    else
        topics_.selectNode(node);
}

bool ImportCommands::addTopic(const ImportedTopic& imported, const std::string& where)
{
    if (const auto refusal = importRefusal(imported.topic, where)) {
        dialogs_.message(fromUtf8(*refusal));
        return false;
    }
    // Added complete, so the tree draws it once; the selection moves there without taking the focus.
    const QModelIndex added = model_.addAtEnd(nullptr, makeTopicNode(imported.topic));
    select(model_.node(added));
    if (imported.missing)
        throw KavrinError(msg::listIndex(static_cast<long long>(*imported.missing)));
    return true;
}

} // namespace kavrin
