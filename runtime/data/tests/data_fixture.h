#pragma once
// Small tables made in the test, and a client that records notifications.
#include "runtime/data/dbserver.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace rt::testing {

// WEIN: W_ID N 5, NAME C 20, JAHR N 4, PREIS N 8.2, DATUM D, AKTIV L, NOTIZ M
// with the tags W_ID (W_ID), NAME (UPPER(NAME)), JAHR (JAHR).
inline std::vector<DbStructEntry> weinStructure() {
  return {{"W_ID", "N", 5, 0},  {"NAME", "C", 20, 0}, {"JAHR", "N", 4, 0}, {"PREIS", "N", 8, 2},
          {"DATUM", "D", 8, 0}, {"AKTIV", "L", 1, 0}, {"NOTIZ", "M", 10, 0}};
}
inline std::vector<OrderSpec> weinOrders() {
  return {{"W_ID", "W_ID", {}, false, false}, {"NAME", "UPPER(NAME)", {}, false, false},
          {"JAHR", "JAHR", {}, false, false}};
}

struct Row {
  int id;
  QString name;
  int year;
};

// Creates dir/file with the WEIN structure and the rows (each committed).
inline QString makeWein(const QTemporaryDir& dir, const QString& file, const std::vector<Row>& rows) {
  const QString path = dir.filePath(file);
  QString error;
  EXPECT_TRUE(DBSERVER::CREATETABLE(path, weinStructure(), weinOrders(), &error)) << error.toStdString();
  DBSERVER s(path);
  EXPECT_TRUE(s.USED()) << s.statusText().toStdString();
  for (const Row& r : rows) {
    EXPECT_TRUE(s.APPEND());
    s.FIELDPUT(Symbol("W_ID"), Value(r.id));
    s.FIELDPUT(Symbol("NAME"), Value(r.name));
    s.FIELDPUT(Symbol("JAHR"), Value(r.year));
    EXPECT_TRUE(s.COMMIT()) << s.statusText().toStdString();
  }
  EXPECT_TRUE(s.CLOSE());
  return path;
}

class RecordingClient : public DataClient {
 public:
  std::vector<std::pair<int, Value>> got;
  bool allowMove = true;
  Value NOTIFY(int code, const Value& description) override {
    got.emplace_back(code, description);
    if (code == NOTIFY_INTENTTOMOVE) return Value(allowMove);
    return {};
  }
  std::vector<int> codes() const {
    std::vector<int> c;
    for (const auto& g : got) c.push_back(g.first);
    return c;
  }
};

}  // namespace rt::testing
