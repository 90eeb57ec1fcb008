#pragma once
// The contents window: a topic file in a read-only tree on the left, the contents file in a memo on the
// right; each pick of a topic writes its contents line at the memo's caret.
#include "platform/command_runner.h"
#include "platform/dialogs.h"
#include "platform/menu_rows.h"
#include "topics/topic_tree.h"

#include <QMainWindow>
#include <QString>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSpinBox;
class QSplitter;
class QStatusBar;
class QToolBar;

namespace kavrin {

class BodyEditor;
class HelpViewer;
class TopicModel;
class TopicView;

class THelpContentF : public QMainWindow {
    Q_OBJECT
public:
    THelpContentF(Dialogs& dialogs, HelpViewer& help, QString programFolder, QWidget* parent = nullptr);
    ~THelpContentF() override;

    QToolBar* ToolBar1 = nullptr;
    QSpinBox* Level = nullptr;
    TopicView* CTopics = nullptr;
    QSplitter* Splitter1 = nullptr;
    QPlainTextEdit* Contents = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    FileDialog OpenDialog1;
    FileDialog SaveDialog1;

    // The menus as data, built in this order.
    using MenuRow = MenuRowOf<void (THelpContentF::*)()>;
    static const std::vector<MenuRow>& menuRows();
    QAction* action(const QString& name) const;
    // The text of a status panel, 0 or 1.
    QString panelText(int panel) const;
    TopicTree& tree() { return tree_; }
    TopicModel& model() { return *model_; }
    const QString& sourceFileName() const { return sourceFileName_; }
    const QString& contentsFileName() const { return contentsFileName_; }
    // Whether the contents text changed since it was last opened, saved, made new or closed.
    bool unsaved() const;
    // Asks "Save changes to NAME?" over a changed text; true when the work may go on.
    bool saveChangesFirst();

    void FormCreate();
    void Open1Click();
    void CTopicsClick();
    void All1Click();
    void New1Click();
    void Open2Click();
    void Save2Click();
    void SaveAs2Click();
    void Close1Click();
    void Contents2Click();

private:
    void buildLayout();
    void buildCommands();
    int level() const;
    void replaceContents(const std::string& bytes);
    // False when the text was refused and nothing written.
    bool writeContents(const QString& file);
    // False, after telling the author, when the memo holds characters the code page cannot.
    bool contentsFit(std::string& bytes);
    void setPanel(int panel, const QString& fileName);

    std::unique_ptr<Dialogs> ownDialogs_; // shown over this window
    Dialogs& dialogs_;
    HelpViewer& help_;
    const QString programFolder_;
    CommandRunner runner_;
    TopicTree tree_;
    TopicModel* model_ = nullptr;
    std::unique_ptr<BodyEditor> memo_;
    QLabel* panels_[2] = {nullptr, nullptr};
    QString sourceFileName_;
    QString contentsFileName_;
    MenuBuilder menus_;
};

} // namespace kavrin
