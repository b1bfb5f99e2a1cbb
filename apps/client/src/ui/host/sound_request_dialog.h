#pragma once
// The host's question when the controller asks to hear this computer's sound. While remote control
// is live the question runs with remote input paused, so only someone here can answer it.
#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

// True for Allow, false for Deny or Escape, none when the dialog was closed from outside (the
// session changed, or the request was withdrawn). shown gets the dialog once it is built, so that
// the caller can close it.
QCoro::Task<std::optional<bool>> askSoundRequest(QWidget* parent, DeskClient& client, QString name,
                                                 std::function<void(QDialog*)> shown);

}  // namespace corvane::ui
