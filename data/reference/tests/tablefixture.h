#pragma once
// A data directory in a temporary folder holding the tables a test names,
// made empty from their layouts with the tags of the index catalogue, and
// helpers to add and read rows and to make a table unopenable. The journal
// writes into the same folder.
#include "data/cellar/tableclass.h"
#include "data/cellar/tabledef.h"
#include "maintenance/catalogue.h"
#include "runtime/core/messages.h"
#include "runtime/data/dbserver.h"
#include "shell/services/globals.h"
#include "shell/services/journal.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

class TableFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    DBINIT(dir_.path() + u'/');
    qputenv("KELL_JOURNAL_DIR", dir_.path().toLocal8Bit());
    journal::resetForTests();
  }
  void TearDown() override { DBINIT(QString()); }

  void create(const std::vector<gen::TableDef>& defs) {
    for (const gen::TableDef& def : defs) {
      const CatalogueEntry* entry = catalogueEntryFor(def.baseName());
      ASSERT_NE(entry, nullptr) << def.baseName().toStdString();
      QString error;
      ASSERT_TRUE(rt::dbf::Table::create(path(def.baseName()), def.dbfFields(), entry->tags, &error))
          << error.toStdString();
    }
  }

  QString path(const QString& base) const { return dir_.path() + u'/' + base + QStringLiteral(".DBF"); }

  void addRows(const QString& base, const std::vector<FieldValues>& rows) {
    rt::DBSERVER server(path(base));
    ASSERT_TRUE(server.USED()) << server.statusText().toStdString();
    for (const FieldValues& row : rows) ASSERT_TRUE(appendRecordWith(server, row)) << base.toStdString();
    ASSERT_TRUE(server.CLOSE());
  }

  // One field of every visible row, in file order, as whole numbers.
  std::vector<int> column(const QString& base, const QString& field) {
    std::vector<int> out;
    rt::DBSERVER server(path(base));
    EXPECT_TRUE(server.USED());
    for (server.GOTOP(); !server.EoF(); server.SKIP(1)) out.push_back(intOf(server.FIELDGET(rt::Symbol(field))));
    return out;
  }

  // The same column read by an independent reader (python3-dbf): the
  // records not flagged deleted, in file order; {-1} when it failed.
  std::vector<int> columnByPython(const QString& base, const QString& field) {
    static const char script[] = R"(
import sys, dbf
t = dbf.Table(sys.argv[1])
t.open(dbf.READ_ONLY)
print(" ".join(str(int(r[sys.argv[2].lower()] or 0)) for r in t if not dbf.is_deleted(r)))
t.close()
)";
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), path(base), field});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
      ADD_FAILURE() << p.readAllStandardError().toStdString();
      return {-1};
    }
    std::vector<int> out;
    for (const QString& n : QString::fromUtf8(p.readAllStandardOutput()).split(u' ', Qt::SkipEmptyParts))
      out.push_back(n.toInt());
    return out;
  }

  // The file turns into a folder, so no table object can open it.
  void breakTable(const QString& base) {
    ASSERT_TRUE(QFile::remove(path(base)));
    ASSERT_TRUE(QDir().mkpath(path(base)));
  }

  QString journalText() const {
    QFile f(journal::filePath());
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(f.readAll());
  }

  QTemporaryDir dir_;
  rt::ScopedRecordingMessages messages_;
};

using rt::Symbol;
using rt::Value;
