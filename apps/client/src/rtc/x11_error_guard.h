#pragma once
// Xlib's default error handler ends the process. The screen reader (and our other Xlib calls) run
// into X errors in ordinary situations, such as a shared window that closes while it is captured;
// those must end the capture, not the application.
namespace corvane::rtc {

// Installs, once per process, an Xlib error handler that logs the error and carries on.
void guardAgainstX11Errors();

}  // namespace corvane::rtc
