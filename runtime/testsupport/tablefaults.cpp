#include "runtime/testsupport/tablefaults.h"

#include <QDirIterator>
#include <QFileInfo>

namespace rt::testsupport {
namespace {

struct Armed {
  QString table;
  rt::dbf::TableOperation operation = rt::dbf::TableOperation::Commit;
  rt::dbf::InjectedFault fault;
  bool armed = false;
};

Armed& armed() {
  static Armed a;
  return a;
}

QString baseName(const QString& name) { return QFileInfo(name.trimmed()).completeBaseName().toUpper(); }

}  // namespace

ScopedTableFault::ScopedTableFault(const QString& table, rt::dbf::TableOperation operation,
                                   rt::dbf::InjectedFault::Kind kind, int afterWrites) {
  Armed& a = armed();
  a.table = baseName(table);
  a.operation = operation;
  a.fault = rt::dbf::InjectedFault{kind, afterWrites};
  a.armed = true;
  rt::dbf::setFaultInjector([](const QString& dbfPath, rt::dbf::TableOperation op) {
    Armed& x = armed();
    if (!x.armed || op != x.operation || baseName(dbfPath) != x.table) return rt::dbf::InjectedFault{};
    x.armed = false;  // the next one only
    return x.fault;
  });
}

ScopedTableFault::~ScopedTableFault() {
  armed().armed = false;
  rt::dbf::setFaultInjector(nullptr);
}

bool ScopedTableFault::struck() const { return !armed().armed; }

ScopedSmallDisk::ScopedSmallDisk(const QString& root, qint64 capacity) {
  rt::dbf::setSpaceCheck([this, root, capacity](std::int64_t growth) {
    const bool fits = used(root) + growth <= capacity;
    if (!fits) ++refused_;
    return fits;
  });
}

ScopedSmallDisk::~ScopedSmallDisk() { rt::dbf::setSpaceCheck(nullptr); }

qint64 ScopedSmallDisk::used(const QString& root) {
  qint64 total = 0;
  QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    total += it.fileInfo().size();
  }
  return total;
}

}  // namespace rt::testsupport
