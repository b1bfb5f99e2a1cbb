// Start-up settings of the sanitizer build (CORVANE_SANITIZE). They are compiled into every program,
// so tests, the application and the service run with them however they are started; ASAN_OPTIONS
// and LSAN_OPTIONS still override them.
extern "C" {

// Freed memory is overwritten at once. Qt, GLib and GStreamer are not instrumented: one of them
// that reads an object after it was freed then fails right there instead of carrying on with
// stale contents that the sanitizer keeps intact for a while.
// Allocation stacks are unwound in full: GLib and GStreamer keep no frame pointers, and a stack cut
// short at them can neither name the code that allocated nor be matched by the suppressions below.
__attribute__((visibility("default"), used)) const char* __asan_default_options() {
    return "max_free_fill_size=4096:fast_unwind_on_malloc=0";
}

// Leaks of third-party libraries, not ours to mend, each with its reason.
__attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return
        // GLib grows its table of quarks by leaving the previous block behind, on purpose, so that
        // lookups need no lock; the first block is made while the library loads.
        "leak:_dl_init\n"
        // OpenSSL's per-thread state (error queue, random generator) made on the streaming threads
        // of GStreamer's DTLS element, which neither library releases before the process exits.
        "leak:libgstdtls.so\n"
        // Fontconfig keeps a pattern's element arrays as offsets from the pattern, not as pointers,
        // so the arrays of the patterns Qt's font caches hold (its fallback matches, its loaded
        // configuration) look unreferenced although they are in use until the process exits.
        "leak:libfontconfig.so\n"
        // A key event made without a GUI application (the key translation tests) registers Qt's
        // primary keyboard device, which only the application's end deletes.
        "leak:QInputDevice::primaryKeyboard\n";
}
}
