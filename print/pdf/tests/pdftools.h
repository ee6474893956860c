#pragma once
// Helpers of the PDF writer's tests: outside readers (qpdf, poppler, Debian's
// Python), and a writer whose state the tests can see.
#include "print/pdf/kvpdf.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace pdftest {

struct Run {
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
};
Run run(const QString& program, const QStringList& args);
// Runs a script with Debian's interpreter, which has PIL and reportlab.
Run python(const QString& script, const QStringList& args = {});

// Writes the document to dir/name and returns the path; checks it with
// `qpdf --check` (gtest failures when qpdf finds anything).
QString writeAndCheck(KVPDF& pdf, const QTemporaryDir& dir, const QString& name);
void expectQpdfClean(const QString& path);

// The page content of page 1 (between "stream\n" and "endstream").
QByteArray firstContent(const QByteArray& doc);

// A writer with its state open to the tests.
class TestPdf : public KVPDF {
 public:
  using KVPDF::KVPDF;
  using KVPDF::CELLMARGIN;
  using KVPDF::COLORFLAG;
  using KVPDF::DRAWCOLOR;
  using KVPDF::FILLCOLOR;
  using KVPDF::FONTS;
  using KVPDF::FONTSIZE;
  using KVPDF::HEIGHT;
  using KVPDF::IMAGES;
  using KVPDF::LASTHEIGHT;
  using KVPDF::LEFTMARGIN;
  using KVPDF::LINEWIDTH;
  using KVPDF::OBJECTNUMBER;
  using KVPDF::PAGEBREAKTRIGGER;
  using KVPDF::SCALE;
  using KVPDF::TEXTCOLOR;
  using KVPDF::WIDTH;
  using KVPDF::WORDSPACING;
  using KVPDF::ZOOMMODE;
  using KVPDF::ESCAPE_;
  // The bytes written since the last call (page content lines).
  QByteArray take() {
    QByteArray s = documentBytes().mid(mark_);
    mark_ = documentBytes().size();
    return s;
  }

 private:
  qsizetype mark_ = 0;
};

}  // namespace pdftest
