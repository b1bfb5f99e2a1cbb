#pragma once
// What the process that starts the update program leaves to it and the program, running as root,
// must not take over: descriptors open beyond the standard three, the file-creation mask, the
// working folder, signals ignored or blocked, and a limit on the size of files. The package
// manager's tools inherit all of them.
namespace corvane::install_update {

// Closes every descriptor from 3 on, sets the mask to 022, the working folder to /, every signal's
// handling to its default and unblocked, and lifts the file size limit.
void takeOwnProcessState();

}  // namespace corvane::install_update
