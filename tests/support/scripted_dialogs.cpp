/*
 * Each question is recorded first and then answered from the front of a queue: one for files, one
 * for Yes or No answers, one for input texts. When its queue is empty, the question counts as
 * unanswered and gets a fallback that picks nothing. Dialogs made for a window keep no script of
 * their own; they set the shared window name, forward the call, and put the old name back.
 */
#include "support/scripted_dialogs.h"

#include "platform/messages.h"

#include <QWidget>

#include <utility>

namespace kavrin::test {

// Forwards to the script, marking each question with the window it is shown over.
class WindowDialogs : public Dialogs {
public:
    WindowDialogs(ScriptedDialogs& script, QWidget& window) : script_(script), window_(window) {}

    QString openFile(FileDialog& dialog) override { return over([&] { return script_.openFile(dialog); }); }
    QStringList openFiles(FileDialog& dialog) override { return over([&] { return script_.openFiles(dialog); }); }
    QString saveFile(FileDialog& dialog) override { return over([&] { return script_.saveFile(dialog); }); }
    QString openPicture(FileDialog& dialog) override
    {
        return over([&] { return script_.openPicture(dialog); });
    }
    void message(const QString& text) override { over([&] { script_.message(text); }); }
    void errorMessage(const QString& text) override { over([&] { script_.errorMessage(text); }); }
    void errorBox(const QString& text) override { over([&] { script_.errorBox(text); }); }
    Answer confirm(const QString& text) override { return over([&] { return script_.confirm(text); }); }
    Answer yesNoCancel(const QString& text) override { return over([&] { return script_.yesNoCancel(text); }); }
    std::optional<QString> input(const QString& caption, const QString& prompt, const QString& value) override
    {
        return over([&] { return script_.input(caption, prompt, value); });
    }
    // Goes straight to the script, so the new dialogs name only the new window, not this one as
    // well.
    std::unique_ptr<Dialogs> over(QWidget& window) override { return script_.over(window); }

private:
    template <class Ask>
    auto over(Ask&& ask) -> decltype(ask())
    {
        // The destructor restores the previous name after the answer has been returned, so a
        // question asked within another leaves the outer name intact.
        struct Restore {
            ScriptedDialogs& script;
            QString before;
            ~Restore() { script.window_ = before; }
        } restore{script_, std::exchange(script_.window_, window_.objectName())};
        return ask();
    }
    // Both are references, so the script and the window must outlive this object.
    ScriptedDialogs& script_;
    QWidget& window_;
};

std::unique_ptr<Dialogs> ScriptedDialogs::over(QWidget& window) { return std::make_unique<WindowDialogs>(*this, window); }

Question& ScriptedDialogs::ask(Question question)
{
    question.window = window_;
    asked.push_back(std::move(question));
    // Points into the vector, so it holds only until the next question is recorded.
    return asked.back();
}

QStringList ScriptedDialogs::nextFiles(const QString& kind, FileDialog& dialog)
{
    // The dialog is copied here, before a picked filter changes it, so the record keeps the preset
    // filter.
    ask({kind, dialog.title, {}, dialog});
    if (files_.empty()) {
        // A scripted cancel is an empty list in the queue and does not get here, so it is not
        // counted.
        ++unanswered;
        return {};
    }
    QStringList files = files_.front();
    files_.pop_front();
    if (!files.isEmpty() && pickedFilter_ > 0)
        dialog.filterIndex = pickedFilter_;
    // A pick lasts for one answered dialog, even a cancelled one; an unanswered dialog returned
    // earlier and leaves it waiting.
    pickedFilter_ = 0;
    return files;
}

QString ScriptedDialogs::openFile(FileDialog& dialog)
{
    const QStringList files = nextFiles("open", dialog);
    // The whole list is used up even though only its first file is returned.
    return files.isEmpty() ? QString() : files.first();
}

QString ScriptedDialogs::openPicture(FileDialog& dialog)
{
    const QStringList files = nextFiles("openPicture", dialog);
    return files.isEmpty() ? QString() : files.first();
}

QStringList ScriptedDialogs::openFiles(FileDialog& dialog) { return nextFiles("openMany", dialog); }

QString ScriptedDialogs::saveFile(FileDialog& dialog)
{
    const QStringList files = nextFiles("save", dialog);
    return files.isEmpty() ? QString() : files.first();
}

void ScriptedDialogs::message(const QString& text) { ask({"message", msg::appTitle, text, {}}); }

void ScriptedDialogs::errorMessage(const QString& text) { ask({"errorMessage", "Error", text, {}}); }

void ScriptedDialogs::errorBox(const QString& text) { ask({"errorBox", msg::appTitle, text, {}}); }

Answer ScriptedDialogs::nextAnswer(Answer unanswered)
{
    if (answers_.empty()) {
        // The parameter hides the counter of the same name, hence this->.
        ++this->unanswered;
        return unanswered;
    }
    const Answer a = answers_.front();
    answers_.pop_front();
    return a;
}

Answer ScriptedDialogs::yesNoCancel(const QString& text)
{
    ask({"yesNoCancel", msg::appTitle, text, {}});
    return nextAnswer(Answer::Cancel);
}

Answer ScriptedDialogs::confirm(const QString& text)
{
    ask({"confirm", "Confirm", text, {}});
    return nextAnswer(Answer::Closed);
}

std::optional<QString> ScriptedDialogs::input(const QString& caption, const QString& prompt, const QString& value)
{
    ask({"input", caption, prompt, {}, value});
    if (inputs_.empty()) {
        ++unanswered;
        return std::nullopt;
    }
    const auto [answered, text] = inputs_.front();
    inputs_.pop_front();
    // A scripted cancel gives the same result as an empty queue, but without raising the count.
    if (!answered)
        return std::nullopt;
    return text;
}

QStringList ScriptedDialogs::texts(const QString& kind) const
{
    QStringList out;
    for (const Question& q : asked)
        if (q.kind == kind)
            out << q.text;
    return out;
}

} // namespace kavrin::test
