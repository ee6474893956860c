#pragma once
// Helpers of the table tests: fixture copies, the independent reader and
// a walk in one order.
#include "runtime/dbf/table.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace testutil {

inline QString sharedFixture(const QString& name) {
  return QStringLiteral(KELL_SHARED_DIR "/fixtures/xbase/") + name;
}

// Copies the DBF/FPT/CDX of a fixture table into `dir` (writable).
inline QString copyFixture(const QTemporaryDir& dir, const QString& base) {
  for (const char* ext : {".DBF", ".FPT", ".CDX"}) {
    const QString to = dir.filePath(base + QLatin1String(ext));
    QFile::remove(to);
    QFile::copy(sharedFixture(base + QLatin1String(ext)), to);
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
  }
  return dir.filePath(base + QStringLiteral(".DBF"));
}

// Runs a script with Debian's python3 (which has the dbf module); returns
// its standard output, or a text starting with "ERROR" on failure.
inline QString python(const QString& script, const QStringList& args = {}) {
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + args);
  if (!p.waitForFinished(60000)) return QStringLiteral("ERROR timeout");
  if (p.exitCode() != 0) return QStringLiteral("ERROR ") + QString::fromUtf8(p.readAllStandardError());
  return QString::fromUtf8(p.readAllStandardOutput());
}

inline QByteArray fileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The record numbers of a walk from the top in `order`.
inline std::vector<quint32> walk(rt::dbf::Table& t, const QString& order) {
  std::vector<quint32> out;
  EXPECT_TRUE(t.setOrder(order)) << t.status().toStdString();
  for (t.goTop(); !t.eof(); t.skip()) out.push_back(t.recNo());
  return out;
}

}  // namespace testutil
