#include "options/wtips.h"

#include "framework/dlgbmp.h"
#include "framework/resources.h"
#include "framework/smartcontrols.h"
#include "options/tips.h"
#include "print/avreport.h"
#include "runtime/gui/printingdevice.h"
#include "shell/services/globals.h"
#include "shell/services/helpers.h"
#include "shell/services/mainwindow.h"
#include "shell/services/mainwindowsettings.h"
#include "shell/services/menus.h"
#include "shell/services/shellboxes.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPrinter>

namespace {
// Our dialog font's base units against those the window was designed with.
QSizeF designScale() {
  const QRect r = dluToPixels(QRect(0, 0, 400, 800), dialogFont());
  return QSizeF(r.width() / 600.0, r.height() / 1300.0);
}
}  // namespace

rt::DIMENSION WTIPS::baseSize() {
  const QSizeF s = designScale();
  return {qRound(390 * s.width()), qRound(380 * s.height())};
}

int WTIPS::pictureGap() { return qRound(10 * designScale().width()); }

namespace gen {

WTIPS::WTIPS(QWidget* owner, int controlId, std::unique_ptr<rt::DBSERVER> table) : ZIMODATAWINDOW(owner) {
  setProperty("kellControlId", controlId);
  setDialogSize(419, 223);
  oDCTITEL = addControl(new QLineEdit, 100, "TITEL", rt::HYPERLABEL(rt::Symbol("TITEL"), "Titel:", "", "TIPS_TITEL"));
  oDCTITEL->setReadOnly(true);
  QFont title = dialogFont(true);
  title.setPointSize(12);
  oDCTITEL->setFont(title);
  placeDlu(oDCTITEL, QRect(8, 6, 209, 20));
  oDCTIP = addControl(new ZIMOSMLE(this, 101), 101, "TIP", rt::HYPERLABEL(rt::Symbol("TIP"), "Tip:", "", "TIPS_TIP"));
  oDCTIP->setReadOnly(true);
  oDCTIP->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  placeDlu(oDCTIP, QRect(8, 31, 208, 141));
  const QString box = QStringLiteral("Nach dem Starten nicht mehr anzeigen");
  oDCTIPSAKTIV = addControl(new ZIMOSCHECKBOX(this, 102), 102, "TIPSAKTIV", rt::HYPERLABEL(rt::Symbol("TIPSAKTIV"), box));
  oDCTIPSAKTIV->setText(box);
  placeDlu(oDCTIPSAKTIV, QRect(8, 175, 206, 11));
  oDCTIPSGRAFIK = addControl(new ZIMODIBFABCTRL(this, 103), 103, "TIPSGRAFIK");
  placeDlu(oDCTIPSGRAFIK, QRect(228, 35, 176, 137));
  oDCTIPSGRAFIK->hide();
  setCAPTION("Tipps");
  setHyperLabel(this, rt::HYPERLABEL(rt::Symbol("_WTIPS"), "Tipps", "Tipps und Tricks rund um Wein"));
  setMenu(new READONLYDATAWINDOWMENU(this));
  setWindowIcon(ICOTIPS().qicon());
  if (subWindow()) subWindow()->setWindowIcon(windowIcon());
  if (table)
    USE(std::move(table));
  else
    USE(std::make_unique<TIPS>(QString(), rt::Value(true), rt::Value(true)));
  POSTINIT();
}

rt::Value WTIPS::TITEL() const { return FIELDGET("TITEL"); }
void WTIPS::TITEL(const rt::Value& v) { FIELDPUT("TITEL", v); }
rt::Value WTIPS::TIP() const { return FIELDGET("TIP"); }
void WTIPS::TIP(const rt::Value& v) { FIELDPUT("TIP", v); }
bool WTIPS::TIPSAKTIV() const { return oDCTIPSAKTIV->isChecked(); }
void WTIPS::TIPSAKTIV(bool checked) { oDCTIPSAKTIV->setChecked(checked); }

}  // namespace gen

WTIPS::WTIPS(QWidget* owner, int controlId, std::unique_ptr<rt::DBSERVER> table, std::optional<int> tipNumber)
    : gen::WTIPS(owner, controlId, std::move(table)) {
  addCommand("PRINT", [this] { PRINT(); });
  SHOW();
  setSIZE(baseSize());
  if (rt::DBSERVER* tips = SERVER()) {
    tips->SETORDER("TIP_ID");
    if (!tipNumber || *tipNumber == 0) {
      tips->GOTOP();
    } else {
      tips->SEEK(rt::Value(*tipNumber));
      if (tips->EoF()) tips->GOTOP();
    }
  }
  MainWindowAccess* main = mainWindow();
  TIPSAKTIV(!(main && main->TIPSAKTIV()));
  if (menu()) {
    menu()->DELETEITEM(16971);
    menu()->DELETEITEM(16972);
  }
  oDCTIPSGRAFIK->hide();
  pictureBox_ = oDCTIPSGRAFIK->SIZE();
  oDCTIPSGRAFIK->setMAXDIM(pictureBox_);
  built_ = true;
  NOTIFY(3, {});
}

WTIPS::~WTIPS() = default;

rt::Value WTIPS::NOTIFY(int code, const rt::Value& description) {
  const rt::Value result = gen::WTIPS::NOTIFY(code, description);
  if (built_ && code > 2 && code < 10) layOutPicture();
  return result;
}

QString WTIPS::pictureFile() {
  MainWindowAccess* main = mainWindow();
  const QString dir = main ? main->GRAFIKPFAD() : QString();
  QString name = SERVER() && SERVER()->USED() ? SERVER()->FIELDGET(rt::Symbol("GRAFIKFILE")).toString() : QString();
  while (name.endsWith(u' ')) name.chop(1);
  if (name.isEmpty()) return dir + name;
  // Pictures keep the case they were copied with.
  return resolveCI(dir, name);
}

void WTIPS::layOutPicture() {
  MainWindowAccess* main = mainWindow();
  if (!main || main->GRAFIKPFAD().isEmpty()) return;
  const QString file = pictureFile();
  if (QFileInfo(file).isFile()) {
    SIZECONTROL(file);
    setSIZE({baseSize().width + pictureGap() + oDCTIPSGRAFIK->width(), baseSize().height});
    oDCTIPSGRAFIK->show();
    oDCTIPSGRAFIK->BILDPUT(file);
  } else {
    setSIZE(baseSize());
    oDCTIPSGRAFIK->hide();
  }
}

void WTIPS::SIZECONTROL(const QString& file) {
  const BITMAPDIMENSION picture(file);
  // From the control's largest size: the last picture's fitting must not
  // decide the room this one gets.
  const rt::DIMENSION largest = pictureBox_;
  const int w = largest.width, h = largest.height;
  oDCTIPSGRAFIK->resize(w, h);
  const bool upright = picture.height >= picture.width;
  if ((upright && h < w) || (!upright && h >= w)) oDCTIPSGRAFIK->resize(h, w);
}

void WTIPS::ZIMOIMAGEWINDOWCONTROLCLICKED(int) { SHOWBMP(); }

void WTIPS::SHOWBMP() {
  const QString name = SERVER() && SERVER()->USED() ? SERVER()->FIELDGET(rt::Symbol("GRAFIKFILE")).toString() : QString();
  if (name.trimmed().isEmpty()) {
    ACHTUNGWIN(QString::fromUtf8("Für diesen Tip ist kein Grafikfile definiert !"));
    return;
  }
  const QString file = pictureFile();
  if (!QFileInfo(file).isFile()) {
    ACHTUNGWIN("Das File : " + file + " existiert nicht !");
    return;
  }
  // The dialog prints on the program's device; its printer lives with this window.
  printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (MainWindowAccess* main = mainWindow())
    if (auto device = main->PRINTINGDEVICE()) device->setUp(*printer_);
  new DLGBMP(this, file, printer_.get(), {}, QStringLiteral("Bild zu Tip"));
}

void WTIPS::PRINT() {
  TIPS tips(QString(), rt::Value(true), rt::Value(true));
  tips.SETORDER("TIP_ID");
  tips.GOTOP();
  MainWindowAccess* main = mainWindow();
  if (main && main->PRINTINGDEVICE()) {
    AVREPORT report("Tips", this, rt::surfaceFor(*main->PRINTINGDEVICE()));
    if (report.ISVALID()) {
      report.DB(&tips);
      ReportColumn title;
      title.field = rt::Symbol("TITEL");
      title.server = &tips;
      title.x = 5;
      title.width = 30;
      title.caption = "Titel";
      ReportColumn text;
      text.field = rt::Symbol("TIP");
      text.server = &tips;
      text.x = 40;
      text.width = 35;
      text.caption = "Tip";
      report.AFELDER = {title, text};
      report.TITEL("Tips");
      report.SOFTWAREVERSION("Kellaris 5.30");
      report.EIGENTUEMER(BESITZERNAME);
      report.NORMALFONT(rt::PRINTFONT::standard(10));
      report.UEBERFONT(rt::PRINTFONT::standard(10, false, true));
      report.MARGIN(1);
      report.START();
    }
  }
  tips.CLOSE();
}

void WTIPS::CLOSE() {
  const bool tipsAtStart = !TIPSAKTIV();
  rt::DBSERVER* tips = SERVER();
  const int tipId = tips && tips->USED() ? intOf(tips->FIELDGET(rt::Symbol("TIP_ID"))) : 0;
  MainWindowSettings* settings = mainWindowSettings();
  if (settings) settings->TIPSSETZEN(tipsAtStart, quint32(qMax(0, tipId)));
  if (tips) tips->CLOSE();
  // The base close commits: with the table closed and let go, there is
  // nothing to commit and nothing to report.
  USE(nullptr);
  gen::WTIPS::CLOSE();
  // The main window forgets the start-up tip window; when it is this one, it
  // goes only after this close has returned, and nothing below touches it.
  if (settings) settings->CLEARTIP();
  WAITWHILEWORKING();
}
