// Label sheets printed by the label window into PDF files, one file per run
// with a page per sheet, read back by independent readers: every cell of a
// sheet, cut from the 600-dpi page by the label geometry, decodes to its
// label's code (or to nothing), and pdftotext finds its first two lines
// inside it.
#include "barcodes/ean13.h"
#include "barcodes/labelprint.h"
#include "barcodes/tests/barcodes_fixture.h"
#include "barcodes/wbareti.h"
#include "data/cellar/ean.h"
#include "print/printer.h"

#include <QListWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QSlider>
#include <QTemporaryDir>

namespace {

// The PDF files of the jobs, in order.
QString& jobDir() {
  static QString dir;
  return dir;
}
int& jobCount() {
  static int n = 0;
  return n;
}

void setUpPrinter(QPrinter& printer, const QString& file) {
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setOutputFileName(file);
}

// A surface owning its PDF printer (the printer is made before the surface).
struct PrinterHolder {
  std::unique_ptr<QPrinter> printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
};
class PdfJobSurface : private PrinterHolder, public rt::QPrinterSurface {
 public:
  explicit PdfJobSurface(const QString& file) : QPrinterSurface(PrinterHolder::printer.get()) {
    setUpPrinter(*PrinterHolder::printer, file);
  }
};

std::shared_ptr<rt::PrintSurface> pdfPerJob() {
  return std::make_shared<PdfJobSurface>(QDir(jobDir()).filePath(QStringLiteral("job-%1.pdf").arg(++jobCount(), 2, 10, QChar('0'))));
}

struct Word {
  QString text;
  QRectF box;  // points
};
std::vector<Word> wordsOf(const QString& pdf, int page) {
  std::vector<Word> words;
  const QString html =
      barcodetest::run("pdftotext", {"-bbox", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
  static const QRegularExpression re(
      "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
  for (auto it = re.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    words.push_back({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                           QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
  }
  return words;
}

class LabelSheets : public BarcodeCellar {
 protected:
  QTemporaryDir dir;
  static constexpr int kWines = 10;

  void SetUp() override {
    BarcodeCellar::SetUp();
    for (int i = 1; i <= kWines; ++i) {
      const QString n = QString::number(i).rightJustified(2, '0');
      addReference("HERSTELL", "H_ID", "NAME", i, "Hof" + n);
      addWine(i, "Wein" + n, i);
      addStock(i, 2000 + i, 1, 1);
      addCode(i, 2000 + i, 1, code(i));
    }
    jobDir() = dir.path();
    jobCount() = 0;  // the files are numbered by surface
    rt::setDefaultSurfaceFactory(pdfPerJob);
  }
  void TearDown() override {
    rt::setDefaultSurfaceFactory(nullptr);
    BarcodeCellar::TearDown();
  }
  static QString code(int i) { return EAN::inHouseCode(i * 7); }
  // The PDF files the jobs wrote, in order (the layout object's surface
  // starts no job and writes none).
  QStringList jobs() const {
    QStringList files = QDir(dir.path()).entryList({"job-*.pdf"}, QDir::Files, QDir::Name);
    for (QString& f : files) f = QDir(dir.path()).filePath(f);
    return files;
  }
  WBARETI* open() {
    main().dispatchCommand(16897, "WBARETI");
    return qobject_cast<WBARETI*>(w->IFCHILDWINDOW("_WBARETI"));
  }
  // The page geometry of the jobs' printer.
  static rt::PaperGeometry paper() {
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, QString());
    return rt::QPrinterSurface(&printer).geometry();
  }
  struct Cells {
    int left, top, width, height;  // in page dots from the top left corner
  };
  static Cells cellsOf(int leftMm, int topMm, unsigned rows, unsigned columns) {
    const rt::PaperGeometry g = paper();
    LABELPRINT layout("Barcode", nullptr, std::make_shared<rt::RecordingSurface>(g));
    layout.LINKERRAND(leftMm);
    layout.OBERERRAND(topMm);
    layout.ZEILEN(rows);
    layout.SPALTEN(columns);
    layout.TEXTZEILEN(1);
    layout.LABELS(layout.GETINITLABELARRAY());
    layout.FONTS({rt::PRINTFONT::inUnits("Arial", 10)});
    layout.GETPOINTSKOORDINATES();
    return {g.offset.x + layout.leftOffset(), g.offset.y + layout.topOffset(), layout.labelWidth(),
            layout.labelHeight()};
  }

  // Checks one run: `sheets[page][cell]` is the wine number on that cell of
  // that page, 0 for none. `picture`: a name for a reduced picture of the
  // first page under the build tree.
  void checkRun(const QString& pdf, const Cells& cells, unsigned rows, unsigned columns,
                const std::vector<std::vector<int>>& sheets, const QString& picture = {}) {
    SCOPED_TRACE(pdf.toStdString());
    QTemporaryDir work;
    const std::vector<QImage> pages = barcodetest::renderPages(pdf, work.path());
    ASSERT_EQ(pages.size(), sheets.size());
    if (!picture.isEmpty()) {
      QDir().mkpath(QStringLiteral(KELL_BINARY_DIR "/barcodes/screenshots"));
      pages[0].scaledToWidth(pages[0].width() / 6, Qt::SmoothTransformation)
          .save(QStringLiteral(KELL_BINARY_DIR "/barcodes/screenshots/") + picture + ".png");
    }
    for (size_t p = 0; p < pages.size(); ++p) checkSheet(pdf, int(p) + 1, pages[p], cells, rows, columns, sheets[p], work.path());
  }
  void checkSheet(const QString& pdf, int page, const QImage& image, const Cells& cells, unsigned rows, unsigned columns,
                  const std::vector<int>& labels, const QString& work) {
    SCOPED_TRACE(page);
    const std::vector<Word> words = wordsOf(pdf, page);
    for (unsigned r = 0; r < rows; ++r)
      for (unsigned c = 0; c < columns; ++c) {
        const int wine = labels[r * columns + c];
        SCOPED_TRACE(QStringLiteral("row %1 column %2 wine %3").arg(r + 1).arg(c + 1).arg(wine).toStdString());
        const QRect cell(cells.left + int(c) * cells.width, cells.top + int(r) * cells.height, cells.width,
                         cells.height);
        EXPECT_EQ(barcodetest::decode(image, cell, work), wine ? code(wine).toStdString() : std::string());
        if (!wine) continue;
        const QRectF inPoints(cell.x() * 72.0 / 600, cell.y() * 72.0 / 600, cell.width() * 72.0 / 600,
                              cell.height() * 72.0 / 600);
        const QString n = QString::number(wine).rightJustified(2, '0');
        for (const QString& text : {"Wein" + n, "Hof" + n}) {
          auto it = std::find_if(words.begin(), words.end(), [&](const Word& wd) { return wd.text == text; });
          ASSERT_NE(it, words.end()) << text.toStdString();
          EXPECT_TRUE(inPoints.contains(it->box)) << text.toStdString();
        }
      }
  }
};

TEST_F(LabelSheets, EveryCellDecodesAtEverySizeAndLayout) {
  struct Layout {
    unsigned rows, columns;
    int left, top;
    unsigned firstRow, firstColumn;
  } layouts[] = {{8, 3, 0, 0, 1, 1}, {5, 2, 7, 13, 1, 2}};
  WBARETI* window = open();
  ASSERT_NE(window, nullptr);
  click(window, "PB_ALL");
  ASSERT_EQ(window->GETETIKETTEN().size(), kWines);
  for (const Layout& l : layouts) {
    window->ROWS(QString::number(l.rows));
    window->COLUMNS(QString::number(l.columns));
    window->LINKERRAND(QString::number(l.left));
    window->OBERERRAND(QString::number(l.top));
    click(window, "PB_NEWPAINT");
    CCETIKETT* picker = window->picker();
    QTest::mouseClick(picker, Qt::LeftButton, {}, picker->labelRect(l.firstRow, l.firstColumn).center());
    const Cells cells = cellsOf(l.left, l.top, l.rows, l.columns);
    for (int size = 1; size <= 3; ++size) {
      SCOPED_TRACE(QStringLiteral("%1 x %2, size %3").arg(l.columns).arg(l.rows).arg(size).toStdString());
      child<QSlider>(window, "BARCODESIZE")->setValue(size);
      const int before = int(jobs().size());
      click(window, "PB_PRINT");
      // The labels in list order from the picked label, over as many sheets as they need.
      std::vector<std::vector<int>> sheets(1, std::vector<int>(l.rows * l.columns, 0));
      size_t at = (l.firstRow - 1) * l.columns + (l.firstColumn - 1);
      for (int wine = 1; wine <= kWines; ++wine) {
        if (at == l.rows * l.columns) {
          sheets.emplace_back(l.rows * l.columns, 0);
          at = 0;
        }
        sheets.back()[at++] = wine;
      }
      // The run is one job: one file, a page per sheet.
      const QStringList files = jobs();
      ASSERT_EQ(int(files.size()) - before, 1);
      checkRun(files.back(), cells, l.rows, l.columns, sheets,
               size == 3 ? QStringLiteral("labels-%1x%2").arg(l.columns).arg(l.rows) : QString());
    }
  }
  const QString fonts = barcodetest::run("pdffonts", {jobs().first()});
  EXPECT_TRUE(fonts.contains("EAN-13HalfHeight")) << fonts.toStdString();
}

TEST_F(LabelSheets, ARunFromTheLastLabelSplitsOneThenFour) {
  WBARETI* window = open();
  click(window, "PB_ALL");
  // Five labels: the last five wines get none.
  scripts.script("WBARETIANZAHL", [](ZIMODLGWINDOW& d) {
    d.findChild<QLineEdit*>("ANZAHL")->setText("0");
    d.runCommand("PB_OK");
  });
  for (int i = 6; i <= kWines; ++i) window->ACTIVATEW_ID(stockKey(i, 2000 + i, 1));
  ASSERT_EQ(window->GETETIKETTEN().size(), 5);
  CCETIKETT* picker = window->picker();
  QTest::mouseClick(picker, Qt::LeftButton, {}, picker->labelRect(8, 3).center());
  click(window, "PB_PRINT");
  const QStringList files = jobs();
  ASSERT_EQ(files.size(), 1);
  const Cells cells = cellsOf(0, 0, 8, 3);
  std::vector<int> first(24, 0), second(24, 0);
  first[23] = 1;
  second[0] = 2;
  second[1] = 3;
  second[2] = 4;
  second[3] = 5;
  checkRun(files[0], cells, 8, 3, {first, second});
  // Printing again prints the same labels; the counts and the pick stay.
  click(window, "PB_PRINT");
  EXPECT_EQ(jobs().size(), 2);
  EXPECT_EQ(picker->NINDEX(), 24u);
}

}  // namespace
