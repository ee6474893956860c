// The printing road where the subsystems meet: the printer setup of the main
// menu and the prints that follow it on the main window's one printing
// device, the preview window, printing at once against the preview's PDF,
// and prints that fail midway.
#include "sweep_fixture.h"

#include "barcodes/ean13.h"
#include "barcodes/labelprint.h"
#include "barcodes/tests/barcodetools.h"
#include "barcodes/wbareti.h"
#include "cards/cards.h"
#include "charts/wgrafik.h"
#include "data/cellar/weinstam.h"
#include "runtime/core/date.h"
#include "print/avreport.h"
#include "reports/listreport.h"
#include "reports/registration.h"
#include "runtime/gui/statusbar.h"
#include "runtime/testsupport/barcodefont.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QListWidget>
#include <QPageSize>
#include <QPrinter>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QUrl>

namespace {

// What one surface was made for: the device's mode at that moment.
struct Made {
  QString device;
  rt::DeviceMode mode;
  std::shared_ptr<rt::RecordingSurface> surface;
};

class PrintingRoad : public SweepRoad {
 protected:
  std::vector<Made> made;
  bool refuse = false;  // the next surface made is a printer that is not ready
  int refusePage = 0;   // the next surface made stops taking pages from this one
  int output = 1;  // the output choice of the list options: 1 print, 2 preview, 3 export

  void SetUp() override {
    SweepRoad::SetUp();
    // Every surface a recording one with the device's paper and orientation.
    surfaces.reset();
    surfaces = std::make_unique<rt::ScopedSurfaceHook>([this](const rt::PRINTINGDEVICE& device) -> std::shared_ptr<rt::PrintSurface> {
      ++surfacesMade;
      rt::PaperGeometry g = rt::a4Sheet();
      const rt::DeviceMode& m = device.devMode();
      const bool across = m.orientation == rt::DeviceMode::LANDSCAPE;
      const int w = m.paperWidth * 600 / 254, h = m.paperHeight * 600 / 254;
      g.paper = across ? rt::DIMENSION{h, w} : rt::DIMENSION{w, h};
      g.printable = rt::DIMENSION{g.paper.width - 160, g.paper.height - 202};
      made.push_back({device.DEVICE(), m, std::make_shared<rt::RecordingSurface>(g)});
      made.back().surface->ready_ = !std::exchange(refuse, false);
      made.back().surface->refusedPage = std::exchange(refusePage, 0);
      return made.back().surface;
    });
    DLGPRINTOPTION::setRunner([this](DLGPRINTOPTION& dlg) {
      ++printOptionsShown;
      QRadioButton* choice[] = {dlg.PRINT1, dlg.PRINT2, dlg.PRINT3};
      choice[output - 1]->setChecked(true);
      dlg.PB_OK();
    });
  }

  // "Druckereinrichtung" with the driver's settings set to `orientation` on
  // `paper`, then closed.
  void printerSetup(QPageLayout::Orientation orientation, QPageSize::PageSizeId paper) {
    setups.reset();  // a runner restores none when replaced
    setups = std::make_unique<rt::ScopedSetupRunner>([=](QPrinter& p, QWidget*) {
      p.setPageSize(QPageSize(paper));
      p.setPageOrientation(orientation);
      return true;
    });
    DLGPRINTERSETUP::setRunner([this](DLGPRINTERSETUP& dlg) {
      ++printerSetupsShown;
      dlg.ALLEDRUCKER->setCurrentRow(0);
      dlg.PB_OPTION();
      dlg.PB_OK();
    });
    w->dispatchCommand(16881, "PRINTERSETUP");
    settle();
  }

  static const ListReportDef& list(const QString& symbol) {
    for (const ListReportDef& d : listReportDefinitions())
      if (d.symbol == symbol) return d;
    ADD_FAILURE() << symbol.toStdString();
    return listReportDefinitions().front();
  }
  void runList(const QString& symbol, int choice) {
    output = choice;
    w->dispatchCommand(list(symbol).menuId, symbol);
    settle();
  }
  // A cellar of `wines` wines, each with two vintages in stock, bought and
  // tasted: lists of several pages.
  void fill(int wines) {
    using rt::Value;
    addRows("LAND", {{{"L_ID", Value(900)}, {"BEZEICHNUN", Value("Druckland")}, {"KURZZ", Value("DL")}}});
    addRows("GEBIET", {{{"G_ID", Value(90001)}, {"BEZEICHNUN", Value("Druckgebiet")}, {"L_ID", Value(900)}, {"OG_ID", Value(0)}}});
    addRows("WEINTYP", {{{"WT_ID", Value(90)}, {"BEZEICHNUN", Value("Drucktyp")}}});
    addRows("FLASCHEN", {{{"FT_ID", Value(90)}, {"BEZEICHNUN", Value("Druckflasche")}, {"VOLUMEN", Value(0.75)}}});
    addRows("HERSTELL", {{{"H_ID", Value(90001)}, {"NAME", Value("Druckerei")}, {"L_ID", Value(900)}, {"G_ID", Value(90001)}}});
    addRows("VERKAEUF", {{{"V_ID", Value(90001)}, {"NAME", Value("Druckhandel")}, {"ORT", Value("Druckort")}}});
    std::vector<Row> vintages, stock, purchases, tastings;
    for (int i = 1; i <= wines; ++i) {
      WEINSTAM t(w->DBSERVERPFAD() + "WEINSTAM.DBF", Value(true), Value(false));
      ASSERT_TRUE(t.APPEND());
      const std::pair<const char*, Value> fields[] = {{"W_ID", Value(90000 + i)}, {"G_ID", Value(90001)}, {"L_ID", Value(900)},
                                                      {"WT_ID", Value(90)},       {"H_ID", Value(90001)}, {"MINMENGE", Value(20)},
                                                      {"NAME", Value(QString("Wein%1").arg(i, 3, 10, QChar('0')))}};
      for (const auto& [field, value] : fields) ASSERT_FALSE(t.ASSIGN(rt::Symbol(field), value).isNil()) << field;
      ASSERT_TRUE(t.COMMIT());
      t.CLOSE();
      for (int year : {2001, 2015}) {
        vintages.push_back({{"W_ID", Value(90000 + i)}, {"JAHR", Value(year)}, {"TREIF_VON", Value(year + 2)},
                            {"TREIF_BIS", Value(year + 8)}, {"LAGERPLATZ", Value(QString("Regal %1").arg(i))}});
        stock.push_back({{"W_ID", Value(90000 + i)}, {"JAHR", Value(year)}, {"FL_ID", Value(90)}, {"MENGE", Value(i % 7 + 1)},
                         {"AKTPREIS", Value(10.0 + i)}});
        purchases.push_back({{"W_ID", Value(90000 + i)}, {"JAHR", Value(year)}, {"FT_ID", Value(90)}, {"V_ID", Value(90001)},
                             {"MENGE", Value(i % 7 + 1)}, {"PREIS", Value(5.0 + i)}, {"GEKAUFT", Value(rt::Date::fromYmd(2020, 1 + i % 12, 1))}});
      }
      tastings.push_back({{"D_ID", Value(90000 + i)}, {"W_ID", Value(90000 + i)}, {"JAHR", Value(2015)},
                          {"DATUM", Value(rt::Date::fromYmd(2021, 1 + i % 12, 3))}, {"ALLG_PUNKT", Value(10.0 + i % 9)},
                          {"I_WEIN", Value(QString("Wein%1").arg(i, 3, 10, QChar('0')))}});
    }
    addRows("JAHRGANG", vintages);
    addRows("LAGER", stock);
    addRows("KAUF", purchases);
    addRows("DEGU", tastings);
  }
  rt::DeviceMode deviceMode() const { return w->PRINTINGDEVICE()->devMode(); }

  static QString runTool(const QString& program, const QStringList& args, int* exitCode = nullptr) {
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
    if (exitCode) *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
  }
  // The pages of a PDF that qpdf finds sound, as pdftotext gives them.
  static QStringList pdfPages(const QString& pdf) {
    int rc = 0;
    const QString check = runTool("qpdf", {"--check", pdf}, &rc);
    EXPECT_EQ(rc, 0) << pdf.toStdString() << check.toStdString();
    QStringList pages = runTool("pdftotext", {"-layout", "-enc", "UTF-8", pdf, "-"}).split('\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
  }
  QStringList previewPdfs(int from) const {
    QStringList out;
    for (int i = from; i < desktop.calls.size(); ++i) {
      const auto& call = desktop.calls[i];
      if (call.what == "url" && call.target.endsWith(".pdf")) out << QUrl(call.target).toLocalFile();
    }
    return out;
  }
  // A text without blanks and without the PDF's own footer line.
  static QString squeezed(QString text) {
    text.remove(QStringLiteral("erstellt mit"));
    return text.remove(QRegularExpression("\\s+"));
  }
  // Its letters in order (what stands on a page, wherever).
  static QString letters(const QString& text) {
    QString s = squeezed(text);
    std::sort(s.begin(), s.end());
    return s;
  }
  static QString recordedPage(const rt::RecordingSurface& s, int page) {
    QStringList out;
    for (const auto& op : s.texts(page)) out << op.text;
    return out.join(' ');
  }
  QList<AVSPOOL*> previews() const {
    QList<AVSPOOL*> out;
    for (AVSPOOL* p : w->findChildren<AVSPOOL*>())
      if (p->isVisible()) out << p;
    return out;
  }
};

// The setup's orientation and paper reach the device; a landscape list
// prints across and puts the device back; lists that leave the device as it
// is, the wine card and the re-order letter's device follow the setup; no
// print is left in another print's orientation or paper.
TEST_F(PrintingRoad, PrinterSetupThenPrintsOfEveryKind) {
  start();
  printerSetup(QPageLayout::Landscape, QPageSize::A5);
  ASSERT_EQ(printerSetupsShown, 1);
  EXPECT_EQ(deviceMode().orientation, rt::DeviceMode::LANDSCAPE);
  EXPECT_EQ(deviceMode().paperWidth, 1480);
  EXPECT_EQ(deviceMode().paperHeight, 2100);

  const struct {
    const char* setup;  // "L" landscape, "P" portrait set up before
    const char* list;
    int printedAcross;
  } cases[] = {
      {"L", "REP_INVENTARMIKRO", rt::DeviceMode::LANDSCAPE},  // leaves the device as it is
      {"L", "REP_INVENTARQUER", rt::DeviceMode::LANDSCAPE},
      {"P", "REP_INVENTARQUER", rt::DeviceMode::LANDSCAPE},   // turns and puts back
      {"P", "REP_INVENTARMIKRO", rt::DeviceMode::PORTRAIT},
      {"P", "REP_INVENTARKOMPAKTQUER", rt::DeviceMode::LANDSCAPE},
      {"P", "REP_INVENTAR", rt::DeviceMode::PORTRAIT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.setup) + " " + c.list);
    const int before = c.setup[0] == 'L' ? rt::DeviceMode::LANDSCAPE : rt::DeviceMode::PORTRAIT;
    printerSetup(before == rt::DeviceMode::LANDSCAPE ? QPageLayout::Landscape : QPageLayout::Portrait, QPageSize::A5);
    made.clear();
    runList(c.list, 1);
    ASSERT_EQ(made.size(), 1u) << boxTexts();
    EXPECT_EQ(made[0].mode.orientation, c.printedAcross);
    EXPECT_EQ(made[0].mode.paperWidth, 1480);
    EXPECT_GT(made[0].surface->pages(), 0);
    EXPECT_EQ(made[0].surface->jobs, 1);
    // The device is as the setup left it.
    EXPECT_EQ(deviceMode().orientation, before);
    EXPECT_EQ(deviceMode().paperWidth, 1480);
    EXPECT_EQ(deviceMode().copies, 1);
  }

  // A landscape list previewed in the spool window, then the wine card on
  // the main window's device: portrait A5, as set up.
  desktop.executables.remove("DUMMY.PDF");
  made.clear();
  runList("REP_INVENTARQUER", 2);
  ASSERT_EQ(previews().size(), 1) << boxTexts();
  EXPECT_EQ(deviceMode().orientation, rt::DeviceMode::PORTRAIT);
  dialogs.script("WEINKARTENDIALOG", [](ZIMODLGWINDOW& d) { d.findChild<QPushButton*>("PB_PRINT")->click(); });
  w->dispatchCommand(0, "WWEIN");
  settle();
  w->dispatchCommand(0, "PRINT");
  settle();
  ASSERT_EQ(cards->runs.size(), 1u) << boxTexts();
  EXPECT_EQ(cards->runs[0].device, w->PRINTINGDEVICE());
  made.clear();
  WEINKARTE(cards->runs[0].jobName, cards->runs[0].owner, cards->runs[0].device, cards->runs[0].wineId, cards->runs[0].flags)
      .START();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].mode.orientation, rt::DeviceMode::PORTRAIT);
  EXPECT_EQ(made[0].mode.paperHeight, 2100);
  EXPECT_GT(made[0].surface->pages(), 0);
  // The preview printed later still prints across.
  AVSPOOL* preview = previews().value(0);
  ASSERT_TRUE(preview);
  const int spoolPrints = spoolPrintsAsked;
  AVSPOOL::setPrintQuestion([this](AVWASPRINTEN& d) {
    ++spoolPrintsAsked;
    d.PB_OK();
  });
  preview->PB_PRINT();
  settle();
  EXPECT_EQ(spoolPrintsAsked, spoolPrints + 1);
  preview->PB_ENDE();
  settle();
  EXPECT_TRUE(previews().isEmpty());
  EXPECT_TRUE(boxes.shown.empty()) << boxTexts();
}

// Printing at once gives the preview's rows and pages: the texts recorded
// on each page are the words pdftotext finds on the same page of the PDF.
TEST_F(PrintingRoad, PrintingAtOnceMatchesThePreviewPageByPage) {
  start();
  fill(150);
  boxes.fallback = rt::MsgResult::Yes;
  int compared = 0;
  // `print` runs the list with the output choice set before.
  const auto compare = [&](const std::function<void()>& print) {
    made.clear();
    output = 1;
    print();
    ASSERT_EQ(made.size(), 1u) << boxTexts();
    const std::shared_ptr<rt::RecordingSurface> printed = made[0].surface;
    const int from = int(desktop.calls.size());
    made.clear();
    output = 2;
    print();
    const QStringList pdfs = previewPdfs(from);
    ASSERT_EQ(pdfs.size(), 1) << boxTexts();
    const QStringList pages = pdfPages(pdfs[0]);
    ASSERT_EQ(int(pages.size()), printed->pages());
    for (int p = 0; p < printed->pages(); ++p) {
      SCOPED_TRACE(p + 1);
      // pdftotext joins texts that stand close, so blanks are not compared:
      // every printed text stands on the PDF's page, and nothing else does.
      const QString pdfPage = squeezed(pages[p]);
      for (const auto& op : printed->texts(p + 1))
        EXPECT_TRUE(pdfPage.contains(squeezed(op.text))) << op.text.toStdString() << "\n" << pages[p].toStdString();
      EXPECT_EQ(letters(pages[p]), letters(recordedPage(*printed, p + 1)));
      ++compared;
    }
  };
  for (const ListReportDef& def : listReportDefinitions()) {
    if (!def.withPreview) continue;
    SCOPED_TRACE(def.symbol.toStdString());
    compare([&] {
      w->dispatchCommand(def.menuId, def.symbol);
      settle();
    });
  }
  // The reference windows' lists ("Drucken" of the window).
  for (const char* window : {"WLAND", "WWEINTYP", "WFLASCHEN", "WHERSTELLER", "WVERKAEUFER", "WTRAUBEN"}) {
    SCOPED_TRACE(window);
    w->dispatchCommand(0, window);
    settle();
    compare([&] {
      w->dispatchCommand(16880, "PRINT");
      settle();
    });
    w->dispatchCommand(0, "ENDWINDOW");
    settle();
  }
  EXPECT_GT(compared, 20);
}

// The preview window of a list (no PDF viewer on the desktop): paged
// through, printed from, a second one beside it, left open while the data
// change and another list prints, closed; and the main window closed with a
// preview open.
TEST_F(PrintingRoad, PreviewWindowsLiveBesideOtherPrints) {
  start();
  fill(150);
  desktop.executables.remove("DUMMY.PDF");
  QTemporaryDir spoolDir;
  AVREPORT::setSpoolDirectory(spoolDir.path());
  const auto spoolFiles = [&] { return QDir(spoolDir.path()).entryList(QDir::Files).size(); };
  AVSPOOL::setPrintQuestion([this](AVWASPRINTEN& d) {
    ++spoolPrintsAsked;
    d.PB_OK();
  });
  runList("REP_INVENTAR", 2);
  ASSERT_EQ(previews().size(), 1) << boxTexts();
  QPointer<AVSPOOL> first = previews()[0];
  ASSERT_EQ(made.size(), 1u);
  const std::shared_ptr<rt::RecordingSurface> firstSurface = made[0].surface;
  EXPECT_EQ(firstSurface->jobs, 0);
  const int pages = first->TOTALSEITEN->text().toInt();
  ASSERT_GT(pages, 2);
  EXPECT_EQ(first->AKTSEITE(), 1);
  // Paging: a step past either end changes nothing.
  const struct {
    void (AVSPOOL::*button)();
    int page;
  } steps[] = {{&AVSPOOL::PB_PREV, 1}, {&AVSPOOL::PB_NEXT, 2}, {&AVSPOOL::PB_LAST, pages}, {&AVSPOOL::PB_NEXT, pages},
               {&AVSPOOL::PB_PREV, pages - 1}, {&AVSPOOL::PB_FIRST, 1}};
  for (const auto& s : steps) {
    (first->*s.button)();
    EXPECT_EQ(first->AKTSEITE(), s.page);
    EXPECT_EQ(first->SEITE->text(), QString::number(s.page));
  }
  EXPECT_FALSE(first->SPOOLCHILD()->texts().empty());

  // A second preview beside the first, across.
  runList("REP_INVENTARQUER", 2);
  ASSERT_EQ(previews().size(), 2) << boxTexts();
  QPointer<AVSPOOL> second = previews()[0] == first ? previews()[1] : previews()[0];
  EXPECT_EQ(spoolFiles(), 2);
  EXPECT_EQ(deviceMode().orientation, rt::DeviceMode::PORTRAIT);

  // The data change and another list prints at once while both are open.
  addRows("LAGER", {{{"W_ID", rt::Value(90001)}, {"JAHR", rt::Value(2001)}, {"FL_ID", rt::Value(90)}, {"MENGE", rt::Value(5)}}});
  w->BROADCASTMESSAGE(nullptr, "LAGER");
  made.clear();
  runList("REP_INVENTARMIKRO", 1);
  ASSERT_EQ(made.size(), 1u) << boxTexts();
  EXPECT_EQ(made[0].surface->jobs, 1);
  EXPECT_EQ(made[0].mode.orientation, rt::DeviceMode::PORTRAIT);

  // The first preview prints its pages as it showed them, on the paper it
  // was made for, and shows the same page afterwards.
  first->PB_LAST();
  first->PB_PRINT();
  settle();
  EXPECT_EQ(spoolPrintsAsked, 1);
  EXPECT_EQ(firstSurface->jobs, 1);
  EXPECT_EQ(firstSurface->pages(), pages);
  EXPECT_EQ(first->AKTSEITE(), pages);
  first->PB_ENDE();
  settle();
  EXPECT_EQ(previews().size(), 1);
  EXPECT_EQ(spoolFiles(), 1);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->AKTSEITE(), 1);
  // The main window closes with the second preview open.
  w->CLOSEALLCHILDREN();
  settle();
  w.reset();
  settle();
  EXPECT_FALSE(second);
  EXPECT_EQ(spoolFiles(), 0);
  AVREPORT::setSpoolDirectory(QString());
  EXPECT_TRUE(boxes.shown.empty()) << boxTexts();
}

// A printer that is not ready when a landscape list starts: the engine's
// German box, nothing printed, the device put back upright, and the next
// print runs on it as usual; a printer that stops taking pages in the
// middle of a list: one box, the job aborted, the next list whole.
TEST_F(PrintingRoad, APrinterNotReadyLeavesTheDeviceForTheNextPrint) {
  start();
  fill(150);
  refuse = true;
  made.clear();
  runList("REP_INVENTARQUER", 1);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].surface->jobs, 0);
  ASSERT_EQ(boxes.shown.size(), 1u) << boxTexts();
  EXPECT_EQ(boxes.shown[0].text, "Drucker nicht bereit !");
  EXPECT_EQ(deviceMode().orientation, rt::DeviceMode::PORTRAIT);
  made.clear();
  runList("REP_INVENTAR", 1);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].surface->jobs, 1);
  EXPECT_EQ(made[0].mode.orientation, rt::DeviceMode::PORTRAIT);
  EXPECT_EQ(boxes.shown.size(), 1u) << boxTexts();
  const int pages = made[0].surface->pages();
  ASSERT_GT(pages, 2);

  refusePage = 2;
  made.clear();
  runList("REP_INVENTARQUER", 1);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].surface->pages(), 1);
  EXPECT_EQ(made[0].surface->ofKind(rt::RecordingSurface::Kind::Abort).size(), 1u);
  EXPECT_TRUE(made[0].surface->ofKind(rt::RecordingSurface::Kind::End).empty());
  ASSERT_EQ(boxes.shown.size(), 2u) << boxTexts();
  EXPECT_EQ(boxes.shown[1].text, QString::fromUtf8("Der Drucker hat Seite 2 des Druckauftrags „%1“ nicht "
                                                   "angenommen.\nDer Druck wurde abgebrochen.")
                                     .arg(list("REP_INVENTARQUER").jobName));
  EXPECT_EQ(deviceMode().orientation, rt::DeviceMode::PORTRAIT);
  made.clear();
  runList("REP_INVENTAR", 1);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].surface->pages(), pages);
  EXPECT_EQ(made[0].surface->ofKind(rt::RecordingSurface::Kind::End).size(), 1u);
  EXPECT_EQ(boxes.shown.size(), 2u) << boxTexts();
}

// After a landscape list, the re-order letter prints on the main window's
// device as set up (upright A5); a chart prints on the default printer, as
// the charts do, upright A4 whatever was set up or printed before.
TEST_F(PrintingRoad, LetterAndChartAfterALandscapeList) {
  start();
  fill(3);
  printerSetup(QPageLayout::Portrait, QPageSize::A5);
  runList("REP_INVENTARQUER", 1);
  w->dispatchCommand(16938, "WBESTELLUNG");
  settle();
  rt::CHILDAPPWINDOW* form = w->activeChild();
  ASSERT_TRUE(form) << openWindows();
  choose(form, "VERKAEUFER", "Druckhandel");
  choose(form, "WEIN", "Wein002");
  choose(form, "FLASCHENTYP", "Druckflasche");
  form->findChild<QComboBox*>("JAHRGANG")->setEditText("2015");
  form->findChild<QLineEdit*>("MENGE")->setText("6");
  click(form, "PB_KOPIEREN");
  dialogs.script("WLIEFERART", [](ZIMODLGWINDOW& d) {
    d.findChild<QRadioButton*>("SENDEN")->setChecked(true);
    d.findChild<QPushButton*>("PB_OK")->click();
  });
  made.clear();
  click(form, "PB_DRUCKEN");
  ASSERT_EQ(made.size(), 1u) << boxTexts();
  EXPECT_EQ(made[0].mode.orientation, rt::DeviceMode::PORTRAIT);
  EXPECT_EQ(made[0].mode.paperWidth, 1480);
  EXPECT_EQ(made[0].surface->jobs, 1);
  const QString letter = recordedPage(*made[0].surface, 0);
  EXPECT_TRUE(letter.contains("Bestellung") && letter.contains("Wein002") && letter.contains("Druckhandel"))
      << letter.toStdString();
  w->dispatchCommand(0, "ENDWINDOW");
  settle();

  printerSetup(QPageLayout::Landscape, QPageSize::A5);
  w->dispatchCommand(0, "GFLASCHENPROLAND");
  settle();
  const QList<WGRAFIK*> charts = w->findChildren<WGRAFIK*>();
  ASSERT_EQ(charts.size(), 1);
  charts[0]->resize(900, 700);
  made.clear();
  charts[0]->PRINT();
  settle();
  ASSERT_EQ(made.size(), 1u) << boxTexts();
  EXPECT_NE(made[0].device, QString());
  EXPECT_EQ(made[0].mode, rt::DeviceMode());
  EXPECT_EQ(made[0].surface->jobs, 1);
  EXPECT_EQ(made[0].surface->pages(), 1);
  charts[0]->close();
  delete charts[0];
  settle();
  EXPECT_EQ(deviceMode().orientation, rt::DeviceMode::LANDSCAPE);
  EXPECT_TRUE(boxes.shown.empty()) << boxTexts();
}

// The printer setup's choice, as a dialog that hands back a given device.
class ChosenDevice : public QObject, public rt::PrinterSetupDialog {
 public:
  explicit ChosenDevice(std::shared_ptr<rt::PRINTINGDEVICE> d) : device(std::move(d)) {}
  void runModal(std::shared_ptr<rt::PRINTINGDEVICE>) override {}
  std::shared_ptr<rt::PRINTINGDEVICE> resultDevice() const override { return device; }
  std::shared_ptr<rt::PRINTINGDEVICE> device;
};

// On a machine without a printer: a list, a wine card and a label run of
// four sheets printed one after the other on the virtual PDF device leave
// three files in the export folder, each named in the box that follows its
// print and in the status bar; the label file holds the four sheets, and
// every label scans as its position's code.
TEST_F(PrintingRoad, ThreePrintsInARowLeaveThreeFiles) {
  if (!rt::PRINTINGDEVICE().isVirtualPdf()) GTEST_SKIP() << "a printer is installed: the labels would go to it";
  ASSERT_TRUE(rt::testsupport::registerBuildTreeBarcodeFont());
  start();
  fill(4);
  std::vector<Row> codes;
  QStringList coded;
  for (int i = 1; i <= 4; ++i) {
    EAN13 ean(QString("2000000900%1").arg(i, 2, 10, QChar('0')));
    ean.CHECKSUM();
    coded << ean.BARCODE();
    codes.push_back({{"W_ID", rt::Value(90000 + i)}, {"JAHR", rt::Value(2015)}, {"FT_ID", rt::Value(90)},
                     {"BARCODE", rt::Value(ean.BARCODE())}});
  }
  addRows("EAN", codes);
  // The real devices: the virtual PDF device chosen in the printer setup,
  // the cards printed for real.
  surfaces.reset();
  cards.reset();
  {
    rt::ScopedClassRegistration setup("DLGPRINTERSETUP", [](QWidget*) -> QObject* {
      return new ChosenDevice(std::make_shared<rt::PRINTINGDEVICE>(rt::PRINTINGDEVICE::virtualPdfName()));
    });
    w->dispatchCommand(16881, "PRINTERSETUP");
    settle();
  }
  ASSERT_TRUE(w->PRINTINGDEVICE()->isVirtualPdf());
  const QString exports = w->EXPORTPFAD();
  auto pdfs = [&exports] {
    QStringList files = QDir(exports).entryList({"*.pdf"}, QDir::Files);
    for (QString& f : files) f = QDir(exports).filePath(f);
    return files;
  };
  ASSERT_TRUE(pdfs().isEmpty());
  boxes.clear();

  // 1. A list, printed at once.
  runList("REP_INVENTAR", 1);
  // 2. The wine card of the first wine.
  dialogs.script("WEINKARTENDIALOG", [](ZIMODLGWINDOW& d) { d.findChild<QPushButton*>("PB_PRINT")->click(); });
  w->dispatchCommand(0, "WWEIN");
  settle();
  w->dispatchCommand(0, "PRINT");
  settle();
  w->dispatchCommand(0, "ENDWINDOW");
  settle();
  // 3. Twenty labels of each of the four coded positions: 80 labels, four
  // sheets of 8 x 3.
  w->dispatchCommand(16897, "WBARETI");
  settle();
  auto* labels = qobject_cast<WBARETI*>(w->IFCHILDWINDOW("_WBARETI"));
  ASSERT_TRUE(labels) << openWindows();
  dialogs.script("WBARETIANZAHL", [](ZIMODLGWINDOW& d) {
    d.findChild<QLineEdit*>("ANZAHL")->setText("20");
    d.runCommand("PB_OK");
  });
  for (int i = 1; i <= 4; ++i) labels->ACTIVATEW_ID(QString::number(90000 + i) + "201590");
  ASSERT_EQ(labels->GETETIKETTEN().size(), 4);
  labels->findChild<QPushButton*>("PB_PRINT")->click();
  settle();

  // Three files, none over another, each named where the user is told.
  const QStringList files = pdfs();
  ASSERT_EQ(files.size(), 3) << files.join('\n').toStdString() << boxTexts();
  std::vector<rt::MessageRequest> told;
  for (const rt::MessageRequest& b : boxes.shown)
    if (b.caption == "Druckausgabe") told.push_back(b);
  ASSERT_EQ(told.size(), 3u) << boxTexts();
  const QString titles[] = {reportTitle(list("REP_INVENTAR")).trimmed(), "Weinkarte", "Barcode"};
  QString card, labelFile;
  for (int i = 0; i < 3; ++i) {
    const auto named = std::find_if(files.begin(), files.end(), [&](const QString& f) { return told[size_t(i)].text.contains(f); });
    ASSERT_NE(named, files.end()) << told[size_t(i)].text.toStdString();
    EXPECT_TRUE(QFileInfo(*named).fileName().startsWith(titles[i] + ' ')) << named->toStdString();
    EXPECT_TRUE(told[size_t(i)].text.startsWith(QString("Der Ausdruck „%1“ liegt in der Datei\n%2").arg(titles[i], *named)))
        << told[size_t(i)].text.toStdString();
    EXPECT_FALSE(pdfPages(*named).isEmpty());
    if (i == 1) card = *named;
    if (i == 2) labelFile = *named;
  }
  EXPECT_TRUE(pdfPages(card).join(' ').contains("Lagerdaten"));
  EXPECT_EQ(w->STATUSBAR_()->currentMessage(), QString("Der Ausdruck „Barcode“ liegt in der Datei %1").arg(labelFile));

  // The labels: four pages, each label's cell cut from the 600-dpi render
  // by the sheet's geometry scans as its position's code.
  ASSERT_EQ(pdfPages(labelFile).size(), 4);
  QTemporaryDir work;
  const std::vector<QImage> pages = barcodetest::renderPages(labelFile, work.path());
  ASSERT_EQ(pages.size(), 4u);
  const rt::PaperGeometry g = rt::surfaceFor(rt::PRINTINGDEVICE(rt::PRINTINGDEVICE::virtualPdfName()), work.path())->geometry();
  LABELPRINT layout("Barcode", nullptr, std::make_shared<rt::RecordingSurface>(g));
  layout.ZEILEN(8);
  layout.SPALTEN(3);
  layout.TEXTZEILEN(1);
  layout.LABELS(layout.GETINITLABELARRAY());
  layout.FONTS({rt::PRINTFONT::inUnits("Arial", 10)});
  layout.GETPOINTSKOORDINATES();
  for (int k = 0; k < 96; ++k) {
    const int page = k / 24, row = k % 24 / 3, column = k % 3;
    const QRect cell(g.offset.x + layout.leftOffset() + column * layout.labelWidth(),
                     g.offset.y + layout.topOffset() + row * layout.labelHeight(), layout.labelWidth(), layout.labelHeight());
    EXPECT_EQ(barcodetest::decode(pages[size_t(page)], cell, work.path()),
              k < 80 ? coded[k / 20].toStdString() : std::string())
        << "label " << k + 1;
  }
  click(labels, "PB_CANCEL");
  settle();
}

}  // namespace
