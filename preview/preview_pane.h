#pragma once
// The preview pane beside the body editor: the topic's band that does not scroll, the page below it, what the
// reader could not read under that, and a small frame for popups. It shows what it is handed and asks its
// owner for the rest (another topic, where pictures are, what a jump does).
#include "preview/preview_document.h"

#include <QFrame>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

class QPlainTextEdit;
class QTextBrowser;

namespace kavrin {

class PreviewPane : public QWidget {
    Q_OBJECT
public:
    struct Sources {
        std::function<PreviewTopic()> current;                                  // the topic being edited
        std::function<std::optional<PreviewTopic>(const std::string&)> topic; // by its ID
        std::function<void(const std::string&)> jump;                          // selects the topic of that ID
        std::function<QStringList()> pictureFolders;
        std::function<const HeaderTables&()> header;
    };

    explicit PreviewPane(QWidget* parent = nullptr);
    void setSources(Sources sources) { sources_ = std::move(sources); }

    // Shows the current topic now.
    void refresh();
    // Shows it once the author pauses: a change within the pause starts it again.
    void refreshSoon();
    static constexpr int pauseMs = 60;

    QTextBrowser* band() const { return band_; }
    QTextBrowser* page() const { return page_; }
    QPlainTextEdit* findings() const { return findings_; }
    QFrame* popupFrame() const { return popup_; }
    QTextBrowser* popupText() const { return popupText_; }
    const PreviewPage& shown() const { return shown_; }

    // What a click on that anchor of the page (or of the popup frame) does.
    void follow(const QString& anchor, bool inPopup);

private:
    void fitBand();
    void showPopup(const PreviewTopic& topic);

    Sources sources_;
    QTimer pause_;
    QTextBrowser* band_ = nullptr;
    QFrame* bandLine_ = nullptr;
    QTextBrowser* page_ = nullptr;
    QPlainTextEdit* findings_ = nullptr;
    QFrame* popup_ = nullptr;
    QTextBrowser* popupText_ = nullptr;
    PreviewPage shown_;
    PreviewPage popupShown_;
};

} // namespace kavrin
