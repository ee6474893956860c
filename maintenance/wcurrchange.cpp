#include "maintenance/wcurrchange.h"

#include "maintenance/currency.h"
#include "shell/services/globals.h"
#include "shell/services/mainwindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace gen {

WCURRCHANGE::WCURRCHANGE(QWidget* owner) : ZIMODATAWINDOW(owner) {
  setHyperLabel(this, rt::HYPERLABEL(rt::Symbol("_WCURRCHANGE"), QString::fromUtf8("Währungsumrechnung"), "",
                                     "IDH_WAEHRUNG__40"));
  setCAPTION(QString::fromUtf8("Währungsumrechnung"));
  setDialogSize(211, 88);
  oCCPB_OK = addControl(new QPushButton("Umrechnen"), 100, "PB_OK");
  placeDlu(oCCPB_OK, QRect(8, 74, 53, 12));
  oCCPB_CANCEL = addControl(new QPushButton("Abbrechen"), 101, "PB_CANCEL");
  placeDlu(oCCPB_CANCEL, QRect(78, 74, 54, 12));
  oCCPB_HILFE = addControl(new QPushButton("Hilfe"), 102, "PB_HILFE");
  placeDlu(oCCPB_HILFE, QRect(146, 74, 54, 12));
  oDCNEUEWAEHRUNG = addControl(new QLineEdit, 103, "NEUEWAEHRUNG");
  oDCNEUEWAEHRUNG->setMaxLength(3);
  placeDlu(oDCNEUEWAEHRUNG, QRect(143, 28, 31, 13));
  placeDlu(addControl(new QLabel(QString::fromUtf8("Neue, gewünschte Währung")), 104, "FIXEDTEXT1"), QRect(26, 30, 108, 10));
  placeDlu(addControl(new QLabel(QString::fromUtf8("Momentane Währung")), 105, "FIXEDTEXT2"), QRect(26, 17, 90, 10));
  oDCALTEWAEHRUNG = addControl(new QLineEdit, 106, "ALTEWAEHRUNG");
  oDCALTEWAEHRUNG->setEnabled(false);
  placeDlu(oDCALTEWAEHRUNG, QRect(143, 16, 31, 12));
  oDCFAKTOR = addControl(new QLineEdit, 107, "FAKTOR");
  // The picture "99.999": two digits, the decimal separator (a point or a
  // comma), three decimals (a sign allowed).
  oDCFAKTOR->setValidator(new QRegularExpressionValidator(QRegularExpression(R"(-?\d{0,2}([.,]\d{0,3})?)"), oDCFAKTOR));
  placeDlu(oDCFAKTOR, QRect(143, 43, 31, 12));
  placeDlu(addControl(new QLabel("Umrechnungsfaktor"), 108, "FIXEDTEXT3"), QRect(26, 43, 90, 9));
  oDCRUNDEN5 = addControl(new QCheckBox("Runden auf 0.05"), 109, "RUNDEN5");
  placeDlu(oDCRUNDEN5, QRect(25, 56, 127, 11));
}

QString WCURRCHANGE::NEUEWAEHRUNG() const { return oDCNEUEWAEHRUNG->text(); }
void WCURRCHANGE::NEUEWAEHRUNG(const QString& v) { oDCNEUEWAEHRUNG->setText(v); }
QString WCURRCHANGE::ALTEWAEHRUNG() const { return oDCALTEWAEHRUNG->text(); }
void WCURRCHANGE::ALTEWAEHRUNG(const QString& v) { oDCALTEWAEHRUNG->setText(v); }
QString WCURRCHANGE::FAKTOR() const { return oDCFAKTOR->text(); }
void WCURRCHANGE::FAKTOR(const QString& v) { oDCFAKTOR->setText(v); }
bool WCURRCHANGE::RUNDEN5() const { return oDCRUNDEN5->isChecked(); }
void WCURRCHANGE::RUNDEN5(bool v) { oDCRUNDEN5->setChecked(v); }

}  // namespace gen

WCURRCHANGE::WCURRCHANGE(QWidget* owner) : gen::WCURRCHANGE(owner) {
  if (MainWindowAccess* w = mainWindow()) ALTEWAEHRUNG(w->WAEHRUNG());
  addCommand("PB_OK", [this] { PB_OK(); });
  addCommand("PB_CANCEL", [this] { PB_CANCEL(); });
  addCommand("PB_HILFE", [this] { PB_HILFE(); });
}

int WCURRCHANGE::PB_OK() {
  CurrencyChangeRequest request;
  request.dataDir = mainWindow() ? mainWindow()->DBSERVERPFAD() : DATENPFAD;
  request.newCurrency = NEUEWAEHRUNG();
  request.factorText = FAKTOR();
  request.round5 = RUNDEN5();
  return CURRENCYCHANGE(request);
}

void WCURRCHANGE::PB_CANCEL() { ENDWINDOW(); }

void WCURRCHANGE::PB_HILFE() { HILFE("IDH_WAEHRUNG__40"); }
