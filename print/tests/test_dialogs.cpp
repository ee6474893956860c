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
