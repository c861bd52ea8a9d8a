// Fontconfig keeps its font configuration in process-wide caches that it never frees; the text-size
// helper measures through it, so LeakSanitizer would report those caches at exit.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
