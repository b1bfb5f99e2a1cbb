#pragma once
// The session's controls at the bottom of the window. For the host only its role chip and "Chat &
// files"; for the controller also keyboard, keys, minimising the host's app, clipboard, sound,
// actual size, full screen and screenshot, and under them a status line with the picture-quality
// menu. Which controls stand and which are enabled follows toolbarView.
#include <QList>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "ui/elements/line_icons.h"
#include "ui/run_action.h"
#include "ui/session/toolbar_port.h"

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QMenu;
class QVBoxLayout;
class QPushButton;
class QToolButton;

namespace corvane::ui {

class ElidedLabel;
class FlowRow;
class WindowMenu;

class SessionToolbar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNoticeMs = 6000;

    SessionToolbar(DeskClient& client, RunAction run, QWidget* parent = nullptr);
    // Follows nothing by itself: the owner calls refresh().
    SessionToolbar(ToolbarPort port, RunAction run, QWidget* parent = nullptr);

    // The shell switched tabs.
    void setClient(DeskClient& client);
    void refresh();

    // The toolbar notice: shown for 6 s in the status line, replaced by a newer one; tapping its
    // action link clears it first, then runs the action.
    void showNotice(const QString& text, const QString& actionLabel = {}, std::function<void()> action = {});
    void clearNotice();
    // The keyboard came back from the remote view: "Chat & files" takes it (the shell says so in its
    // notice).
    void takeKeyboard();

    void setActualSize(bool on);
    bool actualSize() const { return actualSize_; }
    void setSurfaceHasKeyboard(bool has);
    void setScreenshotsOffered(bool offered);
    QPushButton* chatButton() const { return chat_; }

signals:
    void actualSizeToggled(bool actualSize);
    // Actions of the shell's own: the chat panel, the keyboard dialog, full screen, the screenshot.
    void chatRequested();
    void keyboardRequested();
    void fullscreenRequested();
    void screenshotRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A button whose label gives way to its icon where the row has no room.
    struct Labelled {
        QAbstractButton* button = nullptr;
        LineIcon icon = LineIcon::Chat;
        QStringList widthTexts;  // it keeps the width of the widest
        QString label;
        QString tooltip;  // besides the label
    };
    // hintAside: the keyboard hint has no room in the status line; "Keyboard" tells it instead.
    QList<Labelled> labelled(const ToolbarView& view, bool hintAside) const;
    // Which labels stand and where the status line goes, for the toolbar's width now; true when
    // the keyboard hint is told by "Keyboard" for want of room.
    bool fitRow(const ToolbarView& view);
    // The room the status line with the quality menu needs for its text whole.
    int statusWholeWidth(const ToolbarView& view) const;
    static QString roleChipText(RoleChip role);
    // The chip's width with its text.
    int roleChipWidth(RoleChip role) const;
    // The chip with its text, or with its icon alone where the row has no room.
    void showRole(RoleChip role, bool labelled);
    void showLabel(const Labelled& b, bool labelled);
    void placeBadge();

    void build();
    void applyStyle();
    ToolbarFacts facts() const;
    void render(const ToolbarView& view);
    void renderStatus(const ToolbarView& view);
    void showStatusText(const ToolbarView& view, bool hintAside);
    // Runs one of the client's actions through run.
    void request(ToolbarAction action, const QString& mode = {});

    ToolbarPort port_;
    RunAction run_;
    QMetaObject::Connection clientLink_;
    bool actualSize_ = false;
    bool surfaceHasKeyboard_ = false;
    bool screenshotsOffered_ = true;
    QString roleText_;
    QString notice_;
    QString noticeActionLabel_;
    std::function<void()> noticeAction_;
    QTimer noticeTimer_;
    const void* styledWith_ = nullptr;

    QVBoxLayout* column_ = nullptr;
    QHBoxLayout* line_ = nullptr;
    QWidget* row_ = nullptr;
    FlowRow* buttons_ = nullptr;
    QLabel* role_ = nullptr;
    QPushButton* chat_ = nullptr;
    QLabel* chatBadge_ = nullptr;
    QPushButton* keyboard_ = nullptr;
    QPushButton* releaseKeys_ = nullptr;
    QToolButton* minimizeHost_ = nullptr;
    QToolButton* clipboard_ = nullptr;
    WindowMenu* clipboardMenu_ = nullptr;
    QAction* sendClipboard_ = nullptr;
    QAction* getClipboard_ = nullptr;
    QPushButton* sound_ = nullptr;
    QPushButton* actualSizeButton_ = nullptr;
    QPushButton* fullscreen_ = nullptr;
    QPushButton* screenshot_ = nullptr;
    QWidget* statusRow_ = nullptr;
    ElidedLabel* status_ = nullptr;
    QPushButton* noticeLink_ = nullptr;
    QToolButton* quality_ = nullptr;
    WindowMenu* qualityMenu_ = nullptr;
};

}  // namespace corvane::ui
