#include "maintenance/zipbinding.h"

#include "platform/zip/zip.h"
#include "shell/services/journal.h"

#include <QFileInfo>

bool AVZIPCOMPRESS(QObject* window, const QString& archive, const QStringList& files, const QString&) {
  if (!window || archive.isEmpty() || files.isEmpty()) return false;
  const platform::ZipWriteResult r = platform::writeZip(archive, files);
  if (!r.written) WRITELOG("AvZipCompress " + archive + " : " + r.error);
  return r.written;
}

int AVZIPEXTRACT(QObject* window, const QString& archive, const QString& targetDir, const QString&) {
  if (!window || archive.isEmpty() || !QFileInfo(archive).isFile()) return 0;
  const platform::ZipExtractResult r = platform::extractZipFlat(archive, targetDir);
  if (!r.error.isEmpty()) WRITELOG("AvZipExtract " + archive + " : " + r.error);
  for (const QString& refused : r.refused) WRITELOG("AvZipExtract " + archive + " abgewiesen: " + refused);
  return r.written;
}
