// The generated layout of the copy dialog: controls, texts, status texts and
// positions (dialog units of the resource "_dlgKopie").
#include "cellarbook/dlgkopie.h"

#include "data/cellar/layouts.h"
#include "data/cellar/tableclass.h"
#include "framework/smartcontrols.h"
#include "framework/yearcombobox.h"

#include <QLabel>
#include <QPushButton>

namespace {

rt::HYPERLABEL status(const char* name, const char* text, const char* caption = "") {
  return rt::HYPERLABEL(rt::Symbol(name), QString::fromUtf8(caption), QString::fromUtf8(text));
}

}  // namespace

namespace gen {

DLGKOPIE::DLGKOPIE(QWidget* owner) : ZIMODLGWINDOW(owner, true) {
  setHyperLabel(this, rt::HYPERLABEL(rt::Symbol("_DLGKOPIE"), QStringLiteral("Wein kopieren"),
                                     QStringLiteral("Es wir ein neuer Wein angelegt und mit Daten vom aktuellen gefüllt")));
  setWindowTitle(QStringLiteral("Wein kopieren"));
  setDialogSize(220, 144);
  const auto text = [this](int id, const char* name, const char* caption, const QRect& at, bool bold = false) {
    auto* l = addControl(new QLabel(QString::fromUtf8(caption)), id, QString::fromLatin1(name));
    if (bold) l->setFont(dialogFont(true));
    placeDlu(l, at);
    return l;
  };
  const auto check = [this](int id, const char* name, const char* caption, const QRect& at) {
    auto* c = addControl(new ZIMOSCHECKBOX(this, id), id, QString::fromLatin1(name), status(name, "", caption));
    c->setText(QString::fromUtf8(caption));
    placeDlu(c, at);
    return c;
  };
  oDCFIXEDTEXT1 = text(101, "FIXEDTEXT1", "Kompletten Wein kopieren", QRect(8, 6, 204, 10), true);
  oDCFIXEDTEXT2 = text(110, "FIXEDTEXT2", "Definieren Sie bitte was alles mit kopiert werden soll !", QRect(8, 18, 204, 8));
  oDCFTNAME = text(112, "FTNAME", "Neuer Name", QRect(8, 32, 50, 8));
  oDCNAME = addControl(new ZIMOSSLE(this, 100), 100, "NAME", status("NAME", "die Bezeichnung des neuen Weines"));
  oDCNAME->TEXTLIMIT(50);
  placeDlu(oDCNAME, QRect(60, 30, 152, 12));
  oDCWEINKELLER = check(107, "WEINKELLER", "Weinkeller kopieren", QRect(8, 48, 96, 10));
  oDCJAHRGANG = check(103, "JAHRGANG", "Jahrgänge", QRect(8, 60, 96, 10));
  oDCTRAUBENSATZ = check(102, "TRAUBENSATZ", "Traubensatz", QRect(8, 72, 96, 10));
  oDCEINKAUF = check(105, "EINKAUF", "Einkäufe", QRect(8, 84, 96, 10));
  oDCFTPREIS = text(111, "FTPREIS", "Preis :", QRect(8, 100, 30, 8));
  oDCPREIS = addControl(new ZIMOSSLE(this, 106), 106, "PREIS", status("PREIS", "Verkaufspreis"));
  {
    const gen::TableDef purchases = gen::KAUF_DEF();
    if (const gen::FieldDef* f = purchases.field(QStringLiteral("PREIS"))) oDCPREIS->setFIELDSPEC(makeFieldRule(f->rule));
  }
  // Digits, and a comma or a point before the cents: a price has decimals.
  oDCPREIS->FORMATSTRING(QStringLiteral("9"));
  oDCPREIS->setDecimalSeparatorTyped(true);
  placeDlu(oDCPREIS, QRect(40, 98, 56, 12));
  oDCJAHRE = addControl(new AVBASELISTBOX(this, 104), 104, "JAHRE", status("JAHRE", "vorhandene Jahrgänge"));
  oDCJAHRE->setSelectionMode(QAbstractItemView::MultiSelection);
  oDCJAHRE->setSortingEnabled(true);
  placeDlu(oDCJAHRE, QRect(110, 48, 102, 62));
  oCCPB_KOPIE = addControl(new QPushButton(QStringLiteral("Kopieren")), 108, "PB_KOPIE");
  placeDlu(oCCPB_KOPIE, QRect(110, 124, 50, 14));
  oCCPB_CANCEL = addControl(new QPushButton(QStringLiteral("Abbruch")), 109, "PB_CANCEL");
  placeDlu(oCCPB_CANCEL, QRect(162, 124, 50, 14));
}

}  // namespace gen
