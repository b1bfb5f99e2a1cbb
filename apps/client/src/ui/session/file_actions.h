#pragma once
// The file buttons of the chat panel: answering an offer, cancelling a running transfer, saving or
// discarding a kept file.
#include <QWidget>

class QPushButton;

namespace corvane::ui {

struct FileBlockView;

class FileActions : public QWidget {
    Q_OBJECT
public:
    explicit FileActions(QWidget* parent = nullptr);
    // Rebuilds the buttons for what the block shows.
    void show(const FileBlockView& view);

signals:
    void answered(bool accept);
    void acceptAll();
    void cancelled();
    void saveAgain();
    void discarded();

private:
    QPushButton* addButton(const QString& key, const QString& text);
};

}  // namespace corvane::ui
