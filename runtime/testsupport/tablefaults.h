#pragma once
// Faults of the table engine on demand, for tests of error paths (bookings,
// recompute, import, pack) without a real full disk: the next append,
// commit, delete (or recall) or pack on a named table fails as a full disk
// would, or the process ends in the middle of it (in a forked child that
// stands for a crash). One fault at a time; it lasts until it has struck
// once or its object goes.
//
//   rt::testsupport::ScopedDiskFull full("KAUF", rt::dbf::TableOperation::Append);
//   EXPECT_FALSE(kauf.APPEND());        // "Kein Platz auf dem Gerät" in STATUS
//   EXPECT_TRUE(full.struck());
#include "runtime/dbf/faults.h"

#include <QString>

namespace rt::testsupport {

class ScopedTableFault {
 public:
  // `table`: the base name of the table file ("KAUF", any letter case, or a
  // path). `afterWrites`: writes of the operation that still succeed first,
  // to strike deeper in (an index write, the second file of a pack).
  ScopedTableFault(const QString& table, rt::dbf::TableOperation operation, rt::dbf::InjectedFault::Kind kind,
                   int afterWrites = 0);
  ~ScopedTableFault();
  ScopedTableFault(const ScopedTableFault&) = delete;
  ScopedTableFault& operator=(const ScopedTableFault&) = delete;
  // The operation was reached (its fault is spent).
  bool struck() const;
};

struct ScopedDiskFull : ScopedTableFault {
  ScopedDiskFull(const QString& table, rt::dbf::TableOperation operation, int afterWrites = 0)
      : ScopedTableFault(table, operation, rt::dbf::InjectedFault::Kind::DiskFull, afterWrites) {}
};

// Ends the process with rt::dbf::kCrashExitCode at that write.
struct ScopedCrash : ScopedTableFault {
  ScopedCrash(const QString& table, rt::dbf::TableOperation operation, int afterWrites = 0)
      : ScopedTableFault(table, operation, rt::dbf::InjectedFault::Kind::Crash, afterWrites) {}
};

// A small disk: the files under `root` (with its subfolders) may hold
// `capacity` bytes together; a write of the table engine that would pass
// that fails as on a full disk. Other writers (the zip archiver) are not
// held back, but what they write counts.
class ScopedSmallDisk {
 public:
  ScopedSmallDisk(const QString& root, qint64 capacity);
  ~ScopedSmallDisk();
  ScopedSmallDisk(const ScopedSmallDisk&) = delete;
  ScopedSmallDisk& operator=(const ScopedSmallDisk&) = delete;
  // The bytes of the files under `root`.
  static qint64 used(const QString& root);
  // Writes refused so far.
  int refused() const { return refused_; }

 private:
  int refused_ = 0;
};

}  // namespace rt::testsupport
