#pragma once
// Shared helpers of the print tests: one QApplication, fixture tables.
#include "runtime/core/value.h"
#include "runtime/data/dbserver.h"

#include <QApplication>
#include <QString>

#include <memory>
#include <vector>

inline QApplication* testApp() {
  static int argc = 1;
  static char name[] = "print_tests";
  static char* argv[] = {name, nullptr};
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return app;
  return new QApplication(argc, argv);
}

struct Row {
  QString name;
  QString gruppe;
  double menge;
  QString notiz;
};

// A table WEIN.DBF: NAME C 20, GRUPPE C 6, MENGE N 8.2, NOTIZ M.
inline std::unique_ptr<rt::DBSERVER> makeTable(const QString& dir, const std::vector<Row>& rows,
                                               const QString& file = "WEIN.DBF") {
  const QString path = dir + "/" + file;
  std::vector<rt::DbStructEntry> s{{"NAME", "C", 20, 0}, {"GRUPPE", "C", 6, 0}, {"MENGE", "N", 8, 2}, {"NOTIZ", "M", 10, 0}};
  QString error;
  if (!rt::DBSERVER::CREATETABLE(path, s, {}, &error)) return nullptr;
  auto db = std::make_unique<rt::DBSERVER>(path, rt::Value(false), rt::Value(false));
  for (const Row& r : rows) {
    db->APPEND();
    db->FIELDPUT(1, rt::Value(r.name));
    db->FIELDPUT(2, rt::Value(r.gruppe));
    db->FIELDPUT(3, rt::Value::number(r.menge, 2));
    db->FIELDPUT(4, rt::Value(r.notiz));
  }
  db->COMMIT();
  db->GOTOP();
  return db;
}
