// Linked into the tests of a sanitizer build: allocations that the system's
// font configuration (set up by Qt's font database) keeps for the life of
// the process are not leaks of ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\n";
}
