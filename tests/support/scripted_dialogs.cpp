#include "support/scripted_dialogs.h"

#include "platform/messages.h"

namespace kavrin::test {

QStringList ScriptedDialogs::nextFiles(const QString& kind, FileDialog& dialog)
{
    asked.push_back({kind, dialog.title, {}, dialog});
    if (files_.empty()) {
        ++unanswered;
        return {};
    }
    QStringList files = files_.front();
    files_.pop_front();
    if (!files.isEmpty() && pickedFilter_ > 0)
        dialog.filterIndex = pickedFilter_;
    pickedFilter_ = 0;
    return files;
}

QString ScriptedDialogs::openFile(FileDialog& dialog)
{
    const QStringList files = nextFiles("open", dialog);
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

void ScriptedDialogs::message(const QString& text) { asked.push_back({"message", msg::appTitle, text, {}}); }

void ScriptedDialogs::errorMessage(const QString& text) { asked.push_back({"errorMessage", "Error", text, {}}); }

void ScriptedDialogs::errorBox(const QString& text) { asked.push_back({"errorBox", msg::appTitle, text, {}}); }

Answer ScriptedDialogs::confirm(const QString& text)
{
    asked.push_back({"confirm", "Confirm", text, {}});
    if (answers_.empty()) {
        ++unanswered;
        return Answer::Closed;
    }
    const Answer a = answers_.front();
    answers_.pop_front();
    return a;
}

std::optional<QString> ScriptedDialogs::input(const QString& caption, const QString& prompt, const QString& value)
{
    asked.push_back({"input", caption, prompt, {}, value});
    if (inputs_.empty()) {
        ++unanswered;
        return std::nullopt;
    }
    const auto [answered, text] = inputs_.front();
    inputs_.pop_front();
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
