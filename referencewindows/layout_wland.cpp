// The generated layout of the countries and regions window ("_WLand",
// 496 x 188 dialog units) and of its flag dialog ("_WLand_Flagge",
// 262 x 82 dialog units).
#include "referencewindows/layouthelp.h"
#include "referencewindows/wland.h"
#include "referencewindows/wlandflagge.h"

#include "data/reference/land.h"
#include "framework/bitmapbutton.h"
#include "framework/resources.h"
#include "framework/smartcontrols.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
QPushButton* pictureButton(const QString& resource, const QString& tip) {
  auto* b = new QPushButton;
  b->setIcon(BITMAP(resource).qicon());
  b->setToolTip(tip);
  return b;
}
}  // namespace

namespace gen {

WLAND::WLAND(QWidget* owner, rt::DBSERVER* table) : ZIMODATAWINDOW(owner) {
  setDialogSize(496, 188);
  oDCBEZEICHNUN = addControl(new ZIMOSSLE(this, 100), 100, QStringLiteral("BEZEICHNUN"),
                             hinted(QStringLiteral("BEZEICHNUN"), QStringLiteral("Name des Landes")));
  oDCBEZEICHNUN->setFIELDSPEC(referenceRule(QStringLiteral("LAND_BEZEICHNUN")));
  oDCBEZEICHNUN->TEXTLIMIT(30);
  placeDlu(oDCBEZEICHNUN, QRect(8, 8, 150, 12));
  addLabel(*this, 107, QStringLiteral("Kurzzeichen :"), QRect(168, 10, 46, 8), QStringLiteral("FIXEDTEXT1"));
  oDCKURZZ = addControl(new ZIMOSSLE(this, 101), 101, QStringLiteral("KURZZ"),
                        hinted(QStringLiteral("KURZZ"), QStringLiteral("Autokennzeichen des Landes")));
  oDCKURZZ->setFIELDSPEC(referenceRule(QStringLiteral("LAND_KURZZ")));
  oDCKURZZ->TEXTLIMIT(3);
  placeDlu(oDCKURZZ, QRect(216, 8, 24, 12));
  oCCPB_FLAGGE = addControl(new ZIMOBITMAPBUTTON(this, 102), 102, QStringLiteral("PB_FLAGGE"),
                            hinted(QStringLiteral("PB_FLAGGE"), QStringLiteral("Länderflagge (drücken sie drauf)")));
  placeDlu(oCCPB_FLAGGE, QRect(250, 3, 36, 22));
  QWidget* icon = addFormIcon(*this, 108, QStringLiteral("ICOLAND"), QRect(294, 4, 20, 20));
  if (icon) setHyperLabel(icon, rt::HYPERLABEL(rt::Symbol("THEFIXEDICON4"), QStringLiteral("ICOLAND")));

  oDCGEBIETSBOX = addControl(new QGroupBox(QStringLiteral("Gebiete")), 109, QStringLiteral("GEBIETSBOX"));
  placeDlu(oDCGEBIETSBOX, QRect(4, 26, 382, 160));
  oDCGEBIETBEZ = addControl(new ZIMOSSLE(this, 111), 111, QStringLiteral("GEBIETBEZ"),
                            hinted(QStringLiteral("GEBIETBEZ"), QStringLiteral("Name des Gebietes")));
  oDCGEBIETBEZ->setFIELDSPEC(referenceRule(QStringLiteral("GEBIET_BEZEICHNUN")));
  placeDlu(oDCGEBIETBEZ, QRect(10, 38, 96, 12));
  oDCOG_ID = addControl(new ZIMOSCOMBOBOX(this, 112), 112, QStringLiteral("OG_ID"),
                        hinted(QStringLiteral("OG_ID"),
                               QStringLiteral("Zu welchem grösseren Gebiet gehört das erfasste Gebiet")));
  setFieldSpecOf(oDCOG_ID, referenceRule(QStringLiteral("GEBIET_OG_ID")));
  oDCOG_ID->setSorted(true);
  placeDlu(oDCOG_ID, QRect(110, 38, 84, 12));
  oDCGRAFIK = addControl(new ZIMOSSLE(this, 113), 113, QStringLiteral("GRAFIK"),
                         hinted(QStringLiteral("GRAFIK"), QStringLiteral("Datei welche das Bild der Gebietsgrafik enthält")));
  oDCGRAFIK->setFIELDSPEC(referenceRule(QStringLiteral("GEBIET_GRAFIK")));
  oDCGRAFIK->setUpperCaseInput(true);
  placeDlu(oDCGRAFIK, QRect(198, 38, 58, 12));
  oCCPB_OPENFILE = addControl(pictureButton(QStringLiteral("RES_OPENFILE"), QStringLiteral("Bilddatei auswählen")), 114,
                              QStringLiteral("PB_OPENFILE"));
  placeDlu(oCCPB_OPENFILE, QRect(258, 38, 14, 12));
  oDCWLAND_GEBIET = addControl(new WLAND_GEBIET(this, 117), 117, QStringLiteral("WLAND_GEBIET"));
  placeDlu(oDCWLAND_GEBIET, QRect(10, 54, 262, 112));
  oDCGEBIETVORSCHAU = addControl(new ZIMODIBFABCTRL(this, 110), 110, QStringLiteral("GEBIETVORSCHAU"));
  placeDlu(oDCGEBIETVORSCHAU, QRect(276, 33, 107, 149));
  const auto button = [this](int id, const char* name, const QString& text, int x) {
    auto* b = addControl(new QPushButton(text), id, QString::fromLatin1(name));
    placeDlu(b, QRect(x, 170, 40, 12));
    return b;
  };
  oCCPB_NEU = button(103, "PB_NEU", QStringLiteral("Neu"), 10);
  oCCPB_MUT = button(104, "PB_MUT", QStringLiteral("Ändern"), 54);
  oCCPB_DEL = button(105, "PB_DEL", QStringLiteral("Löschen"), 98);
  oCCPB_OK = button(115, "PB_OK", QStringLiteral("OK"), 142);
  oCCPB_CANCEL = button(116, "PB_CANCEL", QStringLiteral("Abbrechen"), 186);
  oCCPB_SHOWBMP = addControl(pictureButton(QStringLiteral("RES_SHOWBMP"), QStringLiteral("Anzeigen der Grafik")), 106,
                             QStringLiteral("PB_SHOWBMP"));
  placeDlu(oCCPB_SHOWBMP, QRect(258, 170, 14, 12));
  addRecordList(*this, 118, QRect(390, 4, 102, 180));

  dressForm(*this, "_WLAND", QStringLiteral("Länder und Gebiete"), QStringLiteral("Länder und deren Wein produzierende Gebiete"),
            QStringLiteral("IDH_Laender__9"), QStringLiteral("ICOLAND"));
  if (table) USE(table);
  else USE(std::make_unique<::LAND>());
  oDCBEZEICHNUN->TEXTLIMIT(30);
  oDCKURZZ->TEXTLIMIT(3);
  // The table keeps 30 and 50 characters of a region's name and picture.
  oDCGEBIETBEZ->TEXTLIMIT(30);
  oDCGRAFIK->TEXTLIMIT(50);
  POSTINIT();
}

rt::Value WLAND::OG_ID() const { return oDCOG_ID->VALUE(); }
void WLAND::OG_ID(const rt::Value& v) {
  ogIdCopy_ = v;
  oDCOG_ID->VALUE(v);
}

WLAND_FLAGGE::WLAND_FLAGGE(QWidget* owner) : ZIMODLGWINDOW(owner, true) {
  const QString caption = QStringLiteral("Flagge zum Land zuordnen");
  setHyperLabel(this, rt::HYPERLABEL(rt::Symbol("_WLAND_FLAGGE"), caption,
                                     QStringLiteral("Wählen Sie die Datei welche die Flagge zu diesem Land enthält")));
  setWindowTitle(caption);
  setDialogSize(262, 82);
  placeDlu(addControl(new QLabel(QStringLiteral("Datei mit Bild von der Flagge:")), 103, QStringLiteral("FIXEDTEXT1")),
           QRect(8, 10, 150, 8));
  // No text limit: a full path may be typed.
  oDCFLAGGE = addControl(new QLineEdit, 102, QStringLiteral("FLAGGE"));
  placeDlu(oDCFLAGGE, QRect(8, 22, 226, 12));
  oCCPB_OPENFILE = addControl(pictureButton(QStringLiteral("RES_OPENFILE"), QStringLiteral("Bilddatei auswählen")), 104,
                              QStringLiteral("PB_OPENFILE"));
  placeDlu(oCCPB_OPENFILE, QRect(238, 22, 16, 12));
  oCCPB_OK = addControl(new QPushButton(QStringLiteral("OK")), 100, QStringLiteral("PB_OK"),
                        rt::HYPERLABEL(rt::Symbol("PB_OK"), QStringLiteral("OK"), QStringLiteral("Sichern")));
  oCCPB_OK->setDefault(true);
  placeDlu(oCCPB_OK, QRect(60, 58, 60, 14));
  oCCPB_CANCEL = addControl(new QPushButton(QStringLiteral("Abbrechen")), 101, QStringLiteral("PB_CANCEL"));
  placeDlu(oCCPB_CANCEL, QRect(142, 58, 60, 14));
}

}  // namespace gen
