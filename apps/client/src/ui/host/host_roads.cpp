#include "ui/host/host_roads.h"

#include <QTimer>

#include "core/errors.h"
#include "desk/desk_client.h"
#include "session/session_record.h"
#include "ui/host/consent_dialog.h"
#include "ui/host/dialog_wait.h"
#include "ui/host/picker_entry.h"
#include "ui/host/screen_picker_dialog.h"
#include "ui/host/sound_request_dialog.h"
#include "ui/host/source_control.h"
#include "update/update_glue.h"
#include "wire/user_message.h"

namespace corvane::ui {

namespace {

std::optional<QString> requestIdOf(const DeskClient& hub) {
    if (!hub.session()) {
        return std::nullopt;
    }
    const QString id = textOf(*hub.session(), "id");
    return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
}

QCoro::Task<> answerRequest(QPointer<DeskClient> hub, bool accept, QString id, ConsentChoice choice,
                            std::optional<QString> sourceId) {
    if (hub) {
        co_await hub->consent(accept, id, choice, sourceId);
    }
}

// Accepts the request; the service's refusal because this version must be updated first goes to
// the roads' notice with its way to the download instead of failing.
QCoro::Task<> acceptRequest(QPointer<DeskClient> hub, QPointer<HostRoads> roads, QString id,
                            ConsentChoice choice, std::optional<QString> sourceId) {
    if (!hub) {
        co_return;
    }
    std::optional<QString> mustUpdate;
    try {
        co_await hub->consent(true, id, choice, sourceId);
    } catch (const ApiError& error) {
        if (error.code != QLatin1String("UPDATE_REQUIRED") || error.cause != QLatin1String("min_version")) {
            throw;
        }
        mustUpdate = error.message;
    }
    if (mustUpdate && roads) {
        emit roads->updateRequired(*mustUpdate);
    }
}

QCoro::Task<> answerSound(QPointer<DeskClient> hub, bool allow, QString id) {
    if (hub) {
        co_await hub->answerSoundRequest(allow, id);
    }
}

QCoro::Task<QImage> thumbnailThrough(QPointer<HostRoads> roads, QString sourceId) {
    if (!roads) {
        co_return QImage();
    }
    co_return co_await roads->desktopThumbnail(sourceId);
}

// Takes the dialog's answer and lets the dialog go.
template <typename Dialog, typename Answer>
auto answerOf(const QPointer<Dialog>& dialog, Answer (Dialog::*read)() const) {
    Answer answer{};
    if (dialog) {
        answer = ((*dialog).*read)();
        dialog->deleteLater();
    }
    return answer;
}

}  // namespace

HostRoads::HostRoads(DeskClient& hub, QWidget* window, RunAction run, QObject* parent)
    : QObject(parent), hub_(hub), window_(window), hadWindow_(window != nullptr), run_(std::move(run)) {}

HostRoads::~HostRoads() {
    delete incomingDialog_.data();
}

bool HostRoads::ours(const QString& id) const {
    return mounted() && hub_.host() && hub_.pending() && requestIdOf(hub_) == id;
}

void HostRoads::changed() {
    const std::optional<QString> id = requestIdOf(hub_);
    if (incomingDialog_ && (!hub_.pending() || id != incomingId_)) {
        incomingDialog_->reject();
    }
    if (hub_.host() && hub_.pending() && !hub_.sessionUnattended() && id && id != incomingId_ &&
        !incomingShown_) {
        incomingId_ = id;
        incomingShown_ = true;
        QTimer::singleShot(0, this,
                           [this] { run_([self = QPointer<HostRoads>(this)] { return incomingOf(self); }); });
    }
    soundChanged();
}

void HostRoads::soundChanged() {
    const std::optional<HostSoundRequest> request = hub_.hostSoundRequest();
    const std::optional<QString> id = request ? std::optional<QString>(request->id) : std::nullopt;
    if (soundPromptShown_ && soundPromptDialog_ && id != soundPromptId_) {
        QPointer<QDialog> dialog = soundPromptDialog_;
        soundPromptDialog_ = nullptr;
        dialog->reject();
    }
    if (id && !soundPromptShown_ && id != soundPromptedId_) {
        soundPromptShown_ = true;
        QTimer::singleShot(
            0, this, [this] { run_([self = QPointer<HostRoads>(this)] { return soundPromptOf(self); }); });
    }
}

QCoro::Task<> HostRoads::soundPromptOf(QPointer<HostRoads> roads) {
    if (roads) {
        co_await roads->soundRequestPrompt();
    }
}

QCoro::Task<> HostRoads::soundRequestPrompt() {
    QPointer<HostRoads> self(this);
    const std::optional<HostSoundRequest> request = hub_.hostSoundRequest();
    if (!mounted() || !request) {
        soundPromptShown_ = false;
        co_return;
    }
    const QString id = request->id;
    soundPromptId_ = id;
    soundPromptedId_ = id;
    // Named first: a closure with class-type captures must not be made inside a co_await.
    std::function<void(QDialog*)> shown = [self](QDialog* dialog) {
        if (self) {
            self->soundPromptDialog_ = dialog;
        }
    };
    const QString name = request->name;
    const std::optional<bool> answer = co_await askSoundRequest(window_, hub_, name, shown);
    if (!self) {
        co_return;
    }
    soundPromptShown_ = false;
    soundPromptDialog_ = nullptr;
    soundPromptId_.reset();
    const std::optional<HostSoundRequest> now = hub_.hostSoundRequest();
    if (mounted() && now && now->id == id) {
        const bool allow = answer.value_or(false);
        run_([hub = QPointer<DeskClient>(&hub_), allow, id] { return answerSound(hub, allow, id); });
    }
    if (mounted()) {
        // A request that came while this one was asked about gets its own prompt.
        QTimer::singleShot(0, this, &HostRoads::wantChanged);
    }
}

QCoro::Task<QImage> HostRoads::desktopThumbnail(QString sourceId) {
    try {
        co_return co_await sources_.thumbnail(sourceId);
    } catch (...) {
        co_return QImage();
    }
}

void HostRoads::openUpdate() {
    run_([hub = QPointer<DeskClient>(&hub_)]() -> QCoro::Task<> {
        if (hub) {
            hub->updates().openUpdate();
        }
        co_return;
    });
}

void HostRoads::refuse(const QString& id) {
    run_([hub = QPointer<DeskClient>(&hub_), id] {
        return answerRequest(hub, false, id, ConsentChoice(), std::nullopt);
    });
}

void HostRoads::finish() {
    incomingDialog_ = nullptr;
    incomingShown_ = false;
    if (mounted()) {
        QTimer::singleShot(0, this, &HostRoads::wantChanged);
    }
}

QCoro::Task<> HostRoads::incomingOf(QPointer<HostRoads> roads) {
    if (roads) {
        co_await roads->incoming();
    }
}

QCoro::Task<> HostRoads::incoming() {
    QPointer<HostRoads> self(this);
    const std::optional<QString> id = requestIdOf(hub_);
    if (!mounted() || !hub_.pending() || !id || id != incomingId_) {
        incomingShown_ = false;
        co_return;
    }
    incomingShown_ = true;
    std::exception_ptr failure;
    try {
        co_await incomingSteps(*id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        finish();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

QCoro::Task<> HostRoads::incomingSteps(QString id) {
    QPointer<HostRoads> self(this);
    const nlohmann::ordered_json request = *hub_.session();
    QPointer<ConsentDialog> consent = new ConsentDialog(hub_, request, window_);
    incomingDialog_ = consent.data();
    co_await openAndWait(consent);
    const std::optional<ConsentChoice> choice = answerOf(consent, &ConsentDialog::answer);
    if (!self) {
        co_return;
    }
    incomingDialog_ = nullptr;
    if (!ours(id)) {
        co_return;
    }
    if (!choice) {
        refuse(id);
        co_return;
    }
    bool control = choice->control;

    std::optional<PickerEntry> source;
    std::exception_ptr failure;
    try {
        const std::vector<rtc::CaptureSource> listed = co_await sources_.list();
        if (!self || !ours(id)) {
            co_return;
        }
        const QList<PickerEntry> entries = pickerEntries(listed);
        QPointer<ScreenPickerDialog> picker = new ScreenPickerDialog(
            entries, [self](QString sourceId) { return thumbnailThrough(self, sourceId); },
            kThumbnailInterval, window_);
        incomingDialog_ = picker.data();
        co_await openAndWait(picker);
        const std::optional<QString> chosen = answerOf(picker, &ScreenPickerDialog::chosen);
        if (!self) {
            co_return;
        }
        incomingDialog_ = nullptr;
        if (!ours(id)) {
            co_return;
        }
        if (!chosen) {
            refuse(id);
            co_return;
        }
        for (const PickerEntry& entry : entries) {
            if (entry.id == *chosen) {
                source = entry;
            }
        }
        if (!source) {
            co_return;
        }
        std::optional<QString> helperDisplay;
        if (source->screen && hub_.inputSupported()) {
            helperDisplay = co_await hub_.controlTargetFor(source->displayId);
            if (!self) {
                co_return;
            }
        }
        const SourceControl decided =
            sourceControl(source->screen, hub_.inputSupported(), screenCount(entries), helperDisplay);
        if (!ours(id)) {
            co_return;
        }
        hub_.setControlEligible(decided.controllable);
        if (viewOnlyNoticeNeeded(control, decided)) {
            control = false;
            emit showNotice(
                QStringLiteral("This selection supports view only. Control requires a full screen the "
                               "input helper can address."),
                kViewOnlyNoticeTime);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (!self) {
            co_return;
        }
        if (ours(id)) {
            try {
                co_await hub_.consent(false, id);
            } catch (...) {
            }
        }
        if (self && mounted()) {
            emit showNotice(userMessage(failure), kViewOnlyNoticeTime);
        }
        co_return;
    }

    ConsentChoice answer = *choice;
    answer.control = control;
    run_([hub = QPointer<DeskClient>(&hub_), self, id, answer, sourceId = source->id] {
        return acceptRequest(hub, self, id, answer, sourceId);
    });
}

}  // namespace corvane::ui
