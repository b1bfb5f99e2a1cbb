#pragma once
// The public half of the key that signs Corvane's releases: an Ed25519 key of 32 bytes as 44
// characters of standard base64. The app checks every release description with it before it
// downloads anything, and the Debian package's update program, which runs as root, checks the
// description again with the same key before it installs. It is built in: no argument, setting
// or environment variable chooses another. A test build may define another key.
#ifndef CORVANE_RELEASE_PUBLIC_KEY
#define CORVANE_RELEASE_PUBLIC_KEY "f9pjfkaWVrtUGnwC8mCOZh3GfbUn+1nOzNkJHljjNaQ="
#endif
