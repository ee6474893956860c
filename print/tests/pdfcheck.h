#pragma once
// Outside readers of PDF files: pdftotext and qpdf.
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
