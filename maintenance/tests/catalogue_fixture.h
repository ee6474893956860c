#pragma once
// Tables for every catalogue entry with the fields its keys name (numbers
// inside StrZero with their width, everything else text), optionally with
// more fields and rows.
#include "maintenance/catalogue.h"
#include "maintenance/tests/fixture.h"

#include <QRegularExpression>

#include <map>

namespace mtest {

inline std::vector<rt::dbf::DbfField> fieldsFromKeys(const CatalogueEntry& entry) {
  std::vector<rt::dbf::DbfField> fields;
  auto add = [&](const QString& name, char type, int length) {
    for (const auto& f : fields)
      if (f.name.compare(name, Qt::CaseInsensitive) == 0) return;
    fields.push_back({name.toUpper(), type, length, 0, 0, false});
  };
  static const QRegularExpression strZero(R"(StrZero\((\w+),(\d+)\))", QRegularExpression::CaseInsensitiveOption);
  for (const auto& tag : entry.tags)
    for (auto it = strZero.globalMatch(tag.key); it.hasNext();) {
      const auto m = it.next();
      add(m.captured(1), 'N', m.captured(2).toInt());
    }
  for (const auto& tag : entry.tags) {
    QString key = tag.key;
    key.remove(strZero);
    for (const QString& part : key.split('+', Qt::SkipEmptyParts)) add(part.trimmed(), 'C', 30);
  }
  return fields;
}

// Creates every catalogue table in `dir` with `extra` fields added per table.
inline void makeCatalogueTables(const QString& dir,
                                const std::map<QString, std::vector<rt::dbf::DbfField>>& extra = {}) {
  for (const CatalogueEntry& entry : tableCatalogue()) {
    auto fields = fieldsFromKeys(entry);
    if (auto it = extra.find(entry.table); it != extra.end())
      for (const auto& f : it->second) {
        bool present = false;
        for (const auto& g : fields) present = present || g.name == f.name;
        if (!present) fields.push_back(f);
      }
    makeTable(dir + entry.table + ".DBF", fields, {});
  }
}

}  // namespace mtest
