#include "topics/import_commands.h"

#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/file_name.h"
#include "platform/files.h"
#include "platform/long_work.h"
#include "platform/messages.h"
#include "platform/qt_text.h"
#include "platform/text_lines.h"
#include "topics/import_file.h"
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

void ImportCommands::stoppable(const std::function<void()>& import)
{
    const OneSelection selection(*this);
    const std::size_t before = model_.tree().topCount();
    try {
        import();
    } catch (const WorkStopped&) {
        // Stopped by the author: the topics come out again, within the import's own step, so no step is left
        // and the tree is as it was. A refused topic or a failure keeps the topics before it.
        toSelect_ = nullptr;
        discardNodes(model_.takeFrom(model_.tree().root(), before));
        throw;
    }
}

void ImportCommands::ImportCSV1Click()
{
    OpenDialog1.filterIndex = csvFilter;
    const QString file = dialogs_.openFile(OpenDialog1);
    if (file.isEmpty())
        return;
    FileBytes source(file);
    const std::string name = utf8(file);
    std::optional<std::string> refusal;
    stoppable([&] {
        LongWork work(topics_.window(), fromUtf8(msg::progressImporting(bareFileName(name))),
                      LongWork::Count::Bytes);
        readCsvLines(
            source,
            [&](long long number, std::string_view line) {
                refusal = add(csvLineTopic(line), [&] { return msg::importLine(number, name); });
                return !refusal;
            },
            {}, &work);
    });
    if (refusal)
        dialogs_.message(fromUtf8(*refusal));
}

void ImportCommands::ImportTXT1Click()
{
    // Several files are chosen through this one call only, so the dialog stays single-choice for the others.
    OpenDialog1.filterIndex = textFilter;
    const QStringList files = dialogs_.openFiles(OpenDialog1);
    if (files.isEmpty())
        return;
    std::optional<std::string> refusal;
    stoppable([&] {
        LongWork work(topics_.window(), fromUtf8(msg::progressImporting(bareFileName(utf8(files.front())))),
                      LongWork::Count::Files);
        for (qsizetype i = 0; i < files.size() && !refusal; ++i) {
            reportProgress(&work, static_cast<std::size_t>(i), static_cast<std::size_t>(files.size()));
            const std::string where = utf8(files[i]);
            refusal = add(txtTopic(splitLines(readWholeFile(files[i]))), [&] { return where; });
        }
    });
    if (refusal)
        dialogs_.message(fromUtf8(*refusal));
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
    if (const auto refusal = add(ImportedTopic(imported), [&] { return where; })) {
        dialogs_.message(fromUtf8(*refusal));
        return false;
    }
    return true;
}

std::optional<std::string> ImportCommands::add(ImportedTopic&& imported, const std::function<std::string()>& where)
{
    // Asked without a place first: a place is named only for a topic refused.
    if (importRefusal(imported.topic, {}))
        return importRefusal(imported.topic, where());
    // Added complete, so the tree draws it once; the selection moves there without taking the focus.
    const QModelIndex added = model_.addAtEnd(nullptr, makeTopicNode(std::move(imported.topic)));
    select(model_.node(added));
    if (imported.missing)
        throw KavrinError(msg::listIndex(static_cast<long long>(*imported.missing)));
    return std::nullopt;
}

} // namespace kavrin
