/*
 * Simulates write failures for table operations. The outermost OperationScope asks the injector
 * and keeps its answer per thread, where failWrite() counts it down; noSpace() works independently
 * of scopes, from file growth.
 */
#include "runtime/dbf/faults.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace rt::dbf {
namespace {

FaultInjector& injector() {
  static FaultInjector i;
  return i;
}

struct Active {
  int depth = 0;
  InjectedFault fault;
};
thread_local Active active;

}  // namespace

void setFaultInjector(FaultInjector i) { injector() = std::move(i); }

namespace {
SpaceCheck& spaceCheck() {
  static SpaceCheck c;
  return c;
}
}  // namespace

void setSpaceCheck(SpaceCheck c) { spaceCheck() = std::move(c); }

namespace faults {

OperationScope::OperationScope(const QString& dbfPath, TableOperation operation) {
  outer_ = active.depth++ == 0;
  // Nested scopes keep the outer fault and its remaining count.
  if (outer_) active.fault = injector() ? injector()(dbfPath, operation) : InjectedFault{};
}

OperationScope::~OperationScope() {
  if (--active.depth == 0) active.fault = InjectedFault{};
}

bool failWrite() {
  InjectedFault& f = active.fault;
  if (f.kind == InjectedFault::Kind::None) return false;
  // With afterWrites 2, two calls pass and the third strikes.
  if (f.afterWrites-- > 0) return false;
  // _exit skips destructors and stdio flushing, so buffered data is lost as in a crash.
  if (f.kind == InjectedFault::Kind::Crash) ::_exit(kCrashExitCode);
  f.kind = InjectedFault::Kind::None;  // strikes once: the undo writes go through
  errno = ENOSPC;
  return true;
}

bool noSpace(int fd, std::int64_t end) {
  if (!spaceCheck()) return false;
  struct stat st {};
  // Size 100 and end 160 ask for 60 bytes; a failed fstat counts as room.
  if (::fstat(fd, &st) != 0 || end <= st.st_size || spaceCheck()(end - st.st_size)) return false;
  errno = ENOSPC;
  return true;
}

}  // namespace faults
}  // namespace rt::dbf
