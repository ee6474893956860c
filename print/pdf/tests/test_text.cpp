// Text at a point, cells and wrapped blocks.
#include "pdftools.h"

#include <gtest/gtest.h>

using pdftest::TestPdf;

namespace {

const QString kFtbDir = QStringLiteral(KELL_FTB_DIR);

// A writer in points on an open page with Helvetica at 10 points.
struct PageFixture {
  TestPdf pdf{"P", "pt", kFtbDir};
  PageFixture() {
    pdf.OPEN();
    pdf.ADDPAGE();
    pdf.SETFONT("Helvetica", "", 10);
    pdf.take();
  }
};

TEST(PdfText, EscapeDoublesBackslashesFirst) {
  EXPECT_EQ(TestPdf::ESCAPE_("a\\)b(c)"), "a\\\\\\)b\\(c\\)");
  EXPECT_EQ(TestPdf::ESCAPE_("plain"), "plain");
}

TEST(PdfText, DrawTextKeepsThePosition) {
  PageFixture f;
  f.pdf.SETXY(30, 40);
  f.pdf.DRAWTEXT(12.5, 100, QString::fromUtf8("Grüner (Veltliner)"));
  EXPECT_EQ(f.pdf.take(), "BT 12.5 -100 Td (Gr\xFCner \\(Veltliner\\)) Tj ET\n");
  f.pdf.SETTEXTCOLOR(255, 0, 0);
  f.pdf.DRAWTEXT(1, 2, "x");
  EXPECT_EQ(f.pdf.take(), "q 1 0 0 rg BT 1 -2 Td (x) Tj ET Q\n");
  EXPECT_DOUBLE_EQ(f.pdf.GETX(), 30);
  EXPECT_DOUBLE_EQ(f.pdf.GETY(), 40);
}

TEST(PdfText, CellFramesFillsAndAlignment) {
  PageFixture f;
  TestPdf& pdf = f.pdf;
  // Width 0 spans to the right margin.
  pdf.CELL(0, 10, "", 1, 0, "", 0);
  EXPECT_EQ(pdf.take(), "28.35 -28.35 538.6 -10 re S \n");
  EXPECT_NEAR(pdf.GETX(), 28.35 + 538.6, 1e-9);
  pdf.SETX(28.35);
  pdf.CELL(20, 10, "", 0, 0, "", 1);
  EXPECT_EQ(pdf.take(), "28.35 -28.35 20 -10 re f \n");
  pdf.CELL(20, 10, "", 1, 1, "", 1);
  EXPECT_EQ(pdf.take(), "48.35 -28.35 20 -10 re B \n");
  EXPECT_DOUBLE_EQ(pdf.GETX(), pdf.LEFTMARGIN);
  EXPECT_DOUBLE_EQ(pdf.GETY(), 38.35);
  EXPECT_DOUBLE_EQ(pdf.LASTHEIGHT, 10);

  // "aaaa" in Helvetica 10: 4 × 5.56 = 22.24 wide. Baseline 38.35 + 5 + 3.
  pdf.SETX(100);
  pdf.CELL(50, 10, "aaaa", 0, 0, "C", 0);
  pdf.CELL(50, 10, "aaaa", 0, 0, "R", 0);
  pdf.CELL(50, 10, "aaaa", 0, 0, "L", 0);
  pdf.CELL(50, 10, "aaaa", 0, 0, "c", 0);
  EXPECT_EQ(pdf.take(),
            "BT 113.88 -46.35 Td (aaaa) Tj ET\nBT 174.925 -46.35 Td (aaaa) Tj ET\n"
            "BT 202.835 -46.35 Td (aaaa) Tj ET\nBT 252.835 -46.35 Td (aaaa) Tj ET\n");
  pdf.SETTEXTCOLOR(0, 0, 255);
  pdf.CELL(10, 10, "b", 1, 0, "", 0);
  EXPECT_EQ(pdf.take(), "300 -38.35 10 -10 re S q 0 0 1 rg BT 302.835 -46.35 Td (b) Tj ET Q\n");
}

TEST(PdfText, CellBreaksThePageExceptInTheFooter) {
  PageFixture f;
  TestPdf& pdf = f.pdf;
  pdf.SETXY(200, 780);
  pdf.CELL(10, 10, "x", 0, 0, "", 0);
  EXPECT_EQ(pdf.PAGENO(), 2);
  EXPECT_DOUBLE_EQ(pdf.GETY(), pdf.LEFTMARGIN);
  EXPECT_DOUBLE_EQ(pdf.GETX(), 210);
  // The font is set again on the new page before the cell's text.
  EXPECT_TRUE(pdf.take().contains("BT /F1 10 Tf ET\nBT 202.835 -36.35 Td (x) Tj ET\n"));
}

class FooterPdf : public TestPdf {
 public:
  using TestPdf::TestPdf;
  void FOOTER() override {
    SETY(-5);
    CELL(10, 10, "Seite", 0, 0, "", 0);
  }
};

TEST(PdfText, FooterCellsNeverBreak) {
  FooterPdf pdf("P", "pt", kFtbDir);
  pdf.OPEN();
  pdf.ADDPAGE();
  pdf.SETFONT("Times", "", 8);
  pdf.ADDPAGE();
  pdf.CLOSE();
  EXPECT_EQ(pdf.PAGENO(), 2);
  QTemporaryDir dir;
  pdftest::writeAndCheck(pdf, dir, "footer.pdf");
}

TEST(PdfText, MultiCellWrapsAtBlanksAndInsideLongWords) {
  PageFixture f;
  TestPdf& pdf = f.pdf;
  // Usable width 100 - 2 × 2.835 points: 94.33 / 5.56 = 16.9 "a"s.
  pdf.MULTICELL(100, 12, "aaaa aaaa aaaa aaaa aaaaaaaaaaaaaaaaaaaaaaaaaaa\r\nB\r\n", 0, "L", 0);
  const QByteArray s = pdf.take();
  const QList<QByteArray> lines = s.trimmed().split('\n');
  ASSERT_EQ(lines.size(), 5) << s.toStdString();
  // The fourth word does not fit; "aaaa" before the long word breaks at its
  // blank; the long word is cut after 16 characters; the return ends a line.
  EXPECT_TRUE(lines[0].endsWith("(aaaa aaaa aaaa) Tj ET"));
  EXPECT_TRUE(lines[1].endsWith("(aaaa) Tj ET"));
  EXPECT_TRUE(lines[2].endsWith("(" + QByteArray(16, 'a') + ") Tj ET"));
  EXPECT_TRUE(lines[3].endsWith("(" + QByteArray(11, 'a') + ") Tj ET"));
  EXPECT_TRUE(lines[4].endsWith("(B) Tj ET")) << s.toStdString();
  EXPECT_DOUBLE_EQ(pdf.GETX(), pdf.LEFTMARGIN);
}

TEST(PdfText, MultiCellLineBreaksAndSingleCharacters) {
  PageFixture f;
  TestPdf& pdf = f.pdf;
  pdf.MULTICELL(100, 10, "A\r\nB\r\n", 0, "", 0);
  EXPECT_EQ(pdf.take(), "BT 31.185 -36.35 Td (A) Tj ET\nBT 31.185 -46.35 Td (B) Tj ET\n");
  EXPECT_DOUBLE_EQ(pdf.GETY(), 48.35);
  // A character wider than the usable width stands alone on its line.
  pdf.MULTICELL(6, 10, "WW", 0, "", 0);
  const QByteArray s = pdf.take();
  EXPECT_EQ(s.count("(W) Tj"), 2) << s.toStdString();
  EXPECT_EQ(s.count("Tj"), 2) << s.toStdString();
  // An empty text prints one empty line.
  const double y = pdf.GETY();
  pdf.MULTICELL(50, 7, "", 0, "", 0);
  EXPECT_DOUBLE_EQ(pdf.GETY(), y + 7);
  EXPECT_EQ(pdf.take(), QByteArray());
}

TEST(PdfText, MultiCellJustifies) {
  PageFixture f;
  TestPdf& pdf = f.pdf;
  // Widths: "a" 556, blank 278; usable width 9433 (in thousandths of 10 pt).
  pdf.MULTICELL(100, 10, "aaaa aaaa aaaa aaaa\raa a", 0, "J", 0);
  const QByteArray s = pdf.take();
  // Line 1 "aaaa aaaa aaaa": 7228 wide before the break blank, 3 blanks.
  const double ws = (9433.0 - 7228) / 1000 * 10 / 2;
  const QByteArray expected = FMTREAL_(ws, 6).toLatin1() + " Tw\n";
  EXPECT_TRUE(s.startsWith(expected)) << s.toStdString();
  EXPECT_EQ(s.count("0 Tw\n"), 2) << s.toStdString();  // before the forced break, before the last line
  EXPECT_EQ(pdf.WORDSPACING, 0);
  // A line whose only blank is the break blank gets no spacing.
  pdf.MULTICELL(40, 10, "aaaaa aaaaa", 0, "J", 0);
  EXPECT_TRUE(pdf.take().startsWith("0 Tw\n"));
}

TEST(PdfText, MultiCellEdges) {
  PageFixture f;
  TestPdf& pdf = f.pdf;
  pdf.SETXY(20, 100);
  pdf.MULTICELL(40, 10, "aaaa aaaa aaaa", 1, "", 0);  // wraps into three lines
  const QByteArray wrapped = pdf.take();
  EXPECT_EQ(wrapped.count(" m 60 -100 l\n"), 1) << wrapped.toStdString();      // one top edge
  EXPECT_EQ(wrapped.count(" l 60 -110 l 60 -100 l S\n"), 1) << wrapped.toStdString();
  EXPECT_EQ(wrapped.count("l S\n"), 3);  // a bottom edge under every line
  pdf.SETXY(20, 200);
  pdf.MULTICELL(40, 10, "a\rb\rc", 1, "", 0);
  const QByteArray forced = pdf.take();
  EXPECT_EQ(forced.count("20 -200 m 60 -200 l\n"), 1);
  EXPECT_EQ(forced.count("20 -200 m 20 -210 l 60 -200 m 60 -210 l S\n"), 1) << forced.toStdString();
  EXPECT_EQ(forced.count("20 -220 m 20 -230 l 60 -230 l 60 -220 l S\n"), 1) << forced.toStdString();
}

TEST(PdfText, MultiCellWithoutFontWritesNothing) {
  TestPdf pdf("P", "pt", kFtbDir);
  pdf.OPEN();
  pdf.ADDPAGE();
  pdf.take();
  pdf.SETXY(40, 50);
  pdf.MULTICELL(100, 10, "Text", 1, "J", 1);
  EXPECT_EQ(pdf.take(), QByteArray());
  EXPECT_DOUBLE_EQ(pdf.GETX(), 40);
  EXPECT_DOUBLE_EQ(pdf.GETY(), 50);
}

TEST(PdfText, TextsComeBackWithUmlautsThroughPdftotext) {
  TestPdf pdf("P", "mm", kFtbDir);
  pdf.OPEN();
  pdf.ADDPAGE();
  pdf.SETFONT("Arial", "", 12);
  pdf.CELL(0, 8, QString::fromUtf8("Weißburgunder Spätlese – 12,50 €"), 0, 1, "", 0);
  pdf.SETFONT("Times", "B", 10);
  pdf.MULTICELL(60, 5, QString::fromUtf8("Öko-Weingut Müller (Rheinhessen) mit einer langen Beschreibung"),
                1, "J", 0);
  pdf.DRAWTEXT(20, 200, QString::fromUtf8("Ärger \\ Übermut"));
  QTemporaryDir dir;
  const QString path = pdftest::writeAndCheck(pdf, dir, "text.pdf");
  const pdftest::Run r = pdftest::run("pdftotext", {"-enc", "UTF-8", path, "-"});
  const QString text = QString::fromUtf8(r.out).simplified();
  EXPECT_TRUE(text.contains(QString::fromUtf8("Weißburgunder Spätlese – 12,50 €"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QString::fromUtf8("Öko-Weingut Müller"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QString::fromUtf8("(Rheinhessen)"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QString::fromUtf8("Ärger \\ Übermut"))) << text.toStdString();
}

}  // namespace
