#pragma once
// The table files of a folder for byte comparisons between two ways of
// writing them: each file's name and bytes one after the other, without
// what says when and how often the tables were written rather than what
// they hold: a table's date of last update (header bytes 1-3) and the
// counters shared writers raise at every commit for each other (a table's
// header bytes 20-23, an index's bytes 8-11).
#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QString>

#include <string>

namespace bench {

inline QByteArray tableBytes(const QString& dir) {
  QByteArray all;
  for (const QString& name : QDir(dir).entryList({"*.DBF", "*.CDX", "*.FPT"}, QDir::Files, QDir::Name)) {
    QFile f(QDir(dir).filePath(name));
    f.open(QIODevice::ReadOnly);
    QByteArray bytes = f.readAll();
    auto clear = [&](int from, int to) {
      for (int i = from; i <= to && i < bytes.size(); ++i) bytes[i] = 0;
    };
    if (name.endsWith(".DBF")) {
      clear(1, 3);
      clear(20, 23);
    } else if (name.endsWith(".CDX")) {
      clear(8, 11);
    }
    all += name.toLatin1() + '\n' + bytes;
  }
  return all;
}

// A short digest of those bytes, to compare builds by.
inline std::string tableDigest(const QString& dir) {
  return QCryptographicHash::hash(tableBytes(dir), QCryptographicHash::Sha256).toHex().left(16).toStdString();
}

}  // namespace bench
