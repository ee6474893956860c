// The list print's outputs: the spreadsheet exports read back, the preview
// through the PDF writer with the list footer, printing at once on the main
// window's device (the one its printer setup chose), an unusable printer.
#include "referencewindows/tests/reffixture.h"

#include "print/printer.h"
#include "referencewindows/descriptorwindows.h"
#include "referencewindows/simplewindows.h"
#include "runtime/gui/classregistry.h"
#include "runtime/gui/printingdevice.h"

namespace {

class Outputs : public RefShell {};

TEST_F(Outputs, TheExportsAreTabSeparatedWindows1252WithCaptionsAndNoMemoColumns) {
  addNamed("SPEISEN", "S_ID", {{1, "Käse"}});
  addRows("FLASCHEN", {{{"FT_ID", Value(1)}, {"BEZEICHNUN", Value("Schlegel")}, {"VOLUMEN", Value(0.75)}}});
  addNamed("WEINTYP", "WT_ID", {{1, "Rosé"}});
  addRows("AUSZEICH", {{{"A_ID", Value(1)}, {"BEZEICHNUN", Value("Prädikat")}, {"ERKLAERUNG", Value("lang")}}});
  addRows("EINHEIT", {{{"E_ID", Value(1)}, {"BEZEICHNUN", Value("Maß")}, {"TYP", Value("2")}}});
  addNamed("TRAUGUT", "TG_ID", {{1, "Edelfäule"}});
  addNamed("WEINSTIL", "WS_ID", {{1, "Süß"}});
  addRows("BESCHREI", {{{"B_ID", Value(1)}, {"BEZEICHNUN", Value("Brombeere")}, {"KOMMENTAR", Value("dunkel")}}});
  addNamed("FARBE", "F_ID", {{1, "Grün"}});
  const struct {
    int menuId;
    const char* symbol;
    QString file;
    QStringList rows;
  } cases[] = {
      {16868, "WSPEISEN", "STAMM_S.XLS", {"Bezeichnung", QString::fromUtf8("Käse")}},
      {16862, "WFLASCHEN", "STAMM_FL.XLS", {"Bezeichnung|Inhalt in Liter", "Schlegel| 0.750"}},
      {16859, "WWEINTYP", "STAMM_WT.XLS", {"Bezeichnung", QString::fromUtf8("Rosé")}},
      {16865, "WAUSZEICH", "STAMM_A.XLS", {"Bezeichnung", QString::fromUtf8("Prädikat")}},
      // The units and the grape states write the wine types' file.
      {16871, "WEINHEIT", "STAMM_WT.XLS", {"Bezeichnung", QString::fromUtf8("Maß")}},
      {16872, "WTRAUGUT", "STAMM_WT.XLS", {"Bezeichnung", QString::fromUtf8("Edelfäule")}},
      {16860, "WWEINSTIL", "STAMM_WS.XLS", {"Bezeichnung", QString::fromUtf8("Süß")}},
      {16867, "WBESCHREIBUNG", "STAMM_B.XLS", {"Beschreibung", "Brombeere"}},
      {16869, "WFARBE", "STAMM_FA.XLS", {"Bezeichnung", QString::fromUtf8("Grün")}},
  };
  for (const auto& c : cases) {
    main->dispatchCommand(c.menuId, c.symbol);
    print({3, ""});
    EXPECT_EQ(exportRows(c.file), c.rows) << c.symbol;
    const QByteArray bytes = bytesOf(exports + c.file);
    EXPECT_TRUE(bytes.contains("\r\n")) << c.symbol;
    EXPECT_TRUE(bytes.contains(c.rows.last().section(u'|', 0, 0).toLatin1())) << c.symbol;  // Windows-1252
    EXPECT_FALSE(bytes.contains("lang") || bytes.contains("dunkel")) << c.symbol;
  }
}

TEST_F(Outputs, ThePreviewCarriesTheListFooterOnEveryPage) {
  std::vector<std::pair<int, QString>> dishes;
  for (int i = 1; i <= 150; ++i) dishes.push_back({i, QStringLiteral("Gericht %1").arg(i, 3, 10, QChar(u'0'))});
  addNamed("SPEISEN", "S_ID", dishes);
  withViewer();
  ASSERT_NE(open<WSPEISEN>(16868, "WSPEISEN"), nullptr);
  print({2, ""});
  const QString pdf = exports + "Speisen - Gerichte.pdf";
  ASSERT_TRUE(QFileInfo::exists(pdf)) << QDir(exports).entryList().join(',').toStdString();
  int rc = -1;
  tool("qpdf", {"--check", pdf}, &rc);
  EXPECT_EQ(rc, 0);
  const QString info = tool("pdfinfo", {pdf});
  const int pages = QRegularExpression("Pages:\\s+(\\d+)").match(info).captured(1).toInt();
  ASSERT_GT(pages, 1);
  for (int p = 1; p <= pages; ++p) {
    const QString text = tool("pdftotext", {"-layout", "-f", QString::number(p), "-l", QString::number(p), pdf, "-"});
    EXPECT_TRUE(text.contains("erstellt mit")) << p;
    EXPECT_TRUE(text.contains("Speisen - Gerichte")) << p;
  }
  const QString all = tool("pdftotext", {"-layout", pdf, "-"});
  EXPECT_TRUE(all.contains("Kellaris 5.30"));
  EXPECT_TRUE(all.contains("Hans Muster"));
  EXPECT_TRUE(all.contains("Gericht 001"));
  EXPECT_TRUE(all.contains("Gericht 150"));
  // A filter that matches nothing: the engine's empty list.
  QFile::remove(pdf);
  print({2, "zz"});
  EXPECT_TRUE(tool("pdftotext", {"-layout", pdf, "-"}).contains("Keine Daten vorhanden"));
}

// The printer setup's choice, as a dialog that hands back a given device.
class ChosenDevice : public QObject, public rt::PrinterSetupDialog {
 public:
  explicit ChosenDevice(std::shared_ptr<rt::PRINTINGDEVICE> d) : device(std::move(d)) {}
  void runModal(std::shared_ptr<rt::PRINTINGDEVICE>) override {}
  std::shared_ptr<rt::PRINTINGDEVICE> resultDevice() const override { return device; }
  std::shared_ptr<rt::PRINTINGDEVICE> device;
};

TEST_F(Outputs, PrintingAtOnceUsesTheMainWindowsDeviceAsThePrinterSetupChoseIt) {
  addNamed("SPEISEN", "S_ID", {{1, "Fisch"}, {2, "Filet"}});
  ASSERT_NE(open<WSPEISEN>(16868, "WSPEISEN"), nullptr);
  const auto choose = [this](std::shared_ptr<rt::PRINTINGDEVICE> device) {
    rt::ScopedClassRegistration setup("DLGPRINTERSETUP",
                                      [device](QWidget*) -> QObject* { return new ChosenDevice(device); });
    menu(16881, "PRINTERSETUP");
  };
  // The virtual PDF printer: the list lands in its file.
  choose(std::make_shared<rt::PRINTINGDEVICE>(rt::PRINTINGDEVICE::virtualPdfName()));
  if (!main->PRINTINGDEVICE()->isVirtualPdf()) GTEST_SKIP() << "a printer of that name is installed";
  print({1, ""});
  // The list's own file in the export folder, named after its title.
  const QStringList files = QDir(exports).entryList({"*.pdf"}, QDir::Files);
  ASSERT_EQ(files.size(), 1) << QDir(exports).entryList().join(',').toStdString();
  const QString pdf = exports + files[0];
  EXPECT_TRUE(files[0].startsWith("Speisen - Gerichte ")) << files[0].toStdString();
  const QString text = tool("pdftotext", {"-layout", pdf, "-"});
  EXPECT_TRUE(text.contains("Fisch"));
  EXPECT_TRUE(text.contains("Speisen - Gerichte"));
  EXPECT_FALSE(QFileInfo::exists(exports + "STAMM_S.XLS"));
  // Another device chosen in the printer setup gets the next list.
  const std::shared_ptr<rt::PRINTINGDEVICE> recording = rt::PRINTINGDEVICE::recording();
  choose(recording);
  print({1, "fil"});
  ASSERT_NE(recording->recorder(), nullptr);
  EXPECT_EQ(recording->recorder()->jobs, 1);
  EXPECT_NE(recording->recorder()->findText("Filet"), nullptr);
  EXPECT_EQ(recording->recorder()->findText("Fisch"), nullptr);
}

TEST_F(Outputs, AnUnusablePrinterPrintsNothingAndClosesThePrintTable) {
  addNamed("SPEISEN", "S_ID", {{1, "Fisch"}});
  auto surface = std::make_shared<rt::RecordingSurface>();
  surface->ready_ = false;
  rt::ScopedSurfaceHook hook(surface);
  ASSERT_NE(open<WSPEISEN>(16868, "WSPEISEN"), nullptr);
  for (int output : {1, 2, 3}) print({output, ""});
  EXPECT_TRUE(surface->texts().empty());
  EXPECT_EQ(surface->jobs, 0);
  EXPECT_FALSE(QFileInfo::exists(exports + "STAMM_S.XLS"));
  EXPECT_TRUE(boxes.texts().contains("Drucker nicht bereit !")) << boxes.texts().join('/').toStdString();
  main->CLOSEALLCHILDREN();
  EXPECT_FALSE(rt::dbf::Table::inUse(tablePath("SPEISEN")));
}

}  // namespace
