#pragma once
// What account operations need from the rest of the service when they change a desk.
#include <string>

namespace corvane::service {

class AccountEvents {
public:
    virtual ~AccountEvents() = default;
    virtual bool deskOnline(const std::string& deviceId) const = 0;
    // The desk reported a wake-on-LAN target.
    virtual bool deskWakeable(const std::string& deviceId) const = 0;
    // The desk's account session ended: its signalling closes with "Signed out".
    virtual void deskSignedOut(const std::string& deviceId) = 0;
    // The desk is deleted with its account: its sessions end, its socket closes, its data goes.
    virtual void deskRemoved(const std::string& deviceId) = 0;
};

}  // namespace corvane::service
