#include "barcodes/wcreatefullbarcodes.h"

#include "barcodes/eanwrite.h"
#include "data/cellar/lager.h"
#include "framework/resources.h"
#include "runtime/core/strings.h"
#include "runtime/gui/capabilities.h"
#include "runtime/gui/drawing.h"
#include "shell/services/helpers.h"
#include "shell/services/mainwindow.h"
#include "shell/services/shellboxes.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

using rt::Symbol;
using rt::Value;

InHouseRun createInHouseCodes(const std::function<void(int)>& progress) {
  InHouseRun run;
  LAGER stock(QString(), Value(true), Value(true));
  EAN codes(QString(), Value(true));
  stock.SETORDER(QStringLiteral("W_IDJAHR"));
  codes.SETORDER(QStringLiteral("W_IDJFT"));
  const qint64 total = stock.RECCOUNT();
  qint64 visited = 0;
  int percent = -1;
  int nextSerial = 1;
  for (stock.GOTOP(); !stock.EoF(); stock.SKIP(1)) {
    const int w = intOf(stock.FIELDGET(Symbol("W_ID"))), j = intOf(stock.FIELDGET(Symbol("JAHR"))),
              f = intOf(stock.FIELDGET(Symbol("FL_ID")));
    bool coded = false;
    if (codes.SEEK(Value(stockKey(w, j, f)), Value(false)))
      for (; !codes.EoF() && intOf(codes.FIELDGET(Symbol("W_ID"))) == w && intOf(codes.FIELDGET(Symbol("JAHR"))) == j &&
             intOf(codes.FIELDGET(Symbol("FT_ID"))) == f;
           codes.SKIP(1))
        if (codes.FIELDGET(Symbol("BARCODE")).toString().startsWith(u"20")) coded = true;
    if (coded) {
      ++run.hadCode;
    } else {
      const QString code = codes.GETFIRSTFREEBARCODE(nextSerial);
      if (code.isEmpty()) {
        run.rangeFull = true;
        break;
      }
      // A row that cannot be written ends the run; what was written stays.
      if (!appendCode(codes, w, j, f, code)) {
        run.writeFailed = true;
        break;
      }
      ++run.created;
      nextSerial = code.mid(7, 5).toInt();
    }
    ++visited;
    const int now = total > 0 ? int(visited * 100 / total) : 0;
    if (now != percent) {
      percent = now;
      if (progress) progress(now);
    }
  }
  codes.CLOSE();
  stock.CLOSE();
  return run;
}

namespace gen {

WCREATEFULLBARCODES::WCREATEFULLBARCODES(QWidget* owner) : ZIMODLGWINDOW(owner, false) {
  setHyperLabel(this, rt::HYPERLABEL(Symbol("_WCREATEFULLBARCODES"), QString::fromUtf8("Barcodes für alle Weine erzeugen"),
                                     QStringLiteral("Dieses Fenster erstellt für alle Ihre Weine einen Strichcode"),
                                     QStringLiteral("IDH_STRICHCODENEU__36")));
  setWindowTitle(QString::fromUtf8("Barcodes für alle Weine erzeugen"));
  setWindowIcon(ICOEAN().qicon());
  setDialogSize(186, 111);
  oCCPB_ACTION = addControl(new QPushButton(QStringLiteral("Start")), 100, "PB_ACTION");
  placeDlu(oCCPB_ACTION, QRect(18, 76, 53, 12));
  oCCPB_HILFE = addControl(new QPushButton(QStringLiteral("Hilfe")), 101, "PB_HILFE",
                           rt::HYPERLABEL(Symbol("PB_HILFE"), QStringLiteral("Hilfe"),
                                          QString::fromUtf8("Informationen über Barcodes")));
  placeDlu(oCCPB_HILFE, QRect(104, 76, 54, 12));
  oDCPROGRESSBAR = addControl(new QProgressBar, 102, "PROGRESSBAR");
  placeDlu(oDCPROGRESSBAR, QRect(18, 44, 139, 12));
  oDCDEMOCODE = addControl(new QLabel(QStringLiteral("1234567890123")), 103, "DEMOCODE");
  oDCDEMOCODE->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  placeDlu(oDCDEMOCODE, QRect(55, 8, 74, 29));
  for (QPushButton* b : {oCCPB_ACTION, oCCPB_HILFE}) b->setAutoDefault(false);
}

}  // namespace gen

WCREATEFULLBARCODES::WCREATEFULLBARCODES(QWidget* owner) : gen::WCREATEFULLBARCODES(owner) {
  addCommands<WCREATEFULLBARCODES>(this, {{"PB_ACTION", &WCREATEFULLBARCODES::PB_ACTION},
                                          {"PB_HILFE", &WCREATEFULLBARCODES::PB_HILFE}});
  setAttribute(Qt::WA_DeleteOnClose);
  show();
  WAITWHILEWORKING();
  oDCPROGRESSBAR->setRange(1, 100);
  oDCPROGRESSBAR->show();
  done_ = false;
  const QString face = mainWindow() ? mainWindow()->BARCODESCHRIFT() : QString();
  oDCDEMOCODE->setFont(rt::FONT(rt::FONTANY, 24, face).qfont());
}

void WCREATEFULLBARCODES::PB_ACTION() {
  if (done_) {
    ENDDIALOG(0);
    return;
  }
  const InHouseRun run = createInHouseCodes([this](int percent) {
    if (oDCPROGRESSBAR->value() != percent) oDCPROGRESSBAR->setValue(percent);
  });
  if (run.rangeFull)
    ACHTUNGWIN(QString::fromUtf8("Der Nummernkreis ist voll,\nes können keine eigenen Strichcode mehr erzeugt werden !"));
  if (run.writeFailed) FEHLERWIN(QStringLiteral("Der Strichcode konnte nicht gespeichert werden !"));
  // Windows that show codes (the label sheet, the wines' barcode windows)
  // follow the new rows as they follow any other window's writes.
  if (run.created > 0)
    if (MainWindowAccess* main = mainWindow())
      if (auto* host = dynamic_cast<rt::ChildWindowHost*>(main->widget())) host->BROADCASTMESSAGE(this, QStringLiteral("EAN"));
  done_ = true;
  oCCPB_ACTION->setText(QStringLiteral("Schliessen"));
  ACHTUNGWIN(QString::number(run.hadCode) + " Weine (pro Jahr/Flaschen-Typ) hatten bereits einen Strichcode,\n" +
             QString::fromUtf8("für ") + QString::number(run.created) + " wurde neu ein Inhouse-Barcode erstellt.");
}

void WCREATEFULLBARCODES::PB_HILFE() { HILFE(hyperLabelOf(this).HELPCONTEXT()); }
