// Both cards on the virtual PDF device, read back with the poppler tools,
// qpdf and zbarimg.
#include "cardfixture.h"

#include "barcodes/ean13.h"
#include "barcodes/tests/barcodetools.h"
#include "runtime/testsupport/barcodefont.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

namespace {
QString run(const QString& program, const QStringList& args, int* exit = nullptr) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(120000);
  if (exit) *exit = p.exitCode();
  return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
}
int pdfPages(const QString& pdf) {
  const QRegularExpressionMatch m = QRegularExpression("Pages:\\s+(\\d+)").match(run("pdfinfo", {pdf}));
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}
rt::Value day(int y, int m, int d) { return rt::Value(rt::Date::fromQDate(QDate(y, m, d))); }
}  // namespace

class CardsOnPdf : public CardFixture {
 protected:
  QTemporaryDir out;
  QString pdf;

  void SetUp() override {
    CardFixture::SetUp();
    add("HERSTELL", {{{"H_ID", 1}, {"NAME", "Domaine Bürgi"}}});
    add("LAND", {{{"L_ID", 1}, {"BEZEICHNUN", "Österreich"}}});
    add("GEBIET", {{{"G_ID", 1}, {"L_ID", 1}, {"BEZEICHNUN", "Wachau"}}});
    add("TRAUBEN", {{{"T_ID", 1}, {"NAME", "Grüner Veltliner"}}});
    add("FLASCHEN", {{{"FT_ID", 1}, {"BEZEICHNUN", "0.75 l"}}});
    add("VERKAEUF", {{{"V_ID", 1}, {"NAME", "Weinhändler Jäggi"}}});
    wine(1, "Smaragd Achleiten",
         {{"H_ID", 1}, {"L_ID", 1}, {"G_ID", 1}, {"GRAFIKFILE", "SMARAGD.PNG"}, {"NOTIZEN", "Würzig, füllig."}});
    add("TRAUSATZ", {{{"W_ID", 1}, {"T_ID", 1}, {"ANTEIL", 100}}});
    std::vector<FieldValues> stock, purchases;
    for (int i = 0; i < 150; ++i) stock.push_back({{"W_ID", 1}, {"JAHR", 1900 + i}, {"FL_ID", 1}, {"MENGE", 2}});
    add("LAGER", stock);
    add("EAN", {{{"W_ID", 1}, {"JAHR", 1900}, {"FT_ID", 1}, {"BARCODE", "2000000000015"}},
                {{"W_ID", 1}, {"JAHR", 1901}, {"FT_ID", 1}, {"BARCODE", "2000000000022"}}});
    add("KAUF", {{{"W_ID", 1}, {"JAHR", 2019}, {"FT_ID", 1}, {"V_ID", 1}, {"GEKAUFT", day(2021, 4, 1)},
                  {"MENGE", 6}, {"PREIS", 31.5}}});
    add("DEGU", {{{"D_ID", 4}, {"W_ID", 1}, {"JAHR", 2019}, {"DATUM", day(2024, 3, 9)}, {"GRAD", 12},
                  {"ANLASS", "Geburtstag für Jürg"}, {"DEKANTIERT", true}, {"BESCHREIBU", "Steinobst, Pfeffer."}}});
    add("FARBE", {{{"F_ID", 1}, {"BEZEICHNUN", "grüngelb"}}});
    add("AUSSEHEN", {{{"D_ID", 4}, {"ID", 1}}});
    QImage picture(800, 100, QImage::Format_RGB32);
    picture.fill(QColor(20, 120, 40));
    EXPECT_TRUE(picture.save(w->GRAFIKPFAD() + "smaragd.png"));
  }

  // The card run on the recording surface first (its page count), then on
  // the virtual PDF device.
  template <class Print>
  int recordThenPrint(Print print) {
    print();
    const int predicted = rec->pages();
    hook.reset();
    const auto device = std::make_shared<rt::PRINTINGDEVICE>(rt::PRINTINGDEVICE::virtualPdfName());
    surface = rt::surfaceFor(*device, out.path());
    rt::ScopedSurfaceHook onPdf(surface);
    print();
    // The card's own file in the folder, named in the box that says where.
    const QStringList files = QDir(out.path()).entryList({"*.pdf"}, QDir::Files);
    EXPECT_EQ(files.size(), 1) << files.join(", ").toStdString();
    pdf = out.filePath(files.value(0));
    EXPECT_TRUE(!boxes.shown.empty() && boxes.shown.back().text.contains(pdf)) << boxes.texts().join('\n').toStdString();
    return predicted;
  }
  void checkPdf(int predicted, const QStringList& wanted) {
    ASSERT_TRUE(QFile::exists(pdf));
    int exit = -1;
    const QString check = run("qpdf", {"--check", pdf}, &exit);
    EXPECT_EQ(exit, 0) << check.toStdString();
    EXPECT_EQ(pdfPages(pdf), predicted);
    for (int p = 1; p <= predicted; ++p) {
      const QString page =
          run("pdftotext", {"-layout", "-f", QString::number(p), "-l", QString::number(p), pdf, "-"});
      EXPECT_TRUE(page.contains("Kellaris 5.30/Jürg Müller")) << p << page.toStdString();
      EXPECT_TRUE(page.contains(QString("15.05.2024 / Seite: %1").arg(p))) << p;
    }
    const QString all = run("pdftotext", {"-layout", pdf, "-"});
    for (const QString& t : wanted) EXPECT_TRUE(all.contains(t)) << t.toStdString() << "\n" << all.toStdString();
  }
  std::shared_ptr<rt::PrintSurface> surface;
};

TEST_F(CardsOnPdf, WineCard) {
  ASSERT_TRUE(rt::testsupport::registerBuildTreeBarcodeFont());
  const int predicted = recordThenPrint([&] {
    WEINKARTE card("Weinkarte", w.get(), w->PRINTINGDEVICE(), 1,
                   {true, true, true, true, true, true, true, true, true});
    card.START();
  });
  // The stock (150 positions in rows of 1.1 barcode heights, taller than a
  // page) moves to page 2 and goes on over further pages; the purchases and
  // the tastings follow the last of them. The recording surface's stand-in
  // for the barcode face is taller than the face (255 dots a line at 28 pt
  // against 34 modules of 7): 21 positions a page there, 22 on the device.
  EXPECT_EQ(predicted, 9);
  checkPdf(8, {"Smaragd Achleiten", "Domaine Bürgi", "Österreich", "Grüner Veltliner", "100%",
                       "Würzig, füllig.", "Lagerdaten", "Einkaufsdaten", "Degustationsdaten", "Weinhändler Jäggi",
                       "Flaschengrösse", "Verkäufer", "Notizen (gekürzt)", "°C", "Geburtstag für Jürg", "31.50"});
  // The label picture: 800 x 100 into 0.3 of the printable width, as wide
  // as the box; its resolution follows from that size.
  const rt::DIMENSION canvas = surface->canvasSize();
  const int margin = 2 * surface->sizeText(rt::PRINTFONT("Arial", 8), "E").width();
  const int boxWidth = shareOf(canvas.width - margin, 300);
  const rt::DIMENSION size = GETZOOMEDDIMENSION(800, 100, boxWidth, 100000);
  ASSERT_EQ(size.width, boxWidth);
  const QStringList rows = run("pdfimages", {"-list", pdf}).split('\n', Qt::SkipEmptyParts);
  const QStringList images = rows.filter(QRegularExpression("^\\s*1\\s+\\d+\\s+image"));
  ASSERT_EQ(images.size(), 1) << rows.join('\n').toStdString();
  const QStringList cols = images[0].simplified().split(' ');
  // page num type width height color comp bpc enc interp object ID x-ppi y-ppi ...
  ASSERT_GE(cols.size(), 14);
  EXPECT_EQ(cols[3].toInt(), 800);
  EXPECT_EQ(cols[4].toInt(), 100);
  EXPECT_NEAR(cols[12].toDouble(), 800.0 * 600 / size.width, 1.0);
  EXPECT_NEAR(cols[13].toDouble(), 100.0 * 600 / size.height, 1.0);

  // The barcode column on page 2 reads back as the two codes.
  const auto pages = barcodetest::renderPages(pdf, out.path());
  ASSERT_EQ(pages.size(), 8u);
  QStringList codes = QString::fromStdString(barcodetest::decode(pages[1], pages[1].rect(), out.path())).split(',');
  codes.sort();
  EXPECT_EQ(codes, (QStringList{"2000000000015", "2000000000022"}));
}

TEST_F(CardsOnPdf, TastingCard) {
  const int predicted = recordThenPrint([&] {
    DEGUKARTE card("Degukarte", w.get(), w->PRINTINGDEVICE(), 1, 4,
                   {true, true, true, true, false, true, true, true, true, true, true, true});
    card.START();
  });
  EXPECT_EQ(predicted, 1);
  checkPdf(predicted, {"Smaragd Achleiten", "Trinktemperatur:", "12°C", "Ja", "Geburtstag für Jürg", "Aussehen:",
                       "grüngelb", "Steinobst, Pfeffer.", "Passende Speisen:", "Grüner Veltliner"});
}

// A wine of 70 stock positions with their codes and a remark of 40
// paragraphs: every position and paragraph in the PDF, on as many pages as
// they need; every code scans from pages rendered at 150 and at 300 dpi.
TEST_F(CardsOnPdf, LongCardLosesNothingAndItsCodesScan) {
  ASSERT_TRUE(rt::testsupport::registerBuildTreeBarcodeFont());
  QStringList paragraphs;
  for (int i = 1; i <= 40; ++i)
    paragraphs << QString("Absatz%1 über den Jahrgang, die Lage und den Ausbau im grossen Holzfass, mit Noten von "
                          "Kirsche und Pfeffer, lang im Abgang.")
                      .arg(i, 2, 10, QChar('0'));
  wine(2, "Ried Loibenberg", {{"H_ID", 1}, {"NOTIZEN", paragraphs.join("\r\n\r\n")}});
  std::vector<FieldValues> stock, codes;
  QStringList wanted;
  for (int i = 0; i < 70; ++i) {
    EAN13 ean(QString("20000000%1").arg(100 + i, 4, 10, QChar('0')));
    ean.CHECKSUM();
    wanted << ean.BARCODE();
    stock.push_back({{"W_ID", 2}, {"JAHR", 1900 + i}, {"FL_ID", 1}, {"MENGE", 1}});
    codes.push_back({{"W_ID", 2}, {"JAHR", 1900 + i}, {"FT_ID", 1}, {"BARCODE", ean.BARCODE()}});
  }
  add("LAGER", stock);
  add("EAN", codes);
  const int predicted = recordThenPrint([&] {
    WEINKARTE card("Weinkarte", w.get(), w->PRINTINGDEVICE(), 2,
                   {false, false, false, true, true, true, false, false, false});
    card.START();
  });
  EXPECT_GE(predicted, 4);
  EXPECT_EQ(pdfPages(pdf), predicted);
  const QString all = run("pdftotext", {"-layout", pdf, "-"});
  for (int i = 1; i <= 40; ++i)
    EXPECT_EQ(all.count(QString("Absatz%1").arg(i, 2, 10, QChar('0'))), 1) << i;
  for (int i = 0; i < 70; ++i) EXPECT_TRUE(all.contains(QString::number(1900 + i))) << 1900 + i;
  for (const int dpi : {150, 300}) {
    SCOPED_TRACE(dpi);
    QTemporaryDir work;
    run("pdftoppm", {"-r", QString::number(dpi), "-gray", pdf, work.filePath("page")});
    QStringList read;
    for (const QString& page : QDir(work.path()).entryList({"page-*.pgm"}, QDir::Files, QDir::Name))
      for (const QString& line :
           barcodetest::run("zbarimg", {"-q", "--raw", work.filePath(page)}).split('\n', Qt::SkipEmptyParts))
        read << line.trimmed();
    // A scanner may read a code more than once; every code, and no other.
    read.removeDuplicates();
    read.sort();
    QStringList missing = wanted;
    for (const QString& code : read) missing.removeOne(code);
    QStringList extra = read;
    for (const QString& code : wanted) extra.removeOne(code);
    EXPECT_EQ(read, wanted) << "missing: " << missing.join(' ').toStdString() << "; extra " << extra.join(' ').toStdString();
  }
}
