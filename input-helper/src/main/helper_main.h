#pragma once
// The helper as a process: command line, start-up, main loop and orderly end.
namespace corvane::input {

// Returns the exit code: 0 after every orderly end, 2 for a bad command line, 1 when the shutdown
// signals cannot be taken over.
int helper_main(int argc, char** argv);

}  // namespace corvane::input
