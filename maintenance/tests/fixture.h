#pragma once
// Small table fixtures of the maintenance tests.
#include "runtime/core/value.h"
#include "runtime/dbf/table.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <vector>

#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace mtest {

// The application object the widget tests need (made once).
inline QApplication* app() {
  static int argc = 1;
  static char name[] = "maintenance_tests";
  static char* argv[] = {name, nullptr};
  if (auto* a = qobject_cast<QApplication*>(QCoreApplication::instance())) return a;
  return new QApplication(argc, argv);
}

inline rt::dbf::DbfField C(const char* name, int length) { return {name, 'C', length, 0, 0, false}; }
inline rt::dbf::DbfField N(const char* name, int length, int decimals = 0) { return {name, 'N', length, decimals, 0, false}; }
inline rt::dbf::DbfField L(const char* name) { return {name, 'L', 1, 0, 0, false}; }
inline rt::dbf::DbfField M(const char* name) { return {name, 'M', 10, 0, 0, false}; }

using Row = std::vector<rt::Value>;

// Creates a table with rows (values in field order).
inline void makeTable(const QString& path, const std::vector<rt::dbf::DbfField>& fields, const std::vector<Row>& rows,
                      const std::vector<rt::dbf::TagSpec>& tags = {}) {
  QString error;
  ASSERT_TRUE(rt::dbf::Table::create(path, fields, tags, &error)) << error.toStdString();
  rt::dbf::Table t;
  ASSERT_TRUE(t.open(path, false));
  for (const Row& row : rows) {
    ASSERT_TRUE(t.append());
    for (size_t i = 0; i < row.size(); ++i) ASSERT_TRUE(t.fieldPut(int(i), row[i])) << t.status().toStdString();
    ASSERT_TRUE(t.commit());
  }
  t.close();
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(bytes);
}

inline QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

}  // namespace mtest
