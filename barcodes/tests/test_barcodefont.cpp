// The barcode font as other programs read it (fontTools, fontconfig) and its
// codes as a scanner reads them from the virtual PDF device's pages.
#include "barcodes/ean13.h"
#include "barcodes/tests/barcodetools.h"
#include "print/printer.h"
#include "runtime/gui/barcodefont.h"
#include "runtime/gui/drawing.h"
#include "runtime/testsupport/barcodefont.h"

#include <QDir>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace {

const QString kFontFile = QStringLiteral(KELL_BINARY_DIR "/barcodes/EAN13HalfHeight.ttf");

class BarcodeFont : public ::testing::Test {
 protected:
  void SetUp() override {
    barcodetest::app();
    ASSERT_TRUE(rt::testsupport::registerBuildTreeBarcodeFont());
  }
};

// What fontTools reads: names, fsType, and per print character its advance
// in modules (argv[2] modules per em), whether its left side bearing is the outline's xMin, and
// whether it draws anything.
const char* kFontReport = R"(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
print("family", f["name"].getDebugName(1))
print("postscript", f["name"].getDebugName(6))
print("fstype", f["OS/2"].fsType)
print("covers", int(f["head"].yMax <= f["hhea"].ascent and f["head"].yMin >= f["hhea"].descent))
module = f["head"].unitsPerEm / float(sys.argv[2])
cmap, glyf, hmtx = f.getBestCmap(), f["glyf"], f["hmtx"]
chars = [c for c in range(0x20, 0x100) if c in cmap]
for c in chars:
    g = glyf[cmap[c]]
    adv, lsb = hmtx[cmap[c]]
    drawn = g.numberOfContours > 0
    xmin = g.xMin if drawn else 0
    print("glyph", c, adv / module, int(lsb == xmin), int(drawn))
)";

TEST_F(BarcodeFont, FontToolsAndFontconfigReadTheFile) {
  QTemporaryDir dir;
  const QString script = dir.filePath("report.py");
  {
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kFontReport);
  }
  int exit = -1;
  const QStringList lines = barcodetest::run("/usr/bin/python3", {script, kFontFile, QString::number(rt::kBarcodeModulesPerEm)}, &exit).split('\n');
  ASSERT_EQ(exit, 0);
  ASSERT_GE(lines.size(), 4);
  EXPECT_EQ(lines[0], "family EAN-13 Half Height");
  EXPECT_EQ(lines[1], "postscript EAN-13HalfHeight");
  EXPECT_EQ(lines[2], "fstype 0");
  EXPECT_EQ(lines[3], "covers 1");

  // The print characters and their widths in modules; every other mapped
  // character is empty.
  std::map<int, double> width;
  for (int d = 0; d < 10; ++d) {
    width['!' + d] = 11;
    width['`' + d] = 10;
    width['0' + d] = width['@' + d] = width['P' + d] = 7;
    width['p' + d] = 17;
  }
  width['|'] = 5;
  ASSERT_EQ(width.size(), 61u);
  int printChars = 0;
  for (const QString& line : lines) {
    if (!line.startsWith("glyph ")) continue;
    const QStringList f = line.split(' ');
    const int code = f[1].toInt();
    SCOPED_TRACE(code);
    EXPECT_EQ(f[3], "1") << "left side bearing differs from xMin";
    auto it = width.find(code);
    if (it == width.end()) {
      EXPECT_EQ(f[4], "0") << "not a print character, yet drawn";
      continue;
    }
    ++printChars;
    EXPECT_EQ(f[2].toDouble(), it->second);
    EXPECT_EQ(f[4], "1");
  }
  EXPECT_EQ(printChars, 61);

  EXPECT_EQ(barcodetest::run("fc-scan", {"--format", "%{family}", kFontFile}), "EAN-13 Half Height");
}

TEST_F(BarcodeFont, PixelSizesPutModulesOnWholeDots) {
  struct Case {
    double points, dpi;
    int pixels;
  } cases[] = {{24, 600, 192}, {28, 600, 224}, {32, 600, 256}, {36, 600, 288}, {40, 600, 320}, {42, 600, 320},
               {24, 96, 32},   {28, 96, 32},   {36, 96, 32},   {8, 96, 32},    {80, 96, 96}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    QFont f(rt::kBarcodeFamily);
    f.setPointSizeF(c.points);
    const QFont q = rt::barcodeFontForDevice(f, c.dpi);
    EXPECT_EQ(q.pixelSize(), c.pixels);
    EXPECT_FALSE(q.kerning());
    EXPECT_EQ(q.hintingPreference(), QFont::PreferNoHinting);
    EXPECT_TRUE(q.styleStrategy() & QFont::NoAntialias);
  }
  // Other faces stay as they are.
  QFont arial("Liberation Sans", 28);
  EXPECT_EQ(rt::barcodeFontForDevice(arial, 600), arial);
  // A screen font of the runtime in the face: one module a pixel at 96 dpi.
  EXPECT_EQ(rt::FONT(rt::FONTANY, 36, rt::kBarcodeFamily).qfont().pixelSize(), 32);
  EXPECT_EQ(rt::FONT(rt::FONTANY, 36, rt::kBarcodeFamily).FONTHEIGHT(), 36);
}

// The codes of the decoding table: every first digit, the check-digit
// examples, in-house codes and a code stored as 12 digits in its field.
QStringList codeTable() {
  QStringList codes;
  for (int f = 0; f < 10; ++f) codes << QString::number(f) + "12345678901";
  codes << "200000000001" << "2000000000012" << "590123412345" << "400000000000" << "12345678901"
        << "2000000000015" << "2000000000046" << "2000000999999" << "400638133393 ";
  return codes;
}

// The printer draws a code as its characters' glyphs side by side; the page
// is the same as that of the code laid out as text by the painter.
TEST_F(BarcodeFont, CodesDrawnAsGlyphsLookLikeTheLaidOutText) {
  QTemporaryDir dir;
  const auto pdfPrinter = [](const QString& file) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(file);
    printer->setPageSize(QPageSize(QPageSize::A4));
    return printer;
  };
  struct Line {
    QString text;
    int points;
    rt::POINT at;
  };
  std::vector<Line> lines;
  for (int i = 0; i < 6; ++i) {
    EAN13 ean(codeTable()[i]);
    ean.CHECKSUM();
    lines.push_back({ean.GETPRINTCODE(), i % 2 ? 42 : 28, rt::POINT{300, 6000 - 800 * i}});
  }
  lines.push_back({QStringLiteral("Text 123 \u00e4\u00df"), 28, rt::POINT{300, 500}});

  auto glyphPrinter = pdfPrinter(dir.filePath("glyphs.pdf"));
  {
    auto surface = std::make_shared<rt::QPrinterSurface>(glyphPrinter.get());
    struct Pages : rt::PRINTER {
      using rt::PRINTER::PRINTER;
      std::function<bool(int)> expose;
      bool PRINTEREXPOSE(int page) override { return expose(page); }
    } pages("Glyphs", surface);
    pages.expose = [&](int) {
      for (const Line& l : lines) {
        pages.FONT(rt::PRINTFONT::byName(rt::kBarcodeFamily, l.points));
        pages.TEXTPRINT(l.text, l.at);
      }
      return false;
    };
    ASSERT_TRUE(pages.START());
  }
  auto textPrinter = pdfPrinter(dir.filePath("text.pdf"));
  {
    textPrinter->setResolution(rt::PRINTER_DPI);
    const int height = textPrinter->pageLayout().paintRectPixels(rt::PRINTER_DPI).height();
    QPainter painter(textPrinter.get());
    for (const Line& l : lines) {
      const QFont font = rt::barcodeFontForDevice(rt::PRINTFONT::byName(rt::kBarcodeFamily, l.points)->qfont(),
                                                  rt::PRINTER_DPI);
      painter.setFont(font);
      painter.drawText(QPoint(l.at.x, height - l.at.y - QFontMetrics(font, textPrinter.get()).descent()), l.text);
    }
  }
  QDir(dir.path()).mkpath("g");
  QDir(dir.path()).mkpath("t");
  const std::vector<QImage> glyphs = barcodetest::renderPages(dir.filePath("glyphs.pdf"), dir.filePath("g"));
  const std::vector<QImage> text = barcodetest::renderPages(dir.filePath("text.pdf"), dir.filePath("t"));
  ASSERT_EQ(glyphs.size(), 1u);
  ASSERT_EQ(text.size(), 1u);
  EXPECT_TRUE(glyphs[0] == text[0]);
}

TEST_F(BarcodeFont, CodesOnThePdfDeviceDecodeAtEverySize) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath("codes.pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  printer.setPageSize(QPageSize(QPageSize::A4));
  auto surface = std::make_shared<rt::QPrinterSurface>(&printer);
  const rt::PaperGeometry g = surface->geometry();

  struct Placed {
    QString code, print;
    int points;
    rt::POINT at;
    rt::DIMENSION size;
  };
  std::vector<Placed> placed;
  const int sizes[] = {24, 28, 32, 36, 40, 42};
  {
    struct Pages : rt::PRINTER {
      using rt::PRINTER::PRINTER;
      std::function<bool(int)> expose;
      bool PRINTEREXPOSE(int page) override { return expose(page); }
    } job("Barcode", surface);
    job.expose = [&](int page) {
      const int points = sizes[page - 1];
      job.FONT(rt::PRINTFONT::byName(rt::kBarcodeFamily, points));
      const QStringList codes = codeTable();
      for (int i = 0; i < codes.size(); ++i) {
        EAN13 ean(codes[i]);
        ean.CHECKSUM();
        const QString print = ean.GETPRINTCODE();
        const rt::DIMENSION size = job.SIZETEXT(print);
        const int column = i % 2, row = i / 2;
        const rt::POINT at{200 + column * (size.width + 400), g.printable.height - 200 - (row + 1) * (size.height + 150)};
        job.TEXTPRINT(print, at);
        placed.push_back({ean.BARCODE(), print, points, at, size});
      }
      return page < int(std::size(sizes));
    };
    ASSERT_TRUE(job.START());
  }

  const std::vector<QImage> pages = barcodetest::renderPages(pdf, dir.path());
  ASSERT_EQ(pages.size(), std::size(sizes));
  for (const Placed& c : placed) {
    SCOPED_TRACE((c.code + " at " + QString::number(c.points) + " pt").toStdString());
    const int module = rt::barcodePixelSize(c.points * 600.0 / 72) / rt::kBarcodeModulesPerEm;
    EXPECT_EQ(c.size.width, 113 * module);
    EXPECT_EQ(c.size.height, 34 * module);
    const QImage& page = pages[std::find(std::begin(sizes), std::end(sizes), c.points) - std::begin(sizes)];
    const int left = g.offset.x + c.at.x, top = g.offset.y + g.printable.height - c.at.y - c.size.height;
    const QRect box(left - 60, top - 60, c.size.width + 120, c.size.height + 120);
    EXPECT_EQ(barcodetest::decode(page, box, dir.path()), c.code.toStdString());
    // A scan line through the bars: 30 bars and 29 spaces, each a whole
    // number of modules, 95 modules in all.
    const std::vector<int> runs = barcodetest::runsAlong(page, box, top + 10 * module);
    ASSERT_EQ(runs.size(), 59u);
    int modules = 0;
    for (int r : runs) {
      EXPECT_EQ(r % module, 0) << r;
      modules += r / module;
    }
    EXPECT_EQ(modules, 95);
  }

  const QString fonts = barcodetest::run("pdffonts", {pdf});
  EXPECT_TRUE(fonts.contains(QRegularExpression("EAN-13HalfHeight\\s+\\S.*\\byes\\s+(yes|no)\\s+(yes|no)")))
      << fonts.toStdString();
  const QString text = barcodetest::run("pdftotext", {"-raw", pdf, "-"});
  for (const Placed& c : placed) EXPECT_TRUE(text.contains(c.print)) << c.print.toStdString();
}

// On a 96-dpi screen a module is one pixel, which a scanner still reads.
TEST_F(BarcodeFont, ScreenDrawingDecodesAtOnePixelPerModule) {
  QTemporaryDir dir;
  for (int points : {24, 28, 36}) {
    SCOPED_TRACE(points);
    const QFont font = rt::FONT(rt::FONTANY, points, rt::kBarcodeFamily).qfont();
    QImage image(200, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      painter.setFont(font);
      painter.setPen(Qt::black);
      painter.drawText(QPoint(10, 10 + QFontMetrics(font).ascent()), EAN13("590123412345").GETPRINTCODE());
    }
    EXPECT_EQ(QFontMetrics(font).horizontalAdvance(EAN13("590123412345").GETPRINTCODE()), 113);
    EXPECT_EQ(barcodetest::decode(image, image.rect(), dir.path()), "5901234123457");
  }
}

}  // namespace
