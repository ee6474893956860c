#include "pdftools.h"

#include <gtest/gtest.h>

#include <QProcess>

namespace pdftest {

Run run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  Run r;
  if (!p.waitForStarted(30000)) return r;
  p.waitForFinished(120000);
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = p.readAllStandardOutput();
  r.err = p.readAllStandardError();
  return r;
}

Run python(const QString& script, const QStringList& args) {
  return run(QStringLiteral("/usr/bin/python3"), QStringList{"-c", script} + args);
}

void expectQpdfClean(const QString& path) {
  const Run r = run("qpdf", {"--check", path});
  EXPECT_EQ(r.exitCode, 0) << path.toStdString() << "\n" << r.out.toStdString() << r.err.toStdString();
  EXPECT_TRUE(r.out.contains("No syntax or stream encoding errors found")) << r.out.toStdString();
  EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
}

QString writeAndCheck(KVPDF& pdf, const QTemporaryDir& dir, const QString& name) {
  const QString path = dir.filePath(name);
  EXPECT_EQ(pdf.OUTPUT(path), path);
  expectQpdfClean(path);
  return path;
}

QByteArray firstContent(const QByteArray& doc) {
  const qsizetype a = doc.indexOf("stream\n") + 7;
  const qsizetype b = doc.indexOf("endstream", a);
  return doc.mid(a, b - a);
}

}  // namespace pdftest
