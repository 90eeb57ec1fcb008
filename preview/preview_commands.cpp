/*
 * Keeps the splitter, the preview pane, the menu item's check mark and the settings file in step.
 * load() reads the kept state and applies it; after that a click shows or hides the pane, and the
 * settings are written only when a value differs from the one last kept. A width can be read or
 * given only while the pane is shown, which fixes the order of the calls below.
 */
#include "preview/preview_commands.h"

#include "platform/command_runner.h"
#include "platform/design_size.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "platform/own_settings.h"
#include "preview/preview_pane.h"

#include <QAction>
#include <QFile>
#include <QSplitter>

#include <algorithm>

namespace kavrin {

namespace {
const char* const windowSection = "Window";
const char* const widthKey = "PreviewWidth";
const char* const shownKey = "Preview";
const char* const foldersSection = "PictureFolders";
constexpr int designWidth = 240;
} // namespace

PreviewCommands::PreviewCommands(QSplitter& splitter, PreviewPane& pane, QAction& action, const OwnSettings& settings,
                                 Dialogs& dialogs, const CommandRunner& runner, QString headingFile)
    : splitter_(splitter), pane_(pane), action_(action), settings_(settings), dialogs_(dialogs), runner_(runner),
      headingFile_(std::move(headingFile))
{
    action_.setCheckable(true);
    pane_.hide();
}

void PreviewCommands::load()
{
    pictureFolders_ = settings_.list(foldersSection, mostPictureFolders);
    // 0 stands for no kept width; giveWidth() then falls back to the design width.
    keptWidth_ = std::max(0, settings_.number(windowSection, widthKey, 0));
    keptShown_ = settings_.number(windowSection, shownKey, 0) != 0 ? 1 : 0;
    setShown(keptShown_ == 1);
    giveWidth();
}

const HeaderTables& PreviewCommands::header()
{
    // Read once: a missing or unreadable heading gives the toolbar's fonts and colours.
    if (!header_) {
        QFile file(headingFile_);
        QByteArray bytes;
        if (file.open(QIODevice::ReadOnly))
            bytes = file.read(1 << 20);
        header_.emplace(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    }
    return *header_;
}

// Asks whether the pane would show within its parent, so the answer holds even before the window
// itself is on screen.
bool PreviewCommands::shown() const { return pane_.isVisibleTo(pane_.parentWidget()); }

void PreviewCommands::setShown(bool shown)
{
    pane_.setVisible(shown);
    action_.setChecked(shown);
    if (shown)
        pane_.refresh();
}

void PreviewCommands::Preview1Click()
{
    const bool show = !shown();
    // Before hiding, as keepLayout() does nothing once the pane is hidden.
    if (!show)
        keepLayout();
    setShown(show);
    if (show)
        giveWidth();
    if (keptShown_ != int(show)) {
        runner_.run([&] { settings_.setNumber(windowSection, shownKey, show ? 1 : 0); });
        keptShown_ = show;
    }
}

void PreviewCommands::giveWidth()
{
    if (!shown())
        return;
    const QList<int> sizes = splitter_.sizes();
    // The sizes can add up to less than the splitter before its first layout, so the larger figure
    // counts.
    const int total = std::max(sizes.value(0) + sizes.value(1), splitter_.width());
    // With px() taken as one to one, a kept width of 400 in a splitter of 300 becomes 220 and
    // leaves the editor 80; at a total of 80 or less the sizes stay as they are.
    const int width = std::min(keptWidth_ > 0 ? keptWidth_ : px(designWidth), std::max(0, total - px(80)));
    if (width > 0)
        splitter_.setSizes({total - width, width});
}

void PreviewCommands::keepLayout()
{
    if (!shown())
        return;
    const int width = splitter_.sizes().value(1);
    // A pane dragged shut has width 0; the last useful width is kept instead.
    if (width <= 0 || width == keptWidth_)
        return;
    runner_.run([&] { settings_.setNumber(windowSection, widthKey, width); });
    keptWidth_ = width;
}

void PreviewCommands::PictureFolders1Click()
{
    const std::optional<QString> answer =
        dialogs_.input(msg::pictureFoldersCaption, msg::pictureFoldersPrompt, pictureFolders_.join(';'));
    if (!answer)
        return;
    QStringList folders;
    QString text = *answer;
    text.replace('\r', ';').replace('\n', ';'); // the settings file keeps one entry a line
    // "a; b ;;a" gives "a" and "b": blanks and repeats go, the first place in the order stays.
    for (const QString& folder : text.split(';'))
        if (const QString trimmed = folder.trimmed(); !trimmed.isEmpty() && !folders.contains(trimmed))
            folders << trimmed;
    folders = folders.mid(0, mostPictureFolders);
    settings_.setList(foldersSection, folders, mostPictureFolders);
    pictureFolders_ = folders;
    if (shown())
        pane_.refresh();
}

} // namespace kavrin
