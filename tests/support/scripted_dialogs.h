#pragma once
// Dialogs answered from a script; every question asked is kept for the test to read back.
#include "platform/dialogs.h"
#include "platform/help_viewer.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

namespace kavrin::test {

struct Question {
    QString kind; // "open", "openMany", "save", "openPicture", "message", "errorMessage", "errorBox",
                  // "confirm", "yesNoCancel", "input"
    QString title;
    QString text;
    FileDialog dialog; // as the window preset it, for the file dialogs
    QString value = {}; // the text an input box starts with
    QString window = {}; // the objectName of the window it was asked over; empty: none named
};

class ScriptedDialogs : public Dialogs {
public:
    // Answers, taken in order by the questions that need one.
    void answerFile(const QString& file) { files_.push_back({file}); }
    void answerFiles(const QStringList& files) { files_.push_back(files); }
    void cancelFile() { files_.push_back({}); }
    void answer(Answer a) { answers_.push_back(a); }
    void answerInput(const QString& text) { inputs_.push_back({true, text}); }
    void cancelInput() { inputs_.push_back({false, {}}); }
    // The filter entry the author picks in the next file dialog.
    void pickFilter(int index) { pickedFilter_ = index; }

    std::vector<Question> asked;
    int unanswered = 0; // questions that found no answer in the script

    QString openFile(FileDialog& dialog) override;
    QStringList openFiles(FileDialog& dialog) override;
    QString saveFile(FileDialog& dialog) override;
    QString openPicture(FileDialog& dialog) override;
    void message(const QString& text) override;
    void errorMessage(const QString& text) override;
    void errorBox(const QString& text) override;
    Answer confirm(const QString& text) override;
    // Unanswered, it is cancelled.
    Answer yesNoCancel(const QString& text) override;
    std::optional<QString> input(const QString& caption, const QString& prompt, const QString& value) override;
    // Answers from this same script; each question it asks names `window`.
    std::unique_ptr<Dialogs> over(QWidget& window) override;

    // Texts of the questions of one kind, in order.
    QStringList texts(const QString& kind) const;

private:
    friend class WindowDialogs;
    Question& ask(Question question);
    // The next scripted Yes or No, or `unanswered` when the script has none.
    Answer nextAnswer(Answer unanswered);
    QString window_; // the window the question being asked is shown over
    QStringList nextFiles(const QString& kind, FileDialog& dialog);
    std::deque<QStringList> files_;
    std::deque<Answer> answers_;
    std::deque<std::pair<bool, QString>> inputs_; // answered?, text
    int pickedFilter_ = 0;
};

class RecordingHelpViewer : public HelpViewer {
public:
    bool showContents(const QString& helpFile) override
    {
        requests << "contents " + helpFile;
        return true;
    }
    void jumpId(const QString& helpFile, const QString& topicId) override
    {
        requests << "jump " + helpFile + " " + topicId;
    }
    QStringList requests;
};

} // namespace kavrin::test
