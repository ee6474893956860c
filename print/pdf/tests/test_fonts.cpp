// Core fonts, font selection, the width table files and the generated tables.
#include "pdftools.h"

#include "runtime/core/messages.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QFile>

using pdftest::TestPdf;

namespace {

const QString kFtbDir = QStringLiteral(KELL_FTB_DIR);

KVPDF::WidthTable parse(const QByteArray& text, std::vector<QByteArray>* bad = nullptr) {
  KVPDF::WidthTable t;
  t.fill(0);
  parseFontWidthTable(text, t, bad);
  return t;
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

TEST(PdfFontTable, Grammar) {
  const auto t = parse("*=>278,'a'=>556,'\\''=>191,chr(160)=>278");
  EXPECT_EQ(t['b'], 278);
  EXPECT_EQ(t['a'], 556);
  EXPECT_EQ(t['\''], 191);
  EXPECT_EQ(t[160], 278);
  EXPECT_EQ(t[0], 278);

  const auto u = parse("','=>250\r\n' '=>278\t'\\\\'=>278\nCHR(65)=>667\n chr( 66 ) => 1000 ,,\n");
  EXPECT_EQ(u[','], 250);
  EXPECT_EQ(u[' '], 278);
  EXPECT_EQ(u['\\'], 278);
  EXPECT_EQ(u['A'], 667);
  EXPECT_EQ(u['B'], 1000);
  EXPECT_EQ(u['C'], 0);  // not mentioned

  // Later entries override earlier ones.
  EXPECT_EQ(parse("'x'=>1,*=>600")['x'], 600);
  EXPECT_EQ(parse("*=>600,'x'=>1")['x'], 1);
  // A width as a signed 16-bit value.
  EXPECT_EQ(parse("'x'=>-40")['x'], -40);
}

TEST(PdfFontTable, BadKeysAreIgnoredAndEntriesWithoutArrowReported) {
  std::vector<QByteArray> bad;
  // The lone quote opens a quoted part that runs to the end of the text.
  const auto t = parse("chr(256)=>9,chr(-1)=>9,chr(x)=>9,chr(=>9,chr()=>9,foo=>9,"
                       "'a'=>5,oops,chr(300000000000)=>9,'=>9",
                       &bad);
  for (int c = 0; c < 256; ++c) EXPECT_EQ(t[c], c == 'a' ? 5 : 0) << c;
  EXPECT_EQ(bad, std::vector<QByteArray>{"oops"});
}

TEST(PdfFontTable, LoadingMessagesAndTheSizeWarning) {
  rt::ScopedRecordingMessages boxes;
  QTemporaryDir dir;
  const QString prefix = dir.path() + "/";
  {
    TestPdf pdf("P", "mm", prefix);
    pdf.SETFONT("Times", "", 10);
    EXPECT_EQ(boxes.texts(), QStringList{"KVPDF error: File not found: " + prefix + "times.ftb"});
    EXPECT_EQ(pdf.GETSTRINGWIDTH("abc"), 0);
  }
  boxes.clear();
  QByteArray big = "*=>500";
  big += QByteArray(32001 - big.size(), '\n');
  writeFile(prefix + "courier.ftb", big);
  writeFile(prefix + "helvetica.ftb", "*=>500\nkaputt\n");
  {
    TestPdf pdf("P", "pt", prefix);
    pdf.SETFONT("Courier", "", 10);
    EXPECT_EQ(boxes.texts(), QStringList{"KVPDF error: File too big: " + prefix + "courier.ftb"});
    EXPECT_DOUBLE_EQ(pdf.GETSTRINGWIDTH("abc"), 15.0);  // still read
    boxes.clear();
    pdf.SETFONT("Helvetica", "", 10);
    EXPECT_EQ(boxes.texts(), QStringList{"KVPDF error: Error in font width table: kaputt"});
    EXPECT_DOUBLE_EQ(pdf.GETSTRINGWIDTH("abcd"), 20.0);
  }
}

TEST(PdfFonts, SelectionWritesTheOperatorOncePerPage) {
  TestPdf pdf("P", "pt", kFtbDir);
  pdf.SETFONT("Helvetica", "", 10);  // before the first page: nothing written
  pdf.OPEN();
  pdf.take();
  pdf.ADDPAGE();
  EXPECT_TRUE(pdf.take().endsWith("0.567 w\nBT /F1 10 Tf ET\n"));
  pdf.SETFONT("helvetica", "", 10);
  EXPECT_EQ(pdf.take(), QByteArray());
  pdf.SETFONT("", "", 0);
  EXPECT_EQ(pdf.take(), QByteArray());
  pdf.SETFONTSIZE(12);
  pdf.SETFONT("Courier", "", 10);
  pdf.SETFONT("ARIAL", "ib", 0);
  pdf.SETFONT("Symbol", "B", 12);
  pdf.SETFONT("helvetica", "", 8);
  EXPECT_EQ(pdf.take(),
            "BT /F1 12 Tf ET\nBT /F2 10 Tf ET\nBT /F3 10 Tf ET\nBT /F4 12 Tf ET\nBT /F1 8 Tf ET\n");
  ASSERT_EQ(pdf.FONTS.size(), 4u);
  EXPECT_EQ(pdf.FONTS[2].name, "Helvetica-BoldOblique");
  pdf.ADDPAGE();
  EXPECT_TRUE(pdf.take().contains("0.567 w\nBT /F1 8 Tf ET\n"));
  pdf.CLOSE();
  const QByteArray doc = pdf.documentBytes();
  EXPECT_TRUE(doc.contains("/BaseFont /Symbol\n >>\n"));
  EXPECT_TRUE(doc.contains("/BaseFont /Helvetica\n/Encoding /WinAnsiEncoding\n >>\n"));
  EXPECT_TRUE(doc.contains("/Font <<\n/F1 8 0 R\n/F2 9 0 R\n/F3 10 0 R\n/F4 11 0 R\n>>\n"));

  QTemporaryDir dir;
  const QString path = pdftest::writeAndCheck(pdf, dir, "fonts.pdf");
  const QString fonts = QString::fromUtf8(pdftest::run("pdffonts", {path}).out);
  for (const char* name : {"Helvetica ", "Courier ", "Helvetica-BoldOblique", "Symbol"})
    EXPECT_TRUE(fonts.contains(QLatin1String(name))) << fonts.toStdString();
  for (const QString& line : fonts.split('\n').mid(2, 4)) {
    EXPECT_TRUE(line.contains(QRegularExpression("Type 1 +(WinAnsi|Symbol|Builtin) +no +no +no")))
        << line.toStdString();
    if (!line.startsWith("Symbol")) {
      EXPECT_TRUE(line.contains("WinAnsi")) << line.toStdString();
    }
  }
}

TEST(PdfFonts, RefusedFamiliesChangeNothing) {
  rt::ScopedRecordingMessages boxes;
  TestPdf pdf("P", "pt", kFtbDir);
  pdf.OPEN();
  pdf.ADDPAGE();
  pdf.SETFONT("Times", "B", 10);
  pdf.take();
  for (const char* family : {"System", "Times New Roman", "Courier New"}) pdf.SETFONT(family, "", 10);
  pdf.SETFONT("Times", "U", 10);
  EXPECT_EQ(boxes.texts(), (QStringList{"KVPDF error: Incorrect font family or style : System ",
                                        "KVPDF error: Incorrect font family or style : Times New Roman ",
                                        "KVPDF error: Incorrect font family or style : Courier New ",
                                        "KVPDF error: Incorrect font family or style : Times U"}));
  EXPECT_EQ(pdf.take(), QByteArray());
  EXPECT_EQ(pdf.FONTS.size(), 1u);
}

TEST(PdfFonts, SizeChangeWithoutFontAndMeasuringWithoutFont) {
  TestPdf pdf("P", "pt", kFtbDir);
  pdf.OPEN();
  pdf.ADDPAGE();
  pdf.take();
  pdf.SETFONTSIZE(20);
  EXPECT_EQ(pdf.take(), QByteArray());
  EXPECT_EQ(pdf.GETSTRINGWIDTH("abc"), 0);
  pdf.SETFONT("Arial", "", 0);  // size 0 keeps the size of construction, 12
  EXPECT_DOUBLE_EQ(pdf.FONTSIZE, 12.0);
  EXPECT_EQ(pdf.GETSTRINGWIDTH(""), 0);
  // Helvetica: a 556, space 278, A 667, at 12 pt in points.
  EXPECT_NEAR(pdf.GETSTRINGWIDTH("a A"), (556 + 278 + 667) * 12 / 1000.0, 1e-9);
  // Umlauts are measured by their Windows-1252 code.
  EXPECT_NEAR(pdf.GETSTRINGWIDTH(QString::fromUtf8("Ä")), 667 * 12 / 1000.0, 1e-9);
}

TEST(PdfFonts, DefaultFontPathIsTheProgramDirectory) {
  KVPDF::setDefaultFontPath({});
  EXPECT_EQ(KVPDF::defaultFontPath(), QString());  // no application object in this test
  {
    int argc = 1;
    char name[] = "print_pdf_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    EXPECT_EQ(KVPDF::defaultFontPath(), QCoreApplication::applicationDirPath() + "/");
  }
  QTemporaryDir dir;
  writeFile(dir.filePath("times.ftb"), "*=>500");
  KVPDF::setDefaultFontPath(dir.path() + "/");
  TestPdf pdf("P", "pt");
  pdf.SETFONT("times", "", 10);
  EXPECT_DOUBLE_EQ(pdf.GETSTRINGWIDTH("abc"), 15.0);
  KVPDF::setDefaultFontPath({});
}

// The generated tables against reportlab's standard-font metrics.
TEST(PdfFonts, GeneratedTablesAgreeWithAnIndependentSource) {
  const QString script = QStringLiteral(R"PY(
import re, sys
from reportlab.pdfbase import _fontdata as f
files = {'Courier': 'courier', 'Courier-Bold': 'courierb', 'Courier-Oblique': 'courieri',
  'Courier-BoldOblique': 'courierbi', 'Helvetica': 'helvetica', 'Helvetica-Bold': 'helveticab',
  'Helvetica-Oblique': 'helveticai', 'Helvetica-BoldOblique': 'helveticabi', 'Times-Roman': 'times',
  'Times-Bold': 'timesb', 'Times-Italic': 'timesi', 'Times-BoldItalic': 'timesbi',
  'Symbol': 'symbol', 'ZapfDingbats': 'zapfdingbats'}
for ps, stem in files.items():
    text = open(sys.argv[1] + stem + '.ftb').read()
    table = {int(c): int(w) for c, w in re.findall(r'chr\((\d+)\)=>(-?\d+)', text)}
    enc = f.encodings['SymbolEncoding' if ps == 'Symbol' else
                      'ZapfDingbatsEncoding' if ps == 'ZapfDingbats' else 'WinAnsiEncoding']
    widths = f.widthsByFontGlyph[ps]
    checked = 0
    for code in range(256):
        glyph = enc[code]
        if glyph is None or glyph not in widths:
            continue
        checked += 1
        if table.get(code) != widths[glyph]:
            print('MISMATCH', ps, code, glyph, table.get(code), widths[glyph])
    print(ps, checked)
)PY");
  const pdftest::Run r = pdftest::python(script, {kFtbDir});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QString out = QString::fromUtf8(r.out);
  EXPECT_FALSE(out.contains("MISMATCH")) << out.toStdString();
  EXPECT_TRUE(out.contains("Helvetica 224\n")) << out.toStdString();
  EXPECT_TRUE(out.contains("Courier 224\n"));
  EXPECT_TRUE(out.contains("Symbol 189\n"));
  EXPECT_TRUE(out.contains("ZapfDingbats 202\n"));

  // And through the writer's own parser.
  TestPdf pdf("P", "pt", kFtbDir);
  pdf.SETFONT("helvetica", "", 1000);
  EXPECT_DOUBLE_EQ(pdf.GETSTRINGWIDTH("a"), 556);
  EXPECT_DOUBLE_EQ(pdf.GETSTRINGWIDTH(" "), 278);
  EXPECT_DOUBLE_EQ(pdf.GETSTRINGWIDTH("A"), 667);
  pdf.SETFONT("courier", "BI", 1000);
  for (const char* s : {"i", "W", "\xE4", "~"}) EXPECT_DOUBLE_EQ(pdf.GETSTRINGWIDTH(QString::fromLatin1(s)), 600);
  // Each generated file stays within the size the reader expects.
  for (const QFileInfo& fi : QDir(kFtbDir).entryInfoList({"*.ftb"})) EXPECT_LE(fi.size(), 32000);
  EXPECT_EQ(QDir(kFtbDir).entryList({"*.ftb"}).size(), 14);
}

}  // namespace

namespace {

TEST(PdfFontTable, ArbitraryBytesParseWithoutHarm) {
  quint32 seed = 99;
  auto next = [&seed]() { return seed = seed * 1664525u + 1013904223u; };
  const char alphabet[] = "chrCHR()'\\=>*,0123456789 \n\r\t-x";
  for (int i = 0; i < 2000; ++i) {
    QByteArray text;
    const int n = int(next() % 60);
    for (int k = 0; k < n; ++k)
      text += (next() & 1) ? alphabet[(next() >> 8) % (sizeof(alphabet) - 1)] : char(next() >> 24);
    std::vector<QByteArray> bad;
    parse(text, &bad);
  }
}

}  // namespace
