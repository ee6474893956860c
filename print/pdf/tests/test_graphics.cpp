// Page state, colours, lines, rectangles and the page hooks.
#include "pdftools.h"

#include "runtime/core/messages.h"

#include <gtest/gtest.h>

using pdftest::TestPdf;

namespace {

// A negative argument counts from the right or bottom edge: the page is 210.01 wide, so SETX(-10)
// gives 200.01. Zero is not negative, so SETX(0) stands at the left edge itself, not at the
// margin.
TEST(PdfGraphics, PositionsCountFromTheEdgesWhenNegative) {
  TestPdf pdf;
  pdf.OPEN();
  pdf.ADDPAGE();
  EXPECT_DOUBLE_EQ(pdf.GETX(), 10.0);
  EXPECT_DOUBLE_EQ(pdf.GETY(), 10.0);
  EXPECT_NEAR(pdf.SETX(-10), 200.01, 1e-9);
  EXPECT_NEAR(pdf.SETY(-20), 277.0, 1e-9);
  EXPECT_DOUBLE_EQ(pdf.GETX(), 10.0);  // SETY moves to the left margin
  EXPECT_DOUBLE_EQ(pdf.SETX(0), 0.0);
  pdf.SETXY(50, 60);
  EXPECT_DOUBLE_EQ(pdf.GETX(), 50.0);
  EXPECT_DOUBLE_EQ(pdf.GETY(), 60.0);
  pdf.CELL(20, 5);
  // Without an argument LN advances by the height of the last cell, here 60 + 5 = 65, whereas
  // LN(0) only returns x to the left margin.
  pdf.LN();
  EXPECT_DOUBLE_EQ(pdf.GETY(), 65.0);
  EXPECT_DOUBLE_EQ(pdf.GETX(), 10.0);
  pdf.SETX(40);
  pdf.LN(0);
  EXPECT_DOUBLE_EQ(pdf.GETY(), 65.0);
  EXPECT_DOUBLE_EQ(pdf.GETX(), 10.0);
  pdf.LN(2.5);
  EXPECT_DOUBLE_EQ(pdf.GETY(), 67.5);
  pdf.SETAUTOPAGEBREAK(false, 0);
  EXPECT_DOUBLE_EQ(pdf.PAGEBREAKTRIGGER, pdf.HEIGHT);
  EXPECT_EQ(pdf.PAGENO(), 1);
}

// Black comes out with the one-part grey operators, and so does the case with a negative green,
// where 128 / 255 gives 0.502. White keeps the three-part form.
TEST(PdfGraphics, ColourOperators) {
  struct Case { int r, g, b; const char* draw; const char* fill; };
  const Case cases[] = {
      {0, 0, 0, "0 G", "0 g"},
      {255, 0, 0, "1 0 0 RG", "1 0 0 rg"},
      {128, -1, 0, "0.502 G", "0.502 g"},
      {255, 255, 255, "1 1 1 RG", "1 1 1 rg"},
      {0, 0, 255, "0 0 1 RG", "0 0 1 rg"},
      {51, 102, 153, "0.2 0.4 0.6 RG", "0.2 0.4 0.6 rg"},
  };
  for (const Case& c : cases) {
    TestPdf pdf;
    pdf.OPEN();
    pdf.ADDPAGE();
    pdf.take();
    pdf.SETDRAWCOLOR(c.r, c.g, c.b);
    pdf.SETFILLCOLOR(c.r, c.g, c.b);
    EXPECT_EQ(pdf.take(), QByteArray(c.draw) + "\n" + c.fill + "\n") << c.draw;
    // The text colour writes nothing to the page by itself; it is kept as a fill operator.
    pdf.SETTEXTCOLOR(c.r, c.g, c.b);
    EXPECT_EQ(pdf.take(), QByteArray());
    EXPECT_EQ(pdf.TEXTCOLOR, QString(c.fill));
  }
}

// The flag tells whether text and fill colour differ, so the last step raises it by changing the
// fill while the text stays black.
TEST(PdfGraphics, TextColourSetsTheFlagOnly) {
  TestPdf pdf;
  pdf.SETTEXTCOLOR(255, 0, 0);
  EXPECT_TRUE(pdf.COLORFLAG);
  pdf.SETTEXTCOLOR(0, 0, 0);
  EXPECT_FALSE(pdf.COLORFLAG);
  pdf.SETFILLCOLOR(0, 0, 255);
  EXPECT_TRUE(pdf.COLORFLAG);
}

TEST(PdfGraphics, SettingsBeforeTheFirstPageAreWrittenOnIt) {
  TestPdf pdf;
  pdf.SETLINEWIDTH(0.3);
  pdf.SETFILLCOLOR(255, 255, 255);
  pdf.SETDRAWCOLOR(0, 0, 255);
  pdf.OPEN();
  EXPECT_EQ(pdf.take(), "%PDF-1.3\n");
  pdf.ADDPAGE();
  const QByteArray page = pdf.take();
  // The settings come out as width, draw colour, fill colour, although the fill was set before the
  // draw colour. The scale 2.834646 is 72 / 25.4, the points in a millimetre.
  EXPECT_TRUE(page.endsWith("stream\n2.834646 0 0 2.834646 0 841.9 cm\n2 J\n0.3 w\n0 0 1 RG\n1 1 1 rg\n"))
      << page.toStdString();
}

TEST(PdfGraphics, LinesAndRectangles) {
  TestPdf pdf("P", "pt");
  pdf.OPEN();
  pdf.ADDPAGE();
  pdf.take();
  pdf.LINE(10, 20, 100, 20);
  pdf.RECT(10, 20, 30, 40, "D");
  pdf.RECT(10, 20, 30, 40, "F");
  pdf.RECT(10, 20, 30, 40, "DF");
  pdf.RECT(10, 20, 30, 40, "FD");
  // An empty or lower-case style falls back to the stroked outline.
  pdf.RECT(10, 20, 30, 40, "");
  pdf.RECT(10, 20, 30, 40, "f");
  pdf.SETLINEWIDTH(0.25);
  EXPECT_EQ(pdf.take(),
            "10 -20 m 100 -20 l S\n10 -20 30 -40 re S\n10 -20 30 -40 re f\n10 -20 30 -40 re B\n"
            "10 -20 30 -40 re B\n10 -20 30 -40 re S\n10 -20 30 -40 re S\n0.25 w\n");
}

TEST(PdfGraphics, NegativeCoordinatesAreWrittenAsTheNegatedNumber) {
  TestPdf pdf("P", "pt");
  pdf.OPEN();
  pdf.ADDPAGE();
  pdf.take();
  // A y of -5 becomes 5 and a y of 0 becomes -0. A minus sign simply put before the digits would
  // give --5, which is no PDF number.
  pdf.LINE(-5, -5, 10, 0);
  pdf.RECT(1, -2.5, 3, -4, "F");
  const QByteArray s = pdf.take();
  EXPECT_EQ(s, "-5 5 m 10 -0 l S\n1 2.5 3 4 re f\n");
  EXPECT_FALSE(s.contains("--"));
  QTemporaryDir dir;
  pdftest::writeAndCheck(pdf, dir, "neg.pdf");
}

// A subclass that decorates each page, as the list reports do.
class DecoratedPdf : public TestPdf {
 public:
  using TestPdf::TestPdf;
  int headers = 0, footers = 0;
  bool footerFlag = false;
  void HEADER() override {
    ++headers;
    SETLINEWIDTH(1);
    SETDRAWCOLOR(255, 0, 0);
    LINE(0, 5, 50, 5);
  }
  void FOOTER() override {
    ++footers;
    footerFlag = INFOOTER;
  }
};

TEST(PdfGraphics, HeaderSettingsHoldOnlyForTheHeader) {
  DecoratedPdf pdf;
  pdf.SETLINEWIDTH(0.2);
  pdf.OPEN();
  pdf.ADDPAGE();
  EXPECT_EQ(pdf.headers, 1);
  EXPECT_EQ(pdf.footers, 0);
  const QByteArray page = pdftest::firstContent(pdf.documentBytes());
  // The width and draw colour changed by the header are written back after it; the fill colour was
  // not touched and is not repeated.
  EXPECT_TRUE(page.endsWith("2 J\n0.2 w\n1 w\n1 0 0 RG\n0 -5 m 50 -5 l S\n0.2 w\n0 G\n"))
      << page.toStdString();
  EXPECT_DOUBLE_EQ(pdf.LINEWIDTH, 0.2);
  EXPECT_EQ(pdf.DRAWCOLOR, "0 G");
  pdf.ADDPAGE();
  // A page's footer runs when the next page starts or the document closes, so the second one is
  // counted only after CLOSE.
  EXPECT_EQ(pdf.footers, 1);
  EXPECT_TRUE(pdf.footerFlag);
  pdf.CLOSE();
  EXPECT_EQ(pdf.footers, 2);
  QTemporaryDir dir;
  pdftest::writeAndCheck(pdf, dir, "header.pdf");
}

}  // namespace
