// Linked into the tests of a sanitizer build: allocations that the system's
// font configuration (set up by Qt's font database) keeps for the life of
// the process are not leaks of ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\n";
}

// The sanitizer runtime of Debian 12's compiler misreads glibc 2.36's dynamic
// thread-local blocks (it takes a header of an older glibc for them) and its
// leak check then dies scanning a bogus range ("Tracer caught signal 11")
// after a test that loaded a plugin with thread-local data. Without that
// bookkeeping the dynamic blocks are simply not scanned as roots: a leak can
// only be reported more eagerly, never hidden.
extern "C" const char* __asan_default_options() {
  return "intercept_tls_get_addr=0";
}
