#pragma once
// The dialog that saves a desk in the address book or edits a saved one: a name and a desk ID,
// checked here (this desk's own ID, an ID another entry holds) before it saves by itself through
// the action it is given; a refused save stays in the dialog.
#include <QCoroTask>
#include <QDialog>
#include <functional>
#include <nlohmann/json.hpp>

class QLabel;
class QLineEdit;
class QPushButton;

namespace corvane::ui {

class SaveDeskDialog : public QDialog {
    Q_OBJECT
public:
    using OnSave = std::function<QCoro::Task<>(QString deskId, QString name)>;
    // entryId: the edited entry's id, empty for a new desk.
    SaveDeskDialog(OnSave onSave, const QString& entryId, const QString& initialName,
                   const QString& initialDeskId, const QString& ownId, nlohmann::ordered_json savedDesks,
                   QWidget* parent = nullptr);

    void submit();

private:
    void render();

    OnSave onSave_;
    QString entryId_;
    QString ownId_;
    nlohmann::ordered_json savedDesks_;
    std::optional<QString> nameError_;
    std::optional<QString> idError_;
    std::optional<QString> failure_;
    bool saving_ = false;
    QLineEdit* name_;
    QLabel* nameErrorLabel_;
    QLineEdit* deskId_;
    QLabel* message_;
    QPushButton* cancel_;
    QPushButton* save_;
};

}  // namespace corvane::ui
