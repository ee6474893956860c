// The barcode inventory list: the barcode chosen per stock position and its
// print code, the filters and boxes, the barcode column's font and place,
// no shading, the line pitch against the barcode font and the printout on
// the virtual PDF device, where a scanner reads the barcodes off the page
// and every barcode lies inside the printable area.
#include "barcodes/ean13.h"
#include "barcodes/tests/barcodetools.h"
#include "reports/tests/reportfixture.h"
#include "runtime/core/win1252.h"
#include "runtime/testsupport/barcodefont.h"

#include <QRectF>

#include <algorithm>

class BarcodeList : public ReportTest {
 protected:
  // The program registers its barcode font at start-up.
  void SetUp() override {
    ReportTest::SetUp();
    ASSERT_TRUE(rt::testsupport::registerBuildTreeBarcodeFont());
  }
  // The printer's surface, kept to read what the list drew.
  std::shared_ptr<rt::RecordingSurface> surface;
  rt::ScopedSurfaceHook hook{[this](const rt::PRINTINGDEVICE& d) { return surface = rt::recordingSurfaceFor(d); }};

  // Stock rows of one wine in the years given, each with its barcodes.
  void cellar() {
    CellarBuilder b;
    b.wine(1, "Erzeuger zuerst").wine(2, "Hauscode zuerst").wine(3, "Zwölf Stellen").wine(4, "Falsche Prüfziffer");
    b.wine(5, "Ohne Code").wine(6, "Ohne Jahrgang").wine(7, "Zwei Hauscodes").wine(8, "Leerer Code");
    const int years[] = {1995, 1998, 2000, 2001, 1990, 0, 1999, 1997};
    for (int w = 1; w <= 8; ++w) {
      if (years[w - 1] > 0) b.vintage(w, years[w - 1]);
      b.stock(w, years[w - 1] > 0 ? years[w - 1] : 2005, 1, w);
    }
    auto ean = [&](int wine, int year, const char* code) {
      b.add("EAN", {{"W_ID", wine}, {"JAHR", year}, {"FT_ID", 1}, {"BARCODE", code}});
    };
    ean(1, 1995, "4006381333931");
    ean(1, 1995, "2012345678903");
    ean(2, 1998, "2000000000017");
    ean(2, 1998, "5000112345670");
    ean(3, 2000, "761234567890");
    ean(4, 2001, "4006381333932");  // the check digit is 1
    ean(6, 2005, "3012345678902");
    ean(7, 1999, "2011111111110");
    ean(7, 1999, "2022222222220");
    ean(8, 1997, "");
    b.write();
  }
  std::vector<QStringList> exported(const QString& boxes, const QStringList& filters = {}, int order = 1) {
    DialogScript s;
    s.output = 2;  // the export: this list has no preview
    s.order = order;
    s.boxes = boxes;
    s.filters = filters;
    QFile::remove(exportPath("REP_BARCODE_QUER"));
    run("REP_BARCODE_QUER", s);
    return exportCells(exportPath("REP_BARCODE_QUER"));
  }
  // Name | year | print code of each exported row.
  QStringList listed(const QString& boxes, const QStringList& filters = {}) {
    QStringList out;
    for (const QStringList& r : exported(boxes, filters)) out << r.value(0) + u'|' + r.value(5) + u'|' + r.value(9);
    return out;
  }
  static QString printCode(const QString& code) { return ean13PrintCode(ean13WithCheckDigit(code)); }
};

TEST_F(BarcodeList, ChosenCodesFiltersAndBoxes) {
  cellar();
  const QString inStore = printCode("2012345678903"), first = printCode("2000000000017");
  const QString twelve = printCode("7612345678900"), corrected = printCode("4006381333931");
  ASSERT_EQ(ean13WithCheckDigit("761234567890"), QStringLiteral("7612345678900"));
  ASSERT_EQ(ean13WithCheckDigit("4006381333932"), QStringLiteral("4006381333931"));
  const struct {
    QString boxes;
    QStringList filters;
    QStringList rows;
  } cases[] = {
      // Box 3 (preset) drops the positions without a code (a blank code is none).
      {"001",
       {},
       {"Erzeuger zuerst|1995|" + inStore, "Falsche Prüfziffer|2001|" + corrected, "Hauscode zuerst|1998|" + first,
        "Ohne Jahrgang|0|" + printCode("3012345678902"), "Zwei Hauscodes|1999|" + printCode("2022222222220"),
        "Zwölf Stellen|2000|" + twelve}},
      {"000",
       {"", "", "", "1995-2000"},
       {"Erzeuger zuerst|1995|" + inStore, "Hauscode zuerst|1998|" + first, "Leerer Code|1997|",
        "Zwei Hauscodes|1999|" + printCode("2022222222220"), "Zwölf Stellen|2000|" + twelve}},
      {"000", {"", "", "", "1998"}, {"Hauscode zuerst|1998|" + first}},
      {"000",
       {"", "", "", "-1995"},
       {"Erzeuger zuerst|1995|" + inStore, "Ohne Code|1990|", "Ohne Jahrgang|0|" + printCode("3012345678902")}},
      {"000", {"zw"}, {"Zwei Hauscodes|1999|" + printCode("2022222222220"), "Zwölf Stellen|2000|" + twelve}},
  };
  for (const auto& c : cases) EXPECT_EQ(listed(c.boxes, c.filters), c.rows) << c.boxes.toStdString();
  // The export holds the print code text in its "Barcode" column.
  const QString text = rt::fromAnsi(readAll(exportPath("REP_BARCODE_QUER")));
  EXPECT_TRUE(text.section(QStringLiteral("\r\n"), 0, 0).endsWith("Anz.\tBarcode\t"));
  EXPECT_FALSE(text.contains("7612345678900"));
}

TEST_F(BarcodeList, TheStoredCodeStaysInTheTable) {
  cellar();
  // The report data table's field 7, shown by an extra column: the code as
  // stored, while the print code has the corrected check digit.
  ListReportDef def = *listReportDefinition("REP_BARCODE_QUER");
  ReportColumnDef stored;
  stored.field = 7;
  stored.x = 150;
  stored.width = 13;
  stored.caption = "Code";
  def.columns.insert(def.columns.begin(), stored);
  DLGPRINTOPTION::setRunner([](DLGPRINTOPTION& dlg) { applyScript(dlg, DialogScript{2, 1, false, "001", {"falsch"}, false}); });
  runListReport(def);
  DLGPRINTOPTION::setRunner({});
  const auto rows = exportCells(exportPath("REP_BARCODE_QUER"));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].value(0), "4006381333932");
  EXPECT_EQ(rows[0].value(10), printCode("4006381333931"));
}

TEST_F(BarcodeList, LargeBoxMovesAndResizesOnlyTheBarcodeColumnAndNoRowIsShaded) {
  cellar();
  shell.zebra = true;
  shell.device->ORIENTATION(rt::DeviceMode::PORTRAIT);
  std::map<bool, std::vector<rt::RecordingSurface::Op>> drawn;
  for (bool large : {false, true}) {
    DialogScript s;
    s.output = 1;
    s.order = 3;
    s.boxes = large ? "011" : "001";
    run("REP_BARCODE_QUER", s);
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->jobName, "Strichcode-Inventarliste");
    // No zebra band: the only box is the title's, one per page.
    EXPECT_EQ(int(surface->ofKind(rt::RecordingSurface::Kind::Rect).size()), surface->pages());
    EXPECT_GT(surface->geometry().printable.width, surface->geometry().printable.height);  // landscape
    drawn[large] = surface->texts();
  }
  EXPECT_EQ(shell.device->ORIENTATION(), rt::DeviceMode::PORTRAIT);
  ASSERT_EQ(drawn[false].size(), drawn[true].size());
  const QString code = printCode("2012345678903");
  const int e = 5 * 8;  // the width of "E" in the 8-point row font on the recording surface
  int barcodes = 0;
  for (size_t i = 0; i < drawn[false].size(); ++i) {
    const auto &small = drawn[false][i], &big = drawn[true][i];
    EXPECT_EQ(small.text, big.text);
    if (small.text == "Barcode") {  // the column's caption moves with it
      EXPECT_EQ(big.at.x - small.at.x, (129 - 132) * e);
      continue;
    }
    if (small.fontName != "EAN-13 Half Height") {
      EXPECT_EQ(small.at.x, big.at.x) << small.text.toStdString();
      EXPECT_EQ(small.pointSize, big.pointSize) << small.text.toStdString();
      continue;
    }
    ++barcodes;
    EXPECT_EQ(small.pointSize, 28);
    EXPECT_EQ(big.pointSize, 42);
    EXPECT_EQ(small.at.x, (132 + 1) * e);
    EXPECT_EQ(big.at.x, (129 + 1) * e);
  }
  EXPECT_EQ(barcodes, 6);
  EXPECT_TRUE(std::any_of(drawn[true].begin(), drawn[true].end(), [&](const auto& op) { return op.text == code; }));
}

TEST_F(BarcodeList, LinePitchCoversTheBarcodeFont) {
  cellar();
  for (int size : {28, 42}) {
    DialogScript s;
    s.output = 1;
    s.order = 3;
    s.boxes = size == 42 ? "011" : "001";
    run("REP_BARCODE_QUER", s);
    std::vector<int> rows;
    for (const auto& op : surface->texts())
      if (op.fontName == "EAN-13 Half Height") rows.push_back(op.at.y);
    ASSERT_EQ(rows.size(), 6u);
    const int fontHeight = surface->sizeText(rt::PRINTFONT(QStringLiteral("EAN-13 Half Height"), size), "E").height();
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_GE(rows[i - 1] - rows[i], fontHeight) << size;
  }
}

TEST_F(BarcodeList, PrintedLandscapeOnTheVirtualPdfDevice) {
  cellar();
  shell.device = std::make_shared<rt::PRINTINGDEVICE>(rt::PRINTINGDEVICE::virtualPdfName());
  rt::ScopedSurfaceHook none{rt::SurfaceHook()};  // the device's own surface
  DialogScript s;
  s.output = 1;
  s.order = 1;
  s.boxes = "001";
  const QString pdf = printToPdf("REP_BARCODE_QUER", s);
  ASSERT_TRUE(QFile::exists(pdf));
  EXPECT_TRUE(QFileInfo(pdf).fileName().startsWith("Inventarliste mit Barcode ")) << pdf.toStdString();
  EXPECT_TRUE(qpdfCheck(pdf));
  EXPECT_TRUE(pdfInfo(pdf).contains("842 x 595")) << pdfInfo(pdf).toStdString();
  const QString text = pdfText(pdf);
  EXPECT_TRUE(text.contains("Inventarliste mit Barcode"));
  EXPECT_TRUE(text.contains("Total Flaschen am Lager"));
  EXPECT_TRUE(text.contains("Ende der Liste"));
  EXPECT_EQ(shell.device->ORIENTATION(), rt::DeviceMode::PORTRAIT);
}

// Dots of one barcode module at `points` on a 600-dpi page.
static int moduleDots(int points) { return rt::barcodePixelSize(points * 600.0 / 72) / rt::kBarcodeModulesPerEm; }

// The boxes of the barcodes on a PDF page (in points, from the font's
// ascent and descent and the glyphs' advances, quiet zones included): the
// words that are print codes (quiet zone and first digit, start guard and
// second digit, five left-hand digits, centre guard, five right-hand digits,
// the last with end guard and quiet zone).
static std::vector<QRectF> barcodeWords(const QString& pdf, int page) {
  const QString html = runTool("pdftotext", {"-bbox", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
  std::vector<QRectF> words;
  const QRegularExpression word(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                                               "yMax=\"([\\d.]+)\">[!-*][`a-i][0-9@A-I]{5}\\|[P-Y]{5}[p-y]</word>"));
  for (auto it = word.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    words.push_back(QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                           QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())));
  }
  return words;
}

// Printed on the virtual PDF device at both sizes, the barcode column reads
// back through an independent renderer and scanner: every page gives
// exactly its listed codes with their completed or corrected check digits,
// each line alone gives its own code with bars of whole modules, and the
// bars and digits of a line stay within its font box, clear of the next.
TEST_F(BarcodeList, PrintedBarcodesScanAtBothSizes) {
  cellar();
  shell.device = std::make_shared<rt::PRINTINGDEVICE>(rt::PRINTINGDEVICE::virtualPdfName());
  rt::ScopedSurfaceHook none{rt::SurfaceHook()};  // the device's own surface
  // In list order (name, type, year), check digits completed or corrected.
  QStringList listedCodes;
  for (const char* stored : {"2012345678903", "4006381333932", "2000000000017", "3012345678902", "2022222222220",
                             "761234567890"})
    listedCodes << ean13WithCheckDigit(stored);
  ASSERT_EQ(listedCodes[2], "2000000000015");
  for (int points : {28, 42}) {
    SCOPED_TRACE(points);
    DialogScript s;
    s.output = 1;
    s.order = 1;
    s.boxes = points == 42 ? "011" : "001";
    const QString pdf = printToPdf("REP_BARCODE_QUER", s);
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(qpdfCheck(pdf));
    EXPECT_TRUE(pdfInfo(pdf).contains("842 x 595")) << pdfInfo(pdf).toStdString();
    const QString fonts = runTool("pdffonts", {pdf});
    EXPECT_TRUE(fonts.contains(QRegularExpression("EAN-13HalfHeight\\s+\\S.*\\byes\\s+(yes|no)\\s+(yes|no)")))
        << fonts.toStdString();

    QTemporaryDir work;
    const std::vector<QImage> pages = barcodetest::renderPages(pdf, work.path());
    ASSERT_FALSE(pages.empty());
    const double dots = 600.0 / 72;  // render dots per point
    // At 42 points the font's module would be 10 dots, and the code from
    // column 129 would run past the printable area; it is drawn at the
    // largest whole-dot module that ends within it, 8 dots (38 mm).
    const int module = points == 42 ? 8 : moduleDots(points);
    ASSERT_EQ(moduleDots(42), 10);
    QStringList inOrder;
    for (size_t p = 0; p < pages.size(); ++p) {
      const QImage& page = pages[p];
      const std::vector<QRectF> words = barcodeWords(pdf, int(p) + 1);
      QStringList onPage = QString::fromStdString(barcodetest::decode(page, page.rect(), work.path()))
                               .split(u',', Qt::SkipEmptyParts);
      ASSERT_FALSE(words.empty());
      ASSERT_EQ(onPage.size(), int(words.size()));
      // In render dots.
      std::vector<QRect> boxes;
      for (const QRectF& w : words)
        boxes.push_back(QRect(QPoint(int(w.left() * dots), int(w.top() * dots)),
                              QPoint(int(w.right() * dots), int(w.bottom() * dots))));
      // One line's font box alone: its code, and a scan line through its
      // bars of 30 bars and 29 spaces in whole modules, 95 in all.
      for (const QRect& box : boxes) {
        const QString code = QString::fromStdString(barcodetest::decode(page, box, work.path()));
        inOrder << code;
        const std::vector<int> runs = barcodetest::runsAlong(page, box, box.top() + box.height() / 4);
        ASSERT_EQ(runs.size(), 59u) << code.toStdString();
        int modules = 0;
        for (int r : runs) {
          EXPECT_EQ(r % module, 0) << r;
          modules += r / module;
        }
        EXPECT_EQ(modules, 95);
      }
      // The inked rows of the column, from the first line's top to the last
      // line's bottom: one band per line, inside that line's box.
      const int left = boxes.front().left(), right = boxes.front().right();
      std::vector<std::pair<int, int>> bands;
      for (int y = boxes.front().top() - module; y <= boxes.back().bottom() + module; ++y) {
        bool inked = false;
        for (int x = left; x <= right && !inked; ++x) inked = qGray(page.pixel(x, y)) < 128;
        if (!inked) continue;
        if (!bands.empty() && bands.back().second == y - 1)
          bands.back().second = y;
        else
          bands.emplace_back(y, y);
      }
      ASSERT_EQ(bands.size(), boxes.size());
      for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_GE(bands[i].first, boxes[i].top() - 1) << i;
        EXPECT_LE(bands[i].second, boxes[i].bottom() + 1) << i;
        EXPECT_EQ(bands[i].second - bands[i].first + 1, 32 * module) << i;  // digits and bars
        if (i > 0) {
          EXPECT_GE(boxes[i].top(), boxes[i - 1].bottom()) << i;  // font boxes apart
        }
      }
      onPage.sort();
      QStringList expected = inOrder.mid(inOrder.size() - onPage.size());
      expected.sort();
      EXPECT_EQ(onPage, expected);
    }
    EXPECT_EQ(inOrder, listedCodes);
  }
}

// A printer clips what lies outside its printable area: on the virtual PDF
// device (landscape A4) each barcode's font box, its bars with both quiet
// zones, lies inside the printable area at both sizes, the large one placed
// furthest right included.
TEST_F(BarcodeList, BarcodesStayInsideThePrintableArea) {
  cellar();
  shell.device = std::make_shared<rt::PRINTINGDEVICE>(rt::PRINTINGDEVICE::virtualPdfName());
  rt::ScopedSurfaceHook none{rt::SurfaceHook()};  // the device's own surface
  QTemporaryDir probe;
  rt::PRINTINGDEVICE landscape(rt::PRINTINGDEVICE::virtualPdfName());
  landscape.ORIENTATION(rt::DeviceMode::LANDSCAPE);
  const rt::PaperGeometry g = rt::surfaceFor(landscape, probe.path())->geometry();
  const double perDot = 72.0 / g.dpi;  // points
  const QRectF printable(g.offset.x * perDot, g.offset.y * perDot, g.printable.width * perDot,
                         g.printable.height * perDot);
  ASSERT_LT(printable.right(), 842);  // a printable area inside the paper
  for (int size : {28, 42}) {
    SCOPED_TRACE(size);
    DialogScript s;
    s.output = 1;
    s.order = 1;
    s.boxes = size == 42 ? "011" : "001";
    const QString pdf = printToPdf("REP_BARCODE_QUER", s);
    ASSERT_TRUE(QFile::exists(pdf));
    const std::vector<QRectF> words = barcodeWords(pdf, 1);
    ASSERT_EQ(words.size(), 6u);
    for (const QRectF& w : words) {
      EXPECT_GE(w.left(), printable.left()) << w.left();
      EXPECT_LE(w.right(), printable.right()) << w.right();
      EXPECT_GE(w.top(), printable.top()) << w.top();
      EXPECT_LE(w.bottom(), printable.bottom()) << w.bottom();
    }
  }
}
