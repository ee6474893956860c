#include "referencewindows/grapepages.h"

#include "data/cellar/tableclass.h"
#include "data/reference/tsynonym.h"
#include "framework/dlgbmp.h"
#include "framework/rangebar.h"
#include "framework/smartcontrols.h"
#include "referencewindows/referencewindow.h"
#include "referencewindows/wtrauben.h"
#include "runtime/core/strings.h"
#include "runtime/gui/capabilities.h"
#include "runtime/gui/printingdevice.h"
#include "shell/services/helpers.h"
#include "shell/services/mainwindow.h"
#include "shell/services/shellboxes.h"

#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>

using rt::Symbol;
using rt::Value;

WTRAUBEN* grapeWindowOf(const QWidget* page) {
  for (QWidget* up = page ? page->parentWidget() : nullptr; up; up = up->parentWidget())
    if (auto* w = dynamic_cast<WTRAUBEN*>(up)) return w;
  return nullptr;
}

namespace {

QString pictureDirOf(const QWidget* page) {
  WTRAUBEN* w = grapeWindowOf(page);
  return w ? w->PFADFILE() : QString();
}

QString currentText(rt::DBSERVER* table, const char* field) {
  return table && !table->EoF() ? rt::RTrim(table->FIELDGET(Symbol(field)).asString()) : QString();
}

// The picture chooser of both picture pages: the name of a file of the
// picture directory in upper case, "" when cancelled or refused.
QString choosePicture(const QWidget* page, int fieldWidth) {
  WTRAUBEN* w = grapeWindowOf(page);
  return choosePictureFile(w, pictureDirOf(page), QStringLiteral("Bilddatei auswählen"), pictureFilters(), fieldWidth);
}

// Shows a picture file of the directory in the control (a name without a
// file leaves it empty).
void loadPicture(ZIMODIBFABCTRL* control, const QString& dir, const QString& name) {
  control->show();
  const QString file = pictureFileIn(dir, name);
  control->BILDPUT(file.isEmpty() ? dir + name : file);
}

}  // namespace

// --- Description -----------------------------------------------------------------------

FWTRBESCHREIB::FWTRBESCHREIB(QWidget* owner) : gen::FWTRBESCHREIB(owner) {
  addCommands<FWTRBESCHREIB>(this, {{"SHOWBMP", &FWTRBESCHREIB::SHOWBMP}, {"PB_OPENFILE", &FWTRBESCHREIB::PB_OPENFILE}});
  // The option is read once: a change takes effect at the next opening.
  MainWindowAccess* main = mainWindow();
  preview_ = main && main->GRAFIKVORSCHAU();
  oDCTRAUBENVORSCHAU->setMAXDIM(oDCTRAUBENVORSCHAU->SIZE());
  BILDPUT(QString());
}

FWTRBESCHREIB::~FWTRBESCHREIB() = default;

Value FWTRBESCHREIB::NOTIFY(int code, const Value& description) {
  const Value result = gen::FWTRBESCHREIB::NOTIFY(code, description);
  if (code > 2 && code < 10) BILDPUT(currentText(SERVER(), "GRAFIKFILE"));
  return result;
}

void FWTRBESCHREIB::BILDPUT(const QString& fileName) {
  const QString name = rt::RTrim(fileName);
  if (preview_ && !name.isEmpty()) {
    loadPicture(oDCTRAUBENVORSCHAU, pictureDirOf(this), name);
    oCCSHOWBMP->show();
  } else {
    oDCTRAUBENVORSCHAU->hide();
    oCCSHOWBMP->hide();
  }
}

void FWTRBESCHREIB::SHOWBMP() {
  const Value stored = GRAFIKFILE();
  const QString name = stored.isNil() ? QString() : rt::RTrim(stored.asString());
  if (rt::AllTrim(name).isEmpty()) {
    ACHTUNGWIN(QStringLiteral("Für diese Traubensorte ist kein Grafikfile definiert !"));
    return;
  }
  const QString dir = pictureDirOf(this);
  const QString path = dir + name;
  const QString file = pictureFileIn(dir, name);
  if (file.isEmpty()) {
    ACHTUNGWIN(QStringLiteral("Das File : ") + path + QStringLiteral(" existiert nicht !"));
    return;
  }
  MainWindowAccess* main = mainWindow();
  if (!printer_) printer_ = std::make_unique<QPrinter>();
  if (main && main->PRINTINGDEVICE()) main->PRINTINGDEVICE()->setUp(*printer_);
  new DLGBMP(this, file, printer_.get(), std::nullopt, QStringLiteral("Bild von : ") + currentText(SERVER(), "NAME"));
}

void FWTRBESCHREIB::ZIMOIMAGEWINDOWCONTROLCLICKED(int) { SHOWBMP(); }

void FWTRBESCHREIB::PB_OPENFILE() {
  if (!SERVER() || SERVER()->EoF()) return;
  const QString name = choosePicture(this, 40);
  if (name.isEmpty()) return;
  GRAFIKFILE(Value(name));
  BILDPUT(rt::RTrim(GRAFIKFILE().asString()));
}

void FWTRBESCHREIB::EDITFOCUSCHANGE(QWidget* control, bool gained) {
  gen::FWTRBESCHREIB::EDITFOCUSCHANGE(control, gained);
  if (control == oDCGRAFIKFILE && !gained) BILDPUT(oDCGRAFIKFILE->text());
}

// --- Properties ------------------------------------------------------------------------

namespace {

// The eight scale buttons: field, and the handlers that raise and lower it.
struct Scale {
  const char* field;
  const char* increase;
  const char* decrease;
};
const Scale kScales[] = {{"PILZRESI", "PB_PILZINCREASE", "PB_PILZDECREASE"},
                         {"FRUEHSPAET", "PB_AUSTRIEBINCREASE", "PB_AUSTRIEBDECREASE"},
                         {"REIFE", "PB_REIFEINCREASE", "PB_REIFEDECREASE"},
                         {"WUECHSIG", "PB_WUCHSINCREASE", "PB_WUCHSDECREASE"}};

int fieldNumber(rt::DBSERVER* t, const char* field) {
  return t && !t->EoF() ? intOf(t->FIELDGET(Symbol(field))) : 0;
}

}  // namespace

FWTREIGENSCHAFT::FWTREIGENSCHAFT(QWidget* owner) : gen::FWTREIGENSCHAFT(owner) {
  for (const Scale& s : kScales)
    for (const char* handler : {s.increase, s.decrease}) {
      const QString name = QString::fromLatin1(handler);
      addCommand(name, [this, name] { step(name); });
    }
  addCommands<FWTREIGENSCHAFT>(this, {{"PB_QUALIINCREASEMAX", &FWTREIGENSCHAFT::PB_QUALIINCREASEMAX},
                                      {"PB_QUALIDECREASEMAX", &FWTREIGENSCHAFT::PB_QUALIDECREASEMAX},
                                      {"PB_QUALIINCREASEMIN", &FWTREIGENSCHAFT::PB_QUALIINCREASEMIN},
                                      {"PB_QUALIDECREASEMIN", &FWTREIGENSCHAFT::PB_QUALIDECREASEMIN},
                                      {"UPDATEQUALI", &FWTREIGENSCHAFT::UPDATEQUALI}});
  oDCQUALI->setMESSAGERECEIVER(QStringLiteral("UPDATEQUALI"));
  oDCQUALI->setCOLOR(rt::COLOR(rt::COLORBLUE));
}

rt::DBSERVER* FWTREIGENSCHAFT::grapes() const {
  WTRAUBEN* w = grapeWindowOf(this);
  return w ? w->SERVER() : nullptr;
}

QProgressBar* FWTREIGENSCHAFT::bar(const QString& field) const { return qobject_cast<QProgressBar*>(control(field)); }

void FWTREIGENSCHAFT::SETSLIDERS() {
  rt::DBSERVER* t = grapes();
  for (const Scale& s : kScales)
    if (QProgressBar* b = bar(QString::fromLatin1(s.field))) b->setValue(std::clamp(fieldNumber(t, s.field), 0, 10));
  oDCQUALI->setBARRANGE({fieldNumber(t, "QUALI_VON"), fieldNumber(t, "QUALI_BIS")});
}

void FWTREIGENSCHAFT::step(const QString& handler) {
  rt::DBSERVER* t = grapes();
  if (!t || t->EoF()) return;
  for (const Scale& s : kScales) {
    const bool up = handler == QLatin1String(s.increase);
    if (!up && handler != QLatin1String(s.decrease)) continue;
    const int value = fieldNumber(t, s.field);
    if (up ? value >= 10 : value <= 0) return;
    t->FIELDPUT(Symbol(s.field), Value(value + (up ? 1 : -1)));
    if (QProgressBar* b = bar(QString::fromLatin1(s.field))) b->setValue(std::clamp(fieldNumber(t, s.field), 0, 10));
    return;
  }
}

void FWTREIGENSCHAFT::UPDATEQUALI() {
  rt::DBSERVER* t = grapes();
  if (!t || t->EoF()) return;
  const RANGE range = oDCQUALI->BARRANGE();
  // QUALI_VON holds one digit: the range 10..10 is stored as 9..10.
  const RANGE stored{std::min(range.min, 9), range.max};
  t->FIELDPUT(Symbol("QUALI_VON"), Value(stored.min));
  t->FIELDPUT(Symbol("QUALI_BIS"), Value(stored.max));
  if (!(stored == range)) oDCQUALI->setBARRANGE(stored);
}

void FWTREIGENSCHAFT::PB_QUALIINCREASEMAX() {
  oDCQUALI->INCREASESTEP(1);
  UPDATEQUALI();
}
void FWTREIGENSCHAFT::PB_QUALIDECREASEMAX() {
  oDCQUALI->INCREASESTEP(-1);
  UPDATEQUALI();
}
void FWTREIGENSCHAFT::PB_QUALIINCREASEMIN() {
  oDCQUALI->DECREASESTEP(-1);
  UPDATEQUALI();
}
void FWTREIGENSCHAFT::PB_QUALIDECREASEMIN() {
  oDCQUALI->DECREASESTEP(1);
  UPDATEQUALI();
}

// --- Synonyms grid ---------------------------------------------------------------------

WSYNONYM::WSYNONYM(QWidget* owner, int controlId) : ZIMOBBROWSER(owner, controlId) {
  auto* synonyms = new TSYNONYM(QString(), Value(true), Value(false));
  synonyms->SETORDER(QStringLiteral("HAUPTID"));
  setAUTOCLOSE(true);
  USE(synonyms, true);
  // Rows change only through the page's edit row.
  setEDITABLE(false);
  Column name;
  name.length = 25;
  name.caption = QStringLiteral("Synonym");
  name.field = Symbol("SYNONYM");
  ZIMOADDCOLUMNS(name);
  Column remark;
  remark.length = 32;
  remark.caption = QStringLiteral("Bemerkung");
  remark.field = Symbol("BEMERKUNG");
  ZIMOADDCOLUMNS(remark);
  REFRESH();
}

::FWSYNONYM* WSYNONYM::page() const { return dynamic_cast<::FWSYNONYM*>(parentWidget()); }

void WSYNONYM::DBINMUTFELDER() {
  ::FWSYNONYM* p = page();
  rt::DBSERVER* t = SERVER();
  if (!p || !t) return;
  p->SYNONYM(Value(currentText(t, "SYNONYM")));
  p->BEMERKUNG(Value(currentText(t, "BEMERKUNG")));
}

void WSYNONYM::FILLERINMUTFELDER() {
  ::FWSYNONYM* p = page();
  if (!p) return;
  p->BEMERKUNG(Value(QString()));
  p->SYNONYM(Value(QString()));
}

qint64 WSYNONYM::MUTFELDERINDB() {
  ::FWSYNONYM* p = page();
  rt::DBSERVER* t = SERVER();
  if (!p || !t || t->EoF()) return 0;
  if (!putFields(*t, {{QStringLiteral("SYNONYM"), Value(p->SYNONYM().asString())},
                      {QStringLiteral("BEMERKUNG"), Value(p->BEMERKUNG().asString())}}))
    return 0;
  return t->RECNO();
}

bool WSYNONYM::APPEND() {
  ::FWSYNONYM* p = page();
  WTRAUBEN* w = grapeWindowOf(this);
  rt::DBSERVER* grapes = w ? w->SERVER() : nullptr;
  // The grape current now; none (an empty table) takes no synonym.
  const int grape = grapes && !grapes->EoF() ? intOf(grapes->FIELDGET(Symbol("T_ID"))) : 0;
  if (!p || grape <= 0) return false;
  const FieldValues values{{QStringLiteral("T_ID"), Value(grape)},
                           {QStringLiteral("HAUPTNAME"), Value(2)},
                           {QStringLiteral("BEMERKUNG"), Value(p->BEMERKUNG().asString())},
                           {QStringLiteral("SYNONYM"), Value(p->SYNONYM().asString())},
                           {QStringLiteral("SYSTEM"), Value(false)}};
  TSYNONYM second(QString(), Value(true), Value(false));
  if (appendThroughSecondObject(second, [&](rt::DBSERVER& t) { return appendRecordWith(t, values); }) == 0) return false;
  // The grid's table sees the new row.
  if (rt::DBSERVER* table = SERVER()) {
    const qint64 at = table->RECNO();
    table->REFRESH();
    if (!table->EoF()) table->GOTO(at);
  }
  return true;
}

void WSYNONYM::RECEIVEBROADCASTMESSAGE(const QString& tableSymbol) {
  rt::DBSERVER* t = SERVER();
  if (rt::symbolName(tableSymbol) != u"TSYNONYM" || !t) return;
  t->GOTOP();
  REFRESH();
}

bool WSYNONYM::GOTO(qint64 recno) {
  if (::FWSYNONYM* p = page(); p && p->LEDITMODUS()) p->PB_CANCEL();
  return ZIMOBBROWSER::GOTO(recno);
}

// --- Synonyms page ---------------------------------------------------------------------

FWSYNONYM::FWSYNONYM(QWidget* owner) : gen::FWSYNONYM(owner) {
  addCommands<FWSYNONYM>(this, {{"PB_NEU", &FWSYNONYM::PB_NEU},
                                {"PB_MUT", &FWSYNONYM::PB_MUT},
                                {"PB_DEL", &FWSYNONYM::PB_DEL},
                                {"PB_CANCEL", &FWSYNONYM::PB_CANCEL}});
  addCommand(QStringLiteral("PB_OK"), [this] { PB_OK(); });
  setRowEditLayout({{oDCSYNONYM, oDCBEMERKUNG}, {oCCPB_NEU, oCCPB_MUT, oCCPB_DEL}, {oCCPB_OK, oCCPB_CANCEL}, oDCWSYNONYM});
  setNewRow(false);
  enterRunsOk(*this, [this] {
    if (LEDITMODUS()) PB_OK();
  });
  escapeRunsCancel(*this, [this] { PB_CANCEL(); });
  EDITMODUS(false);
}

ZIMOBBROWSER* FWSYNONYM::OFWSYNONYM() const { return oDCWSYNONYM; }

void FWSYNONYM::EDITMODUS(bool on) { setRowEditMode(on, oDCSYNONYM); }

void FWSYNONYM::grapeShown(qint64 recno) {
  if (LEDITMODUS() && recno != editGrape_) PB_CANCEL();
}

void FWSYNONYM::PB_NEU() {
  if (LEDITMODUS()) return;
  WTRAUBEN* w = grapeWindowOf(this);
  editGrape_ = w && w->SERVER() ? w->SERVER()->RECNO() : 0;
  editRow_ = 0;
  oDCWSYNONYM->FILLERINMUTFELDER();
  EDITMODUS(true);
  setNewRow(true);
}

void FWSYNONYM::PB_MUT() {
  if (LEDITMODUS()) return;
  rt::DBSERVER* t = oDCWSYNONYM->SERVER();
  if (!t || t->EoF() || intOf(t->FIELDGET(Symbol("T_ID"))) == 0) {
    ACHTUNGWIN(QStringLiteral("Keine Datensätze vorhanden, ändern nicht möglich"));
    return;
  }
  WTRAUBEN* w = grapeWindowOf(this);
  editGrape_ = w && w->SERVER() ? w->SERVER()->RECNO() : 0;
  editRow_ = t->RECNO();
  oDCWSYNONYM->DBINMUTFELDER();
  EDITMODUS(true);
}

void FWSYNONYM::PB_CANCEL() {
  oDCWSYNONYM->FILLERINMUTFELDER();
  EDITMODUS(false);
  setNewRow(false);
  editGrape_ = editRow_ = 0;
}

bool FWSYNONYM::PB_OK() {
  if (!LEDITMODUS()) return false;
  if (rt::AllTrim(SYNONYM().asString()).isEmpty()) {
    ACHTUNGWIN(QStringLiteral("Erfassen Sie zuerst ein Synonym ") + QChar(10) + QStringLiteral("oder drücken Sie Abbrechen"));
    oDCSYNONYM->setFocus();
    return false;
  }
  if (newRow()) {
    if (!oDCWSYNONYM->APPEND()) {
      FEHLERWIN(appendFailedText());
      oDCSYNONYM->setFocus();
      return false;
    }
  } else {
    rt::DBSERVER* t = oDCWSYNONYM->SERVER();
    // The row "Ändern" opened, written and stored, or nothing at all.
    if (!t || t->RECNO() != editRow_ || t->EoF() || oDCWSYNONYM->MUTFELDERINDB() == 0 || !oDCWSYNONYM->COMMIT()) {
      const QString why = t ? t->statusText() : QString();
      if (t) t->ROLLBACK();
      FEHLERWIN(why.isEmpty() ? QStringLiteral("Das Synonym konnte nicht gespeichert werden !") : why);
      return false;
    }
  }
  broadcastSynonyms();
  oDCWSYNONYM->FILLERINMUTFELDER();
  EDITMODUS(false);
  setNewRow(false);
  editGrape_ = editRow_ = 0;
  return true;
}

void FWSYNONYM::PB_DEL() {
  if (LEDITMODUS()) return;
  rt::DBSERVER* t = oDCWSYNONYM->SERVER();
  // Without a synonym nothing is deleted; the grid is still told.
  if (t && !t->EoF()) oDCWSYNONYM->DELETE();
  broadcastSynonyms();
}

void FWSYNONYM::broadcastSynonyms() {
  // Every open window but the grape window hears it; the page's own grid
  // is told directly.
  WTRAUBEN* w = grapeWindowOf(this);
  MainWindowAccess* main = mainWindow();
  if (auto* host = main ? dynamic_cast<rt::ChildWindowHost*>(main->widget()) : nullptr)
    host->BROADCASTMESSAGE(w ? static_cast<QObject*>(w) : this, QStringLiteral("TSYNONYM"));
  oDCWSYNONYM->RECEIVEBROADCASTMESSAGE(QStringLiteral("TSYNONYM"));
}

void FWSYNONYM::RECEIVEBROADCASTMESSAGE(const QString& tableSymbol) { oDCWSYNONYM->RECEIVEBROADCASTMESSAGE(tableSymbol); }

// --- Distribution ----------------------------------------------------------------------

FWVORKOMMEN::FWVORKOMMEN(QWidget* owner) : gen::FWVORKOMMEN(owner) {
  addCommands<FWVORKOMMEN>(this, {{"PB_OPENFILE", &FWVORKOMMEN::PB_OPENFILE}});
  oDCGRAFIKVORKOMMEN->setMAXDIM(oDCGRAFIKVORKOMMEN->SIZE());
  BILDPUT(QString());
}

Value FWVORKOMMEN::NOTIFY(int code, const Value& description) {
  const Value result = gen::FWVORKOMMEN::NOTIFY(code, description);
  if (code > 2 && code < 10) BILDPUT(currentText(SERVER(), "VORKOMMEN"));
  return result;
}

void FWVORKOMMEN::BILDPUT(const QString& fileName) {
  const QString name = rt::RTrim(fileName);
  if (name.isEmpty()) oDCGRAFIKVORKOMMEN->hide();
  else loadPicture(oDCGRAFIKVORKOMMEN, pictureDirOf(this), name);
}

void FWVORKOMMEN::PB_OPENFILE() {
  if (!SERVER() || SERVER()->EoF()) return;
  const QString name = choosePicture(this, 20);
  if (name.isEmpty()) return;
  VORKOMMEN(Value(name));
  BILDPUT(name);
}

void FWVORKOMMEN::EDITFOCUSCHANGE(QWidget* control, bool gained) {
  gen::FWVORKOMMEN::EDITFOCUSCHANGE(control, gained);
  if (control == oDCVORKOMMEN && !gained) BILDPUT(oDCVORKOMMEN->text());
}
