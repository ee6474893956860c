#include "runtime/core/symbol.h"

#include "runtime/core/strings.h"

#include <QHash>
#include <QMutex>

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

namespace rt {
namespace {

struct SpellingHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
};

struct SymbolTable {
  QMutex mutex;
  std::deque<QString> names{QString()};  // id 0 is the null symbol; deque keeps references stable
  QHash<QString, unsigned> ids;
  // The ids of the UTF-8 spellings symbols were made from, as written: most
  // symbols come from literals, looked up again and again.
  std::unordered_map<std::string, unsigned, SpellingHash, std::equal_to<>> spellings;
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

Symbol::Symbol(const char* name) {
  if (!name || !*name) return;
  const std::string_view spelling(name);
  SymbolTable& t = table();
  {
    QMutexLocker lock(&t.mutex);
    if (auto it = t.spellings.find(spelling); it != t.spellings.end()) {
      id_ = it->second;
      return;
    }
  }
  id_ = Symbol(QString::fromUtf8(spelling.data(), qsizetype(spelling.size()))).id_;
  QMutexLocker lock(&t.mutex);
  t.spellings.emplace(std::string(spelling), id_);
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
