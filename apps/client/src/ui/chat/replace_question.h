#pragma once
// The window's question before a received file replaces a file of the same name: the file saver
// of every client (the hub and each tab) asks it when the place chosen for a kept file is taken.
// "Keep both" saves the new file under a numbered name; only "Replace" replaces.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include <QCoroTask>

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

// True only when the person pressed "Replace"; false at once once the window is gone.
QCoro::Task<bool> askToReplace(QPointer<QWidget> window, QString path);

// The question as a file saver takes it, asked over window.
std::function<QCoro::Task<bool>(QString)> replaceQuestion(QWidget& window);

// Gives the hub the question at once, and each tab's client as soon as the hub has it.
class ReplaceQuestions : public QObject {
    Q_OBJECT
public:
    ReplaceQuestions(DeskClient& hub, QWidget& window, QObject* parent = nullptr);

private:
    void clientsChanged();

    DeskClient& hub_;
    QWidget& window_;
    QList<QPointer<DeskClient>> asked_;  // the tabs that have it
};

}  // namespace corvane::ui
