#pragma once
// How the explorer reads its tables: its own instances of the table
// classes, shared and read-only, each in the order of one tag; fields read
// by name.
#include "data/cellar/tableclass.h"
#include "shell/services/journal.h"

#include <memory>

namespace explorerread {

// Null (and a journal line) when the table cannot be opened or has no such
// tag; an empty order keeps the natural one.
template <class T>
std::unique_ptr<T> openTable(const QString& order) {
  auto table = std::make_unique<T>(QString(), rt::Value(true), rt::Value(true));
  if (!table->isOpen()) {
    WRITEDEBUGLOG(QStringLiteral("Explorer: Tabelle %1 kann nicht geöffnet werden: %2")
                      .arg(table->layout().baseName(), table->statusText()));
    return nullptr;
  }
  if (!order.isEmpty() && !table->SETORDER(order)) {
    WRITEDEBUGLOG(QStringLiteral("Explorer: Tabelle %1 hat keine Ordnung %2").arg(table->layout().baseName(), order));
    return nullptr;
  }
  // (Each list reads its tables in one run and writes nothing.)
  table->table().setRunWalk(true);
  return table;
}

inline rt::Value field(const rt::DBSERVER& t, const char* name) { return t.FIELDGET(rt::Symbol(name)); }
inline QString text(const rt::DBSERVER& t, const char* name) { return field(t, name).toString(); }
inline double number(const rt::DBSERVER& t, const char* name) { return field(t, name).toNumber(); }
inline int whole(const rt::DBSERVER& t, const char* name) { return intOf(field(t, name)); }
// Exact seek, whatever the process's soft-seek setting.
inline bool seekExact(rt::DBSERVER& t, const rt::Value& key) { return t.SEEK(key, rt::Value(false)) && t.FOUND(); }

}  // namespace explorerread
