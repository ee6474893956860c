// The document frame: objects, cross-reference table, trailer, information,
// display modes, units, the number format and the output file.
#include "pdftools.h"

#include "runtime/core/date.h"
#include "runtime/core/messages.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>

using pdftest::TestPdf;

namespace {

const QDateTime kNoon(QDate(2026, 3, 7), QTime(9, 30));

// Every xref entry points at the header line of its object, and the trailer
// and startxref agree with the table.
void expectConsistentXref(const QByteArray& doc, int objects) {
  const qsizetype xref = doc.lastIndexOf("\nxref\n") + 1;
  ASSERT_GT(xref, 0);
  const QList<QByteArray> lines = doc.mid(xref).split('\n');
  ASSERT_EQ(lines[1], "0 " + QByteArray::number(objects + 1));
  ASSERT_EQ(lines[2], "0000000000 65535 f ");
  for (int i = 1; i <= objects; ++i) {
    const QByteArray& entry = lines[2 + i];
    ASSERT_EQ(entry.size(), 19) << i;  // plus the line feed: 20 bytes
    ASSERT_TRUE(entry.endsWith(" 00000 n ")) << i;
    const qint64 offset = entry.left(10).toLongLong();
    EXPECT_TRUE(doc.mid(offset).startsWith(QByteArray::number(i) + " 0 obj\n")) << i;
  }
  EXPECT_TRUE(doc.endsWith("startxref\n" + QByteArray::number(xref) + "\n%%EOF\n"));
}

TEST(PdfDocument, OnePageIsObjectsOneToSix) {
  rt::ScopedTestClock clock(kNoon);
  TestPdf pdf;
  pdf.OPEN();
  pdf.ADDPAGE();
  pdf.CLOSE();
  const QByteArray doc = pdf.documentBytes();
  const QByteArray head =
      "%PDF-1.3\n2 0 obj\n<< /Type /Page\n/Parent 1 0 R\n/Contents 3 0 R >>\nendobj\n"
      "3 0 obj\n<< /Length 4 0 R >>\nstream\n";
  const QByteArray content = "2.834646 0 0 2.834646 0 841.9 cm\n2 J\n0.2 w\n";
  const QByteArray rest =
      "endstream\nendobj\n4 0 obj\n" + QByteArray::number(content.size()) +
      "\nendobj\n1 0 obj\n<< /Type /Pages\n/Kids [2 0 R ]\n/Count 1\n/MediaBox [0 0 595.3 841.9]\n"
      "/Resources << /ProcSet [/PDF /Text /ImageB /ImageC /ImageI]\n/Font <<\n>>\n/XObject <<\n"
      ">> >> >>\nendobj\n5 0 obj\n<< /Producer (KVPDF 0.9)\n/CreationDate (D:20260307120000) >>\n"
      "endobj\n6 0 obj\n<< /Type /Catalog\n/OpenAction [2 0 R /FitH null]\n/Pages 1 0 R >>\n"
      "endobj\nxref\n0 7\n";
  EXPECT_TRUE(doc.startsWith(head + content + rest)) << doc.toStdString();
  EXPECT_TRUE(doc.contains("trailer\n<< /Size 7\n/Root 6 0 R\n/Info 5 0 R >>\nstartxref\n"));
  expectConsistentXref(doc, 6);
  QTemporaryDir dir;
  pdftest::writeAndCheck(pdf, dir, "one.pdf");
}

TEST(PdfDocument, PagesInfoAndSizeAsReadByPdfinfo) {
  TestPdf pdf("P", "pt");
  pdf.SETTITLE(QString::fromUtf8("Weinkeller Übersicht (Bestand) \\ 2026"));
  pdf.SETSUBJECT(QString::fromUtf8("Lagerbestände"));
  pdf.SETAUTHOR("Erika Muster");
  pdf.SETKEYWORDS("Wein, Keller");
  pdf.SETCREATOR("Kellaris");
  pdf.OPEN();
  pdf.ADDPAGE();
  pdf.ADDPAGE();
  pdf.CLOSE();
  const QByteArray doc = pdf.documentBytes();
  EXPECT_TRUE(doc.contains("/Kids [2 0 R 5 0 R ]\n/Count 2\n"));
  EXPECT_TRUE(doc.contains("/Title (Weinkeller \xDC" "bersicht \\(Bestand\\) \\\\ 2026)\n"));
  expectConsistentXref(doc, 9);
  QTemporaryDir dir;
  const QString path = pdftest::writeAndCheck(pdf, dir, "info.pdf");
  const QString info = QString::fromUtf8(pdftest::run("pdfinfo", {path}).out);
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2\n")));
  EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595.3 x 841.9 pts")));
  EXPECT_TRUE(info.contains(QString::fromUtf8("Weinkeller Übersicht (Bestand) \\ 2026")));
  EXPECT_TRUE(info.contains(QString::fromUtf8("Lagerbestände")));
  EXPECT_TRUE(info.contains(QRegularExpression("Author:\\s+Erika Muster")));
  EXPECT_TRUE(info.contains(QRegularExpression("Keywords:\\s+Wein, Keller")));
  EXPECT_TRUE(info.contains(QRegularExpression("Creator:\\s+Kellaris")));
  EXPECT_TRUE(info.contains(QRegularExpression("Producer:\\s+KVPDF 0.9")));
  EXPECT_TRUE(info.contains(QRegularExpression("PDF version:\\s+1.3")));
}

TEST(PdfDocument, InformationInPdfDocEncodingOrUtf16) {
  // Dash and euro have PDFDocEncoding codes; a character without one makes
  // the whole text UTF-16BE with its byte-order mark.
  struct Case {
    QString title;
    QByteArray written;
  } cases[] = {
      {QString::fromUtf8("Weine – 12 €"), QByteArray("/Title (Weine \x85 12 \xA0)\n")},
      {QString::fromUtf8("Čerešňa →"), QByteArray("/Title <FEFF010C00650072006501610148006100202192>\n")},
  };
  for (const Case& c : cases) {
    TestPdf pdf;
    pdf.SETTITLE(c.title);
    pdf.SETAUTHOR(c.title);
    pdf.OPEN();
    pdf.ADDPAGE();
    pdf.CLOSE();
    EXPECT_TRUE(pdf.documentBytes().contains(c.written)) << c.title.toStdString();
    QTemporaryDir dir;
    const QString path = pdftest::writeAndCheck(pdf, dir, "info.pdf");
    const QString info = QString::fromUtf8(pdftest::run("pdfinfo", {path}).out);
    EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+" + QRegularExpression::escape(c.title) + "\n")))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Author:\\s+" + QRegularExpression::escape(c.title) + "\n")));
  }
}

TEST(PdfDocument, EmptyInformationFieldsWriteNoLine) {
  TestPdf pdf;
  pdf.OPEN();
  pdf.ADDPAGE();
  pdf.CLOSE();
  EXPECT_FALSE(pdf.documentBytes().contains("/Title"));
  EXPECT_FALSE(pdf.documentBytes().contains("/Author"));
}

TEST(PdfDocument, FmtRealCases) {
  struct Case { double value; int decimals; const char* text; };
  const Case cases[] = {
      {1, 6, "1"},          {0.5, 3, "0.5"},         {0, 4, "0"},
      {72 / 25.4, 6, "2.834646"}, {0.567, 4, "0.567"}, {841.9, 4, "841.9"},
      {2.675, 2, "2.68"},   {100, 2, "100"},         {10, 1, "10"},
      {-12.5, 1, "-12.5"},  {-0.00001, 3, "0"},      {1e20, 2, "100000000000000000000"},
      {-123456789.25, 1, "-123456789.3"}, {0.0049, 2, "0"}, {1234567.891234, 6, "1234567.891234"},
      {-0.4, 0, "0"},       {-1.000005, 5, "-1.00001"}, {999999999999999.0, 0, "999999999999999"},
      {1e-9, 9, "0.000000001"}, {123456789012.345, 5, "123456789012.345"},
  };
  for (const Case& c : cases) EXPECT_EQ(FMTREAL_(c.value, c.decimals), QString(c.text)) << c.text;
  // A decimal comma in the number settings does not reach the file.
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(FMTREAL_(1.25, 2), "1.25");
  QLocale::setDefault(saved);
}

TEST(PdfDocument, UnitsAndOrientations) {
  struct Case { const char* orientation; const char* unit; double scale, width, height, margin,
                cellMargin, lineWidth, trigger; };
  const Case cases[] = {
      {"P", "pt", 1, 595.3, 841.9, 28.35, 2.835, 0.567, 785.2},
      {"P", "mm", 72 / 25.4, 210.01, 297.0, 10.0, 1.0, 0.2, 277.0},
      {"P", "cm", 72 / 2.54, 21.0, 29.7, 1.0, 0.1, 0.02, 27.7},
      {"P", "in", 72, 8.27, 11.69, 0.39, 0.039, 0.008, 10.91},
      {"L", "mm", 72 / 25.4, 297.0, 210.01, 10.0, 1.0, 0.2, 190.01},
      {"Landscape", "pt", 1, 841.9, 595.3, 28.35, 2.835, 0.567, 538.6},
      {"portrait", "in", 72, 8.27, 11.69, 0.39, 0.039, 0.008, 10.91},
  };
  for (const Case& c : cases) {
    rt::ScopedRecordingMessages boxes;
    TestPdf pdf(c.orientation, c.unit);
    const std::string what = std::string(c.orientation) + " " + c.unit;
    EXPECT_TRUE(boxes.shown.empty()) << what;
    EXPECT_DOUBLE_EQ(pdf.SCALE, c.scale) << what;
    EXPECT_NEAR(pdf.WIDTH, c.width, 1e-9) << what;
    EXPECT_NEAR(pdf.HEIGHT, c.height, 1e-9) << what;
    EXPECT_NEAR(pdf.LEFTMARGIN, c.margin, 1e-9) << what;
    EXPECT_NEAR(pdf.CELLMARGIN, c.cellMargin, 1e-9) << what;
    EXPECT_NEAR(pdf.LINEWIDTH, c.lineWidth, 1e-9) << what;
    EXPECT_NEAR(pdf.PAGEBREAKTRIGGER, c.trigger, 1e-9) << what;
  }
  // Defaults: portrait millimetres.
  TestPdf pdf;
  EXPECT_NEAR(pdf.WIDTH, 210.01, 1e-9);
}

TEST(PdfDocument, RefusedUnitsAndOrientations) {
  struct Case { rt::Value orientation, unit; const char* message; };
  const Case cases[] = {
      {"P", "MM", "KVPDF error: Incorrect unit: MM"},
      {"P", "inch", "KVPDF error: Incorrect unit: inch"},
      {"Quer", "mm", "KVPDF error: Incorrect orientation: quer"},
  };
  for (const Case& c : cases) {
    rt::ScopedRecordingMessages boxes;
    TestPdf pdf(c.orientation, c.unit);
    ASSERT_EQ(boxes.shown.size(), 1u) << c.message;
    EXPECT_EQ(boxes.shown[0].text, QString(c.message));
    EXPECT_EQ(boxes.shown[0].caption, "PDF Error");
    EXPECT_EQ(boxes.shown[0].icon, rt::MsgIcon::None);
    EXPECT_EQ(boxes.shown[0].buttons, rt::MsgButtons::Ok);
  }
  // Values that are not strings take the defaults.
  rt::ScopedRecordingMessages boxes;
  TestPdf pdf(rt::Value(3), rt::Value(true));
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_NEAR(pdf.WIDTH, 210.01, 1e-9);
}

TEST(PdfDocument, DisplayModes) {
  struct Case { const char* mode; int percent; const char* action; };
  const Case cases[] = {
      {"fullpage", 0, "/OpenAction [2 0 R /Fit]"},
      {"fullwidth", 0, "/OpenAction [2 0 R /FitH null]"},
      {"real", 0, "/OpenAction [2 0 R /XYZ null null 1]"},
      {"default", 0, "/OpenAction [2 0 R /XYZ null null 0]"},
      {"zoom", 150, "/OpenAction [2 0 R /XYZ null null 1.5]"},
      {"zoom", 75, "/OpenAction [2 0 R /XYZ null null 0.8]"},
  };
  for (const Case& c : cases) {
    TestPdf pdf;
    pdf.SETDISPLAYMODE(c.mode, c.percent);
    pdf.OPEN();
    pdf.ADDPAGE();
    pdf.CLOSE();
    EXPECT_TRUE(pdf.documentBytes().contains(QByteArray(c.action) + "\n")) << c.mode;
  }
  rt::ScopedRecordingMessages boxes;
  TestPdf pdf;
  pdf.SETDISPLAYMODE("Fullpage");
  EXPECT_EQ(boxes.texts(), QStringList{"KVPDF error: Incorrect display mode: Fullpage"});
  EXPECT_EQ(pdf.ZOOMMODE, "fullwidth");
}

TEST(PdfDocument, DocumentWithoutPageLeavesNoFile) {
  rt::ScopedRecordingMessages boxes;
  QTemporaryDir dir;
  TestPdf pdf;
  pdf.OPEN();
  const QString path = dir.filePath("leer.pdf");
  EXPECT_EQ(pdf.OUTPUT(path), QString());
  EXPECT_EQ(boxes.texts(), QStringList{"KVPDF error: Document contains no page"});
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_FALSE(pdf.documentBytes().contains("endstream"));
  // Never opened: nothing to write either.
  TestPdf unopened;
  EXPECT_EQ(unopened.OUTPUT(path), QString());
  EXPECT_FALSE(QFile::exists(path));
}

TEST(PdfDocument, OutputFallsBackToNumberedNames) {
  rt::ScopedRecordingMessages boxes;
  QTemporaryDir dir;
  TestPdf pdf;
  pdf.OPEN();
  pdf.ADDPAGE();
  // A directory in the way stands for a file the system refuses to replace.
  QDir(dir.path()).mkdir("Liste.pdf");
  const QString first = pdf.OUTPUT(dir.filePath("Liste.pdf"));
  EXPECT_EQ(first, dir.filePath("Liste_1.PDF"));
  pdftest::expectQpdfClean(first);
  QFile::remove(first);
  QDir(dir.path()).mkdir("Liste_1.PDF");
  EXPECT_EQ(pdf.OUTPUT(dir.filePath("Liste.pdf")), dir.filePath("Liste_2.PDF"));
  pdftest::expectQpdfClean(dir.filePath("Liste_2.PDF"));
  EXPECT_TRUE(boxes.shown.empty());
  QFile::remove(dir.filePath("Liste_2.PDF"));
  QDir(dir.path()).mkdir("Liste_2.PDF");
  EXPECT_EQ(pdf.OUTPUT(dir.filePath("Liste.pdf")), QString());
  EXPECT_EQ(boxes.texts(),
            QStringList{"KVPDF error: Unable to create output file: " + dir.filePath("Liste_2.PDF")});
}

TEST(PdfDocument, SecondOutputWritesTheSameBytes) {
  QTemporaryDir dir;
  TestPdf pdf;
  pdf.OPEN();
  pdf.ADDPAGE();
  pdf.LINE(10, 20, 30, 40);
  const QString a = pdf.OUTPUT(dir.filePath("a.pdf"));
  const QString b = pdf.OUTPUT(dir.filePath("b.pdf"));
  QFile fa(a), fb(b);
  ASSERT_TRUE(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly));
  const QByteArray bytes = fa.readAll();
  EXPECT_EQ(bytes, fb.readAll());
  EXPECT_EQ(bytes, pdf.documentBytes());
  pdftest::expectQpdfClean(a);
}

TEST(PdfDocument, ThousandsOfPagesPassTheOldObjectLimit) {
  TestPdf pdf;
  pdf.OPEN();
  for (int i = 0; i < 3000; ++i) {
    pdf.ADDPAGE();
    pdf.LINE(10, 10, 100, 10);
  }
  pdf.CLOSE();
  EXPECT_EQ(pdf.OBJECTNUMBER, 3 * 3000 + 1 + 2);
  expectConsistentXref(pdf.documentBytes(), pdf.OBJECTNUMBER);
  QTemporaryDir dir;
  const QString path = pdftest::writeAndCheck(pdf, dir, "many.pdf");
  EXPECT_TRUE(QString::fromUtf8(pdftest::run("pdfinfo", {path}).out)
                  .contains(QRegularExpression("Pages:\\s+3000\n")));
}

}  // namespace
