#pragma once
// The main window's imports: one topic per line of a CSV file, one per chosen text file, each added at the
// end of the topic list as a complete topic and selected there.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kavrin {

class Dialogs;
struct FileDialog;
struct ImportedTopic;
struct Node;
class TopicCommands;
class TopicModel;

class ImportCommands {
public:
    // `openDialog` is the window's shared open dialog; `topics` selects the added topics.
    ImportCommands(TopicModel& model, TopicCommands& topics, Dialogs& dialogs, FileDialog& openDialog)
        : model_(model), topics_(topics), dialogs_(dialogs), OpenDialog1(openDialog)
    {
    }

    void ImportCSV1Click();
    void ImportTXT1Click();

    // Each adds one topic, or refuses it with a message naming `where` it came from and returns false.
    // A field or line list too short for a whole topic adds what it has and ends in the list-index error.
    bool AddCSVTopic(const std::vector<std::string>& fields, const std::string& where);
    bool AddTXTTopic(const std::vector<std::string>& lines, const std::string& where);

private:
    class OneSelection;
    bool addTopic(const ImportedTopic& imported, const std::string& where);
    // Adds the topic, or says why it was refused, naming where() it came from.
    std::optional<std::string> add(ImportedTopic&& imported, const std::function<std::string()>& where);
    // Runs a whole import; one the author stops leaves the tree and the selection as they were.
    void stoppable(const std::function<void()>& import);
    void select(const Node* node);

    TopicModel& model_;
    TopicCommands& topics_;
    Dialogs& dialogs_;
    FileDialog& OpenDialog1;
    // While a whole import runs, the topic to select once it ends, however it ends.
    bool deferSelection_ = false;
    const Node* toSelect_ = nullptr;
};

} // namespace kavrin
