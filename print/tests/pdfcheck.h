#pragma once
// Outside readers of PDF files: pdftotext and qpdf.
#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

inline QString runTool(const QString& program, const QStringList& args, int* exitCode = nullptr) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(60000);
  if (exitCode) *exitCode = p.exitCode();
  return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString pdfText(const QString& file) { return runTool("pdftotext", {"-layout", file, "-"}); }

inline bool qpdfCheck(const QString& file) {
  int rc = -1;
  runTool("qpdf", {"--check", file}, &rc);
  return rc == 0;
}

inline int pdfPages(const QString& file) {
  const QString info = runTool("pdfinfo", {file});
  for (const QString& line : info.split('\n'))
    if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
  return -1;
}

// The PDF files in a directory (the virtual PDF device's jobs), by name.
inline QStringList pdfsIn(const QString& dir) {
  QStringList files = QDir(dir).entryList({"*.pdf"}, QDir::Files, QDir::Name);
  for (QString& f : files) f = QDir(dir).filePath(f);
  return files;
}
// The one PDF file in a directory; empty when there is none or several.
inline QString onlyPdfIn(const QString& dir) {
  const QStringList files = pdfsIn(dir);
  return files.size() == 1 ? files.front() : QString();
}
