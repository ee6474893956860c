#include "runtime/core/symbol.h"

#include "runtime/core/strings.h"

#include <QHash>
#include <QMutex>

#include <deque>

namespace rt {
namespace {

struct SymbolTable {
  QMutex mutex;
  std::deque<QString> names{QString()};  // id 0 is the null symbol; deque keeps references stable
  QHash<QString, unsigned> ids;
};

SymbolTable& table() {
  static SymbolTable* t = new SymbolTable;  // never destroyed: symbols may outlive static teardown
  return *t;
}

}  // namespace

Symbol::Symbol(QStringView name) {
  QString upper = Upper(name);
  if (upper.isEmpty()) return;
  SymbolTable& t = table();
  QMutexLocker lock(&t.mutex);
  auto it = t.ids.constFind(upper);
  if (it != t.ids.constEnd()) {
    id_ = it.value();
    return;
  }
  id_ = unsigned(t.names.size());
  t.names.push_back(upper);
  t.ids.insert(upper, id_);
}

const QString& Symbol::name() const {
  SymbolTable& t = table();
  QMutexLocker lock(&t.mutex);
  return t.names[id_];
}

bool operator<(Symbol a, Symbol b) {
  if (a == b) return false;
  return a.name() < b.name();
}

}  // namespace rt
