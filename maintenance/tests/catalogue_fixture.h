#pragma once
// Tables for every catalogue entry with the fields its keys name (numbers
// inside StrZero with their width, everything else text), optionally with
// more fields and rows.
#include "maintenance/catalogue.h"
#include "maintenance/indexrebuild.h"
#include "maintenance/recovery.h"
#include "maintenance/tests/fixture.h"
#include "shell/services/tablehelpers.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>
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

// Creates every catalogue table in `dir`; a table named in `structures`
// gets that structure instead of the one made from its keys.
inline void makeCatalogueTables(const QString& dir,
                                const std::map<QString, std::vector<rt::dbf::DbfField>>& structures = {}) {
  for (const CatalogueEntry& entry : tableCatalogue()) {
    const auto it = structures.find(entry.table);
    makeTable(dir + entry.table + ".DBF", it != structures.end() ? it->second : fieldsFromKeys(entry), {});
  }
}

// Appends a row given as field name → value.
inline void addRow(const QString& dir, const QString& table, const std::map<QString, rt::Value>& values) {
  rt::dbf::Table t;
  ASSERT_TRUE(t.open(dir + table, false)) << table.toStdString();
  ASSERT_TRUE(t.append());
  for (const auto& [name, value] : values) {
    const int p = t.fieldIndex(name);
    ASSERT_GE(p, 0) << table.toStdString() << "." << name.toStdString();
    ASSERT_TRUE(t.fieldPut(p, value)) << t.status().toStdString();
  }
  ASSERT_TRUE(t.commit());
}

// The visible rows of a table in record order, each as the listed fields
// joined by "|" (texts without trailing blanks, numbers without decimals).
inline QStringList rows(const QString& dir, const QString& table, const QStringList& fields) {
  QStringList out;
  rt::dbf::Table t;
  if (!t.open(dir + table, true, true)) return {"<not open>"};
  for (t.goTop(); !t.eof(); t.skip()) {
    QStringList parts;
    for (const QString& f : fields) {
      const rt::Value v = t.fieldGet(t.fieldIndex(f));
      if (v.isNumber()) parts << QString::number(v.toNumber());
      else if (v.isLogic()) parts << (v.toLogic() ? "T" : "F");
      else if (v.isDate()) parts << v.toDate().toQDate().toString("yyyyMMdd");
      else {
        QString s = v.toString();
        while (s.endsWith(' ')) s.chop(1);
        parts << s;
      }
    }
    out << parts.join('|');
  }
  return out;
}

// Whether the table has the catalogue's tags and each of them (without a
// FOR condition) holds every visible record once; "" when so.
inline QString indexAsCatalogued(const QString& dir, const CatalogueEntry& entry) {
  rt::dbf::Table t;
  if (!t.open(dir + entry.table, true, true)) return entry.table + ": " + t.status();
  if (t.needsReindex()) return entry.table + ": needs its rebuild";
  QStringList expected;
  for (const auto& tag : entry.tags) expected << tag.name.left(10).toUpper();
  if (t.orderNames() != expected) return entry.table + ": " + t.orderNames().join(",");
  std::vector<quint32> natural;
  for (t.goTop(); !t.eof(); t.skip()) natural.push_back(t.recNo());
  for (int o = 1; o <= t.orderCount(); ++o) {
    t.setOrder(o);
    std::vector<quint32> walked;
    for (t.goTop(); !t.eof(); t.skip()) walked.push_back(t.recNo());
    std::sort(walked.begin(), walked.end());
    if (walked != natural) return entry.table + " " + t.orderName();
  }
  return {};
}

// Files in `dir` other than tables, memo files and indexes.
inline QStringList strayFiles(const QString& dir) {
  QStringList out;
  for (const QString& name : QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
    if (!QRegularExpression("^\\w+\\.(DBF|FPT|CDX)$").match(name).hasMatch()) out << name;
  return out;
}

// The files of `from` into `to` (made), without the disk syncs of
// QFile::copy.
inline void copyFolder(const QString& from, const QString& to) {
  QDir().mkpath(to);
  for (const QString& f : QDir(from).entryList(QDir::Files | QDir::Hidden)) writeFile(to + f, readFile(from + f));
}

// The next start as the main window makes it: what a crash left is taken
// up, then, when any table lacks its index, every index is rebuilt.
inline void nextStart(const MaintenanceDirs& dirs) {
  tidyAfterCrash(dirs);
  if (tablesWithoutIndex(dirs.data, standardTableFiles()).isEmpty()) return;
  INDEX index(dirs.data);
  index.setRepairPass(false);
  EXPECT_TRUE(index.run());
}

}  // namespace mtest
