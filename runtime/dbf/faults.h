#pragma once
// Test support inside the engine: a way to make the writes of one table
// operation fail as a full disk would, or to end the process in the middle
// of one (a crash), so that the error paths of the windows and the engine's
// own all-or-nothing writes can be tested without a real full disk (tests
// run as root, so permissions cannot stand in). The program never sets an
// injector; runtime/testsupport offers the scoped helpers tests use.
#include <QString>

#include <cstdint>
#include <functional>

namespace rt::dbf {

enum class TableOperation { Append, Commit, Delete, Pack, Index };  // Index: createIndex() and reindex()

struct InjectedFault {
  enum class Kind { None, DiskFull, Crash };
  Kind kind = Kind::None;
  // Writes of the operation that still succeed before the fault strikes.
  int afterWrites = 0;
};

// Asked at the start of every append, commit, delete/recall, pack and index build with
// the table's DBF path. A DiskFull fault makes one write fail with the full
// disk's error (later writes, the engine's undo, go through); a Crash fault
// ends the process with kCrashExitCode before that write.
using FaultInjector = std::function<InjectedFault(const QString& dbfPath, TableOperation operation)>;
void setFaultInjector(FaultInjector injector);
inline constexpr int kCrashExitCode = 86;

// A small disk: asked before every write that makes a table file (DBF,
// FPT, CDX or a temporary one of theirs) longer, with the bytes it adds;
// false makes that write fail as on a full disk (ENOSPC).
using SpaceCheck = std::function<bool(std::int64_t growth)>;
void setSpaceCheck(SpaceCheck check);

namespace faults {

// The engine's side: one operation, asked once (an operation inside
// another, a commit inside a delete, is part of the outer one).
class OperationScope {
 public:
  OperationScope(const QString& dbfPath, TableOperation operation);
  ~OperationScope();
  OperationScope(const OperationScope&) = delete;
  OperationScope& operator=(const OperationScope&) = delete;

 private:
  bool outer_ = false;
};

// Called before every write of the table files (and before each rename of
// a pack's swap); true when this write must fail (errno is ENOSPC then).
bool failWrite();
// Called before a write that may make the file behind `fd` reach `end`
// bytes; true when the small disk has no room for it (errno is ENOSPC then).
bool noSpace(int fd, std::int64_t end);

}  // namespace faults
}  // namespace rt::dbf
