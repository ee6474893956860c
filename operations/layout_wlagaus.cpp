// The generated layout of the book-out window (dialog units of "_WLagAus"):
// the two ways of choosing on the left, the chosen position and the booking
// in the group "Menge in Flaschen" on the right; the tab order is the
// reading order.
#include "data/cellar/layouts.h"
#include "data/reference/layouts.h"
#include "framework/resources.h"
#include "operations/layouthelp.h"
#include "operations/wlagaus.h"
#include "runtime/core/date.h"
#include "tasting/layouts.h"

#include <QGroupBox>
#include <QRadioButton>

using ops::fieldRule;
using ops::label;

namespace gen {

WLAGAUS::WLAGAUS(QWidget* owner, rt::DBSERVER* server) : ZIMODATAWINDOW(owner) {
  setFont(dialogFont());
  setHyperLabel(this, rt::HYPERLABEL(rt::Symbol("_WLAGAUS"), QStringLiteral("Lagerausgang verbuchen"),
                                     QStringLiteral("Vermerken Sie hier wenn Sie eine oder mehrere Flaschen getrunken haben"),
                                     QStringLiteral("IDH_AUSBUCHEN__37")));
  setDialogSize(340, 154);

  // Left: the lists, then the barcode.
  placeDlu(addControl(new QGroupBox(QStringLiteral("Weinposition via Wein/Jahr/Flasche")), 117, "THEGROUPBOX117"),
           QRect(20, 4, 152, 68));
  oDCRBWEIN = addControl(new QRadioButton, 119, "RBWEIN", label("RBWEIN", "RadioButton"));
  placeDlu(oDCRBWEIN, QRect(6, 6, 10, 10));
  ops::addText(*this, 111, "Wein:", QRect(26, 19, 44, 8));
  oDCW_ID = addControl(new ZIMOSCOMBOBOX(this, 100), 100, "W_ID", label("W_ID", "", "Wählen Sie den Wein aus"));
  setFieldSpecOf(oDCW_ID, fieldRule(WEINSTAM_DEF(), "W_ID"));
  placeDlu(oDCW_ID, QRect(72, 17, 94, 12));
  ops::addText(*this, 112, "Jahrgang:", QRect(26, 36, 44, 8));
  oDCJAHR = addControl(new ZIMOSCOMBOBOX(this, 101), 101, "JAHR", label("JAHR", "", "Wählen Sie den Jahrgang aus"));
  setFieldSpecOf(oDCJAHR, fieldRule(JAHRGANG_DEF(), "JAHR"));
  placeDlu(oDCJAHR, QRect(72, 34, 50, 12));
  ops::addText(*this, 113, "Flaschentyp:", QRect(26, 53, 44, 8));
  oDCFT_ID = addControl(new ZIMOSCOMBOBOX(this, 102), 102, "FT_ID",
                        label("FT_ID", "", "Wählen Sie die Flaschengrösse aus"));
  setFieldSpecOf(oDCFT_ID, fieldRule(FLASCHEN_DEF(), "FT_ID"));
  placeDlu(oDCFT_ID, QRect(72, 51, 94, 12));

  placeDlu(addControl(new QGroupBox(QStringLiteral("Weinposition via Strichcode")), 116, "THEGROUPBOX116"),
           QRect(20, 80, 152, 30));
  oDCRBBAR = addControl(new QRadioButton, 118, "RBBAR", label("RBBAR", "RadioButton"));
  placeDlu(oDCRBBAR, QRect(6, 82, 10, 10));
  ops::addText(*this, 107, "Strichcode:", QRect(26, 94, 44, 8));
  oDCBARCODE = addControl(new WLAGAUSBARCODESLE(this, 103), 103, "BARCODE",
                          label("BARCODE", "", "Geben Sie den Strichcode auf der Flasche ein"));
  oDCBARCODE->setFIELDSPEC(fieldRule(EAN_DEF(), "BARCODE"));
  oDCBARCODE->TEXTLIMIT(13);
  placeDlu(oDCBARCODE, QRect(72, 92, 94, 12));

  // Right: the chosen position and the booking.
  placeDlu(addControl(new QGroupBox(QStringLiteral("Menge in Flaschen")), 110, "THEGROUPBOX110"),
           QRect(180, 4, 154, 128));
  const auto shown = [this](QLineEdit*& member, int id, const char* name, const char* text, int labelId, int y,
                            const char* tip = "") {
    ops::addText(*this, labelId, text, QRect(186, y + 2, 62, 8));
    member = addControl(new QLineEdit, id, QString::fromLatin1(name), label(name, "", tip));
    member->setEnabled(false);
    placeDlu(member, QRect(250, y, 78, 12));
  };
  shown(oDCWEIN, 122, "WEIN", "Wein:", 121, 16);
  shown(oDCJAHRGANG, 123, "JAHRGANG", "Jahrgang:", 120, 30);
  shown(oDCFLASCHE, 124, "FLASCHE", "Flaschentyp:", 125, 44);
  shown(oDCLAGERMENGE, 115, "LAGERMENGE", "Anzahl am Lager:", 114, 58,
        "geben Sie hier die Anzahl der getrunkenen Flaschen ein");
  setFieldSpecOf(oDCWEIN, fieldRule(WEINSTAM_DEF(), "NAME"));
  setFieldSpecOf(oDCJAHRGANG, fieldRule(JAHRGANG_DEF(), "JAHR"));
  setFieldSpecOf(oDCFLASCHE, fieldRule(FLASCHEN_DEF(), "BEZEICHNUN"));
  setFieldSpecOf(oDCLAGERMENGE, fieldRule(LAGER_DEF(), "MENGE"));

  ops::addText(*this, 108, "Anzahl getrunken:", QRect(186, 76, 62, 8));
  oDCANZAHLGETRUNKEN = addControl(new ZIMOSSLE(this, 104), 104, "ANZAHLGETRUNKEN",
                                  label("ANZAHLGETRUNKEN", "", "geben Sie hier die Anzahl der getrunkenen Flaschen ein"));
  oDCANZAHLGETRUNKEN->setFIELDSPEC(fieldRule(KONSUMAT_DEF(), "MENGE"));
  oDCANZAHLGETRUNKEN->FORMATSTRING(QStringLiteral("9"));
  placeDlu(oDCANZAHLGETRUNKEN, QRect(250, 74, 30, 12));
  ops::addText(*this, 109, "Trinkdatum:", QRect(186, 90, 62, 8));
  oDCDATUM = addControl(new ZIMODATETIMEPICKER(this, 105), 105, "DATUM", label("DATUM", "", "Trinkdatum"));
  setFieldSpecOf(oDCDATUM, fieldRule(DEGU_DEF(), "DATUM"));
  // The picker's initial date is the current day.
  oDCDATUM->SELECTEDDATE(rt::today());
  placeDlu(oDCDATUM, QRect(250, 88, 60, 12));
  ops::addText(*this, 128, "Bemerkung:", QRect(186, 104, 62, 8));
  oDCBEMERKUNG = addControl(new ZIMOSSLE(this, 127), 127, "BEMERKUNG",
                            label("BEMERKUNG", "", "Eine zusätzliche Erklärung zum Ausbuchen"));
  oDCBEMERKUNG->setFIELDSPEC(fieldRule(KONSUMAT_DEF(), "BEMERKUNG"));
  placeDlu(oDCBEMERKUNG, QRect(250, 102, 78, 12));
  oCCPB_BUCHEN = addControl(new WLAGAUSPUSHBUTTON(QStringLiteral("Ausbuchen")), 106, "PB_BUCHEN");
  placeDlu(oCCPB_BUCHEN, QRect(250, 117, 78, 12));

  oCCPB_CLOSE = addControl(new QPushButton(QStringLiteral("Schliessen")), 126, "PB_CLOSE");
  placeDlu(oCCPB_CLOSE, QRect(262, 137, 72, 13));

  setCAPTION(QStringLiteral("Lagerausgang verbuchen"));
  setWindowIcon(ICOAUSBUCH().qicon());
  if (server) USE(server);
  POSTINIT();
}

rt::Value WLAGAUS::W_ID() const { return oDCW_ID->VALUE(); }
void WLAGAUS::W_ID(const rt::Value& v) {
  wId_ = v;
  oDCW_ID->VALUE(v);
}
rt::Value WLAGAUS::JAHR() const { return oDCJAHR->VALUE(); }
void WLAGAUS::JAHR(const rt::Value& v) {
  jahr_ = v;
  oDCJAHR->VALUE(v);
}
rt::Value WLAGAUS::FT_ID() const { return oDCFT_ID->VALUE(); }
void WLAGAUS::FT_ID(const rt::Value& v) {
  ftId_ = v;
  oDCFT_ID->VALUE(v);
}
QString WLAGAUS::BARCODE() const { return oDCBARCODE->text(); }
void WLAGAUS::BARCODE(const QString& v) {
  barcode_ = v;
  oDCBARCODE->setText(v);
}
qint64 WLAGAUS::ANZAHLGETRUNKEN() const { return oDCANZAHLGETRUNKEN->text().trimmed().toLongLong(); }
void WLAGAUS::ANZAHLGETRUNKEN(qint64 v) {
  anzahl_ = v;
  oDCANZAHLGETRUNKEN->setText(QString::number(v));
}
qint64 WLAGAUS::LAGERMENGE() const { return oDCLAGERMENGE->text().trimmed().toLongLong(); }
void WLAGAUS::LAGERMENGE(qint64 v) {
  lagermenge_ = v;
  oDCLAGERMENGE->setText(QString::number(v));
}
QString WLAGAUS::WEIN() const { return oDCWEIN->text(); }
void WLAGAUS::WEIN(const QString& v) {
  wein_ = v;
  oDCWEIN->setText(v);
  oDCWEIN->setCursorPosition(0);  // a name longer than the field shows its start
}
int WLAGAUS::JAHRGANG() const { return oDCJAHRGANG->text().trimmed().toInt(); }
void WLAGAUS::JAHRGANG(int v) {
  jahrgang_ = v;
  oDCJAHRGANG->setText(QString::number(v));
}
QString WLAGAUS::FLASCHE() const { return oDCFLASCHE->text(); }
void WLAGAUS::FLASCHE(const QString& v) {
  flasche_ = v;
  oDCFLASCHE->setText(v);
  oDCFLASCHE->setCursorPosition(0);  // a name longer than the field shows its start
}
QString WLAGAUS::BEMERKUNG() const { return oDCBEMERKUNG->text(); }
void WLAGAUS::BEMERKUNG(const QString& v) {
  bemerkung_ = v;
  oDCBEMERKUNG->setText(v);
}

}  // namespace gen
