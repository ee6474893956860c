#include "print/dlgprintoption.h"

#include "fixture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {
const QStringList kOutputs{"Sofort Drucken", "zuerst am Bildschirm anzeigen, später Drucken möglich", "exportieren nach Excel"};
}

TEST(PrintOptionDialog, OutputsOrdersAndHiddenControls) {
  testApp();
  DLGPRINTOPTION d(nullptr);
  EXPECT_EQ(d.windowTitle(), "Passen Sie ihre Liste an");
  d.SETPRINT(2, kOutputs);
  d.SETORDER(1, {"Name", "Jahrgang"});
  DLGPRINTOPTION::setRunner([](DLGPRINTOPTION& dlg) { dlg.PB_OK(); });
  d.SHOW();
  DLGPRINTOPTION::setRunner({});
  EXPECT_EQ(d.RESULT(), 1);
  EXPECT_EQ(d.GETPRINT(), 2);
  EXPECT_EQ(d.PRINT2->text(), kOutputs[1]);
  EXPECT_EQ(d.GETORDER(), 1);
  EXPECT_EQ(d.GETORDERDIRECTION(), 0);
  EXPECT_TRUE(d.ORDER3->isHidden());
  EXPECT_TRUE(d.ORDER5->isHidden());
  EXPECT_FALSE(d.ORDER2->isHidden());
  EXPECT_TRUE(d.RG_WEITERES->isHidden());
  EXPECT_TRUE(d.GB_WERTE->isHidden());
  EXPECT_TRUE(d.WERT1VON->isHidden());
}

TEST(PrintOptionDialog, FilterRowsSwitchesAndCancel) {
  testApp();
  DLGPRINTOPTION d(nullptr);
  d.SETORDER(1, {"a", "b", "c", "d", "e", "f"});
  d.SETWEITERE({{"Mit Bildern", true}, {"Nur offene", false}});
  d.SETWERTE({{"Nur Jahrgänge von - bis :", true}, {"Nur Länder die beginnen mit:", false}});
  const int width = d.WERT2VON->width();
  DLGPRINTOPTION::setRunner([](DLGPRINTOPTION& dlg) {
    dlg.WERT1VON->setText("1990");
    dlg.WERT2VON->setText("Fra");
    dlg.RB_DES->setChecked(true);
    dlg.PB_OK();
  });
  d.SHOW();
  EXPECT_FALSE(d.ORDER5->isHidden());
  EXPECT_EQ(d.GETORDERDIRECTION(), 1);
  EXPECT_TRUE(d.GETWEITERE(1));
  EXPECT_FALSE(d.GETWEITERE(2));
  EXPECT_TRUE(d.WEITERE3->isHidden());
  EXPECT_EQ(d.GETWERTEBEREICH(1), std::make_pair(1990.0, 1990.0));
  EXPECT_EQ(d.GETWERTE(2), "Fra");
  EXPECT_TRUE(d.WERT2BIS->isHidden());
  EXPECT_TRUE(d.WERTE2_->isHidden());
  EXPECT_EQ(d.WERT2VON->width(), 2 * width);
  EXPECT_TRUE(d.WERT3VON->isHidden());
  EXPECT_EQ(d.WERTE_1->text(), "Nur Jahrgänge von - bis :");

  DLGPRINTOPTION c(nullptr);
  c.SETPRINT(1, kOutputs);
  DLGPRINTOPTION::setRunner([](DLGPRINTOPTION& dlg) { dlg.reject(); });  // the window frame
  c.SHOW();
  EXPECT_EQ(c.RESULT(), 0);
  DLGPRINTOPTION::setRunner([](DLGPRINTOPTION& dlg) { dlg.PB_CANCEL(); });
  c.SHOW();
  EXPECT_EQ(c.RESULT(), 0);
  DLGPRINTOPTION::setRunner({});
  EXPECT_EQ(c.GETWERTEBEREICH(1), std::make_pair(0.0, 0.0));
}

#include "print/dlgprintersetup.h"
#include "runtime/core/messages.h"

#include <QListWidget>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>

namespace {
class FakeCatalogue : public PrinterCatalogue {
 public:
  std::vector<Entry> list;
  QString def;
  std::vector<Entry> set;
  std::vector<Entry> printers() const override { return list; }
  QString defaultDevice() const override { return def; }
  void setDefault(const Entry& p) override {
    set.push_back(p);
    def = p.name + "," + p.driver + "," + p.port;
  }
};

struct ScopedCatalogue {
  FakeCatalogue fake;
  ScopedCatalogue() { setPrinterCatalogue(&fake); }
  ~ScopedCatalogue() { setPrinterCatalogue(nullptr); }
};
}  // namespace

TEST(PrinterSetup, Token) {
  EXPECT_EQ(TOKEN("a,b,c", 2), "b");
  EXPECT_EQ(TOKEN("a,b,c", 5), "c");
  EXPECT_EQ(TOKEN("a,b,c", 0), "a");
  EXPECT_EQ(TOKEN("abc", 3), "abc");
  EXPECT_EQ(TOKEN("", 1), "");
}

TEST(PrinterSetup, ListDefaultAndChoosing) {
  testApp();
  ScopedCatalogue c;
  // Names that begin like one another: the default is found by its exact name.
  c.fake.list = {{"Laser", "cups", "Laser:"}, {"Laser2", "cups", "Laser2:"}, {"PDF-Datei", "pdf", "FILE:"}};
  c.fake.def = "Laser2,cups,Laser2:";
  auto given = std::make_shared<rt::PRINTINGDEVICE>("PDF-Datei");
  DLGPRINTERSETUP d(nullptr, given);
  EXPECT_EQ(d.windowTitle(), "Druckereinrichtung");
  ASSERT_EQ(d.ALLEDRUCKER->count(), 3);
  EXPECT_EQ(d.ALLEDRUCKER->item(0)->text(), "Laser on Laser:");
  EXPECT_EQ(d.DRUCKERNR(), 2);
  EXPECT_EQ(d.ALLEDRUCKER->currentRow(), 1);
  EXPECT_EQ(d.DRUCKER->text(), "Laser2 an Laser2:");
  EXPECT_EQ(d.HINWEIS->text(), "Ändern des Druckers oder der Optionen ändert die Einstellungen für alle Windows Applikationen");
  EXPECT_EQ(d.PB_OK_->text(), "Abbrechen");
  // Closing without a change hands back the device it got.
  EXPECT_EQ(d.resultDevice(), given);
  // Making the PDF device the default: written whole, the same device kept.
  d.ALLEDRUCKER->setCurrentRow(2);
  d.PB_STANDARD();
  ASSERT_EQ(c.fake.set.size(), 1u);
  EXPECT_EQ(c.fake.set[0].name, "PDF-Datei");
  EXPECT_EQ(d.DRUCKER->text(), "PDF-Datei an FILE:");
  EXPECT_EQ(d.PB_OK_->text(), "Schliessen");
  EXPECT_EQ(d.resultDevice(), given);
  EXPECT_EQ(d.PRINTER(), "PDF-Datei");
  EXPECT_EQ(d.DRIVER(), "pdf");
  EXPECT_EQ(d.DEVICE(), "FILE:");
}

TEST(PrinterSetup, NoDefaultSelectsTheFirstAndOptionsOfAnUnusablePrinter) {
  testApp();
  rt::ScopedRecordingMessages boxes;
  ScopedCatalogue c;
  c.fake.list = {{"Gibt es nicht", "cups", "Gibt es nicht:"}, {"PDF-Datei", "pdf", "FILE:"}};
  DLGPRINTERSETUP d(nullptr);
  EXPECT_EQ(d.DRUCKER->text(), "(Kein)");
  EXPECT_EQ(d.ALLEDRUCKER->currentRow(), 0);
  // No such device can be made: the warning, nothing changes.
  const auto before = d.resultDevice();
  d.PB_OPTION();
  EXPECT_EQ(boxes.texts(), QStringList{"Drucker kann nicht bearbeitet werden."});
  EXPECT_EQ(d.resultDevice(), before);
  // Options of the PDF device: its settings dialog runs, the device is kept.
  int setups = 0;
  {
    rt::ScopedSetupRunner script([&](QPrinter&, QWidget*) { return ++setups > 0; });
    d.ALLEDRUCKER->setCurrentRow(1);
    d.PB_OPTION();
  }
  EXPECT_EQ(setups, 1);
  EXPECT_EQ(d.resultDevice()->DEVICE(), "PDF-Datei");
  EXPECT_TRUE(c.fake.set.empty());  // the default stays
  EXPECT_EQ(d.PB_OK_->text(), "Schliessen");
}

TEST(PrinterSetup, OptionsKeepTheDriverSettingsOnTheDevice) {
  testApp();
  rt::ScopedRecordingMessages boxes;
  ScopedCatalogue c;
  c.fake.list = {{"PDF-Datei", "pdf", "FILE:"}};
  c.fake.def = "PDF-Datei,pdf,FILE:";
  auto given = std::make_shared<rt::PRINTINGDEVICE>("PDF-Datei");
  DLGPRINTERSETUP d(nullptr, given);
  struct Case {
    bool confirm;
    int orientation, paperWidth;
  };
  // A cancelled settings dialog keeps the device's mode; a confirmed one
  // changes it on the very device the main window shares.
  for (const Case& k : {Case{false, 1, 2100}, Case{true, 2, 1480}}) {
    rt::ScopedSetupRunner script([&](QPrinter& printer, QWidget* parent) {
      EXPECT_EQ(parent, &d);
      printer.setPageSize(QPageSize(QPageSize::A5));
      printer.setPageOrientation(QPageLayout::Landscape);
      return k.confirm;
    });
    d.PB_OPTION();
    ASSERT_EQ(d.resultDevice(), given);
    EXPECT_EQ(given->ORIENTATION(), k.orientation);
    EXPECT_EQ(given->PAPERWIDTH(), k.paperWidth);
  }
  EXPECT_TRUE(boxes.texts().isEmpty());
  EXPECT_EQ(d.PB_OK_->text(), "Schliessen");
}
