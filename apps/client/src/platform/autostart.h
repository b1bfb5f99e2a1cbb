#pragma once
// Start at log-in: an XDG autostart entry in the user's autostart folder that starts this program
// minimised. Every operation reads the folder again; the entry keeps no state in the application.
#include <QString>
#include <memory>

#include "platform/autostart_entry.h"

namespace corvane {

class Autostart {
public:
    virtual ~Autostart() = default;
    // Writes the entry (also over a stale or switched-off one). A program path that cannot be
    // written safely throws ArgumentError "The application path cannot be used at login"; a
    // failed write throws StateError.
    virtual void enable() = 0;
    // Removes the entry when there is one; a failed removal throws StateError.
    virtual void disable() = 0;
    virtual AutostartState state() const = 0;

    // For the running program, in $XDG_CONFIG_HOME/autostart.
    static std::unique_ptr<Autostart> forPlatform();
};

class XdgAutostart : public Autostart {
public:
    XdgAutostart(QString program, QString folder);
    void enable() override;
    void disable() override;
    AutostartState state() const override;
    QString entryPath() const;

private:
    QString program_;
    QString folder_;
};

}  // namespace corvane
