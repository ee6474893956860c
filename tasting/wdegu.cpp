/*
 * Runs one tasting record in a window: the constructor opens the tables and chains them from
 * tasting to wine, and from wine to type and award, so that a move in the tasting table carries
 * the read-only wine data along. Moves and edits come in through NOTIFY, which stamps pending
 * changes before a move and refills the display and the points total afterwards. Three flags steer
 * the rest: ready_ holds back the change stamp while opening, deleting_ and closing_ turn guarded
 * commands away. CLOSE undoes the set-up, with the relations cleared before the tables they lead
 * to are closed.
 */
#include "tasting/wdegu.h"

#include "data/cellar/tableclass.h"
#include "data/cellar/weinstam.h"
#include "data/reference/auszeich.h"
#include "data/reference/weintyp.h"
#include "framework/busywindow.h"
#include "framework/dlgbmp.h"
#include "framework/guiindex.h"
#include "framework/smartcontrols.h"
#include "runtime/core/date.h"
#include "runtime/core/strings.h"
#include "runtime/gui/classregistry.h"
#include "runtime/gui/printingdevice.h"
#include "shell/services/globals.h"
#include "shell/services/helpers.h"
#include "shell/services/journal.h"
#include "shell/services/mainwindow.h"
#include "shell/services/shellboxes.h"
#include "shell/services/shellreg.h"
#include "tasting/deguactivebmp.h"
#include "tasting/pages.h"
#include "tasting/wdeguauswahl.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinter>
#include <QSlider>
#include <QTabWidget>

#include <algorithm>

using rt::Symbol;
using rt::Value;

namespace {

// The place in this list is also what the registry keeps, counted from 1, so reordering the
// entries changes the meaning of a DEGUORDER already stored.
const std::vector<ZIMODATAWINDOW::OrderEntry>& tastingOrders() {
  static const std::vector<ZIMODATAWINDOW::OrderEntry> orders{
      {QStringLiteral("Eröffnungsreihenf."), QStringLiteral("D_ID"), QStringLiteral("9")},
      {QStringLiteral("Jahrgang"), QStringLiteral("JAHR"), QStringLiteral("9")},
      {QStringLiteral("Weinname"), QStringLiteral("I_WEIN"), QStringLiteral("X")}};
  return orders;
}

// Reading and writing DEGUORDER both go through this root, so the value is found again as long as
// the main window is present, or absent, at both times.
QString regKeyRoot() { return mainWindow() ? mainWindow()->REGKEY() : REGKEYROOT; }
QString pictureDirectory() { return mainWindow() ? mainWindow()->GRAFIKPFAD() : QString(); }

// The picture directory as ADDFOLDERS reads it: BMPPFAD of the paths key.
QString storedPictureDirectory() {
  // Slashes are unified and one is added at the end, because callers append the file name
  // directly: "C:\Bilder" becomes "C:/Bilder/". An empty entry stays empty instead of turning into
  // "/", which would point at the root directory.
  QString dir = shellRegReadString(regKeyRoot() + QStringLiteral("Pfad"), QStringLiteral("BMPPFAD")).trimmed();
  dir.replace(u'\\', u'/');
  if (!dir.isEmpty() && !dir.endsWith(u'/')) dir += u'/';
  return dir;
}

// A null, closed or end-of-file table gives an empty text. A relation that finds no partner
// therefore shows a blank field, and callers need no check of their own.
QString textOf(rt::DBSERVER* table, const char* field) {
  if (!table || !table->USED() || table->EoF()) return {};
  return rt::RTrim(table->FIELDGET(Symbol(field)).asString());
}

// Page positions in the page list.
constexpr int kAussehen = 1, kBouquet = 2, kGeschmack = 3, kAbgang = 4, kNotizen = 5, kPassend = 6;

}  // namespace

WDEGU::WDEGU(QWidget* owner, rt::DBSERVER* table) : gen::WDEGU(owner) {
  // These commands go through guardedCommand because they move, change or save the record, or rely
  // on it standing still. The three picture commands below are registered without that guard.
  guardedCommand("APPEND", [this] { APPEND(); });
  guardedCommand("DELETE", [this] { DELETE(); });
  guardedCommand("PRINT", [this] { PRINT(); });
  guardedCommand("GOTOP", [this] { GOTOP(); });
  guardedCommand("GOBOTTOM", [this] { GOBOTTOM(); });
  guardedCommand("SKIPNEXT", [this] { SKIPNEXT(); });
  guardedCommand("SKIPPREVIOUS", [this] { SKIPPREVIOUS(); });
  guardedCommand("SAVE", [this] { SAVE(); });
  guardedCommand("FIND", [this] { FIND(); });
  addCommands<WDEGU>(this, {{"SHOWFARB", &WDEGU::SHOWFARB}, {"SHOWAROM", &WDEGU::SHOWAROM}, {"SHOWDEGU", &WDEGU::SHOWDEGU}});

  // 1. The busy window with eight steps: the layout, six pages, the end.
  QWidget* busyOwner = owner ? owner : this;
  // Held in a QPointer because messages are let through while opening and the busy window may be
  // gone before the end. Each later use tests it again for that reason.
  QPointer<BESCHAEFTIGT> busy = new BESCHAEFTIGT(busyOwner, QStringLiteral("Degustationsjournal wird geöffnet !"));
  WAITWHILEWORKING();
  if (busy) busy->AKTIVATEPROGRESSBAR(8);
  // 2. The layout's table and post-initialisation.
  initLayout(table);
  if (busy) busy->MOVEPROGRESSBAR(1);
  // 3. The pages.
  ADDFOLDERS(busy);
  // Fetched after initLayout, since without a table passed in the window works on one created
  // there; the constructor's parameter may be null.
  rt::DBSERVER* tastings = SERVER();
  // The relations and pages are set up with the table's notifications off
  // (and on again before the toolbar's search can move the table).
  if (tastings) tastings->SUSPENDNOTIFICATION();
  // 4.
  if (tastings) tastings->SETORDER(QStringLiteral("JAHR"));
  // 5. The wine with its type and award.
  wines_ = std::make_unique<::WEINSTAM>(QString(), Value(true), Value(true));
  // The order on W_ID comes before the relation because the relation looks up the tasting's W_ID
  // in the wine table's current order. The type and award tables follow the same pattern with
  // their own keys.
  wines_->SETORDER(QStringLiteral("W_ID"));
  if (tastings) tastings->SETRELATION(wines_.get(), Value(Symbol("W_ID")));
  types_ = std::make_unique<::WEINTYP>(QString(), Value(true), Value(true));
  types_->SETORDER(QStringLiteral("WT_ID"));
  wines_->SETRELATION(types_.get(), Value(Symbol("WT_ID")));
  awards_ = std::make_unique<AUSZEICH>(QString(), Value(true), Value(true));
  awards_->SETORDER(QStringLiteral("A_ID"));
  wines_->SETRELATION(awards_.get(), Value(Symbol("A_ID")));
  // 6. The notes page and the descriptor pages, each with a link table.
  if (FWBESCHREIBUNG* notes = notesPage()) notes->USE(tastings);
  // Pairs each descriptor page with the symbol of its link table. The notes page is absent, as it
  // works on the tasting table alone.
  const struct {
    int position;
    const char* link;
  } links[] = {{kBouquet, "BOUQUET"}, {kGeschmack, "GESCHMA"}, {kAbgang, "ABGANG"}, {kAussehen, "AUSSEHEN"},
               {kPassend, "PASSEND"}};
  for (const auto& l : links) {
    FWDEGUDETAIL* p = descriptorPage(l.position);
    if (!p) continue;
    // The dishes page is not given the tasting table, and the loops in PRINT and CLOSE that write
    // the pages' controls leave it out accordingly.
    if (l.position != kPassend) p->USE(tastings);
    // release() gives up ownership here: from now on the page's grid is responsible for closing
    // the link table, which happens when CLOSE ends the pages.
    p->LINKSUBWINDOW(newTastingTable(QString::fromLatin1(l.link), false).release());
    p->RELATION();
  }
  // The controls show the record the table stands on before anything can
  // move it with the notifications on again.
  if (tastings) {
    // Notifications must be on again before the record change is announced by hand, or the
    // announcement would be held back like the ones before it.
    tastings->RESETNOTIFICATION();
    tastings->NOTIFY(rt::NOTIFY_RECORDCHANGE);
  }
  // 7. F2 puts today into the date.
  oDCDATUM->SETKEY(113, [](QObject* c) {
    if (auto* date = qobject_cast<ZIMODATETIMEPICKER*>(c)) {
      date->SELECTEDDATE(rt::today());
      // The date was set by code, so the edit signal is sent explicitly to have F2 treated like a
      // date the user entered.
      emit date->dateEdited();
    }
  });
  oDCDATUM->NORMALDATARANGE();
  // 8.
  if (busy) {
    busy->MOVEPROGRESSBAR(8);
    busy->ENDDIALOG(0);
  }
  // The pointer is null if the busy window has already gone; deleting null does nothing.
  delete busy.data();
  // Until this point CHECKMUTATION returns at once, so the moves made while opening cannot stamp
  // today's date into MODIFIED.
  ready_ = true;
  // 9. The order of the last close.
  const quint32 stored = shellRegReadDword(regKeyRoot() + PRODUKTNAME, QStringLiteral("DEGUORDER"));
  INDEX(true, tastingOrders());
  // The stored number counts from 1, and 0 stands for no order. A stored 2 selects box index 1,
  // "Jahrgang", and sets that entry's order; a number outside 1 to 3 leaves the order as INDEX set
  // it up.
  if (stored >= 1 && stored <= 3 && orderBox()) {
    orderBox()->setCurrentIndex(int(stored) - 1);
    SERVERSETORDER(tastingOrders()[stored - 1].tag);
  }
  // 10.
  SUCHE(true);
  // 11. The record list by wine name.
  oDCGINDEX->SERVER(tastings);
  oDCGINDEX->FELD(Symbol("I_WEIN"));
  // 12. The preview.
  grafikVorschau_ = mainWindow() && mainWindow()->GRAFIKVORSCHAU();
  // The limit is the size the layout gave the control, so a large picture cannot grow over its
  // neighbours.
  oDCWEINVORSCHAU->setMAXDIM(oDCWEINVORSCHAU->SIZE());
  // 13.
  SELECTTABINDEX(kNotizen);
  // While the window is not yet shown, NOTIFY skips the refill for this move; SHOW makes up for it
  // on first display.
  if (tastings) tastings->GOTOP();
}

// Defined here because the header only forward-declares the table and printer types, and
// unique_ptr needs the complete types to destroy them.
WDEGU::~WDEGU() = default;

// The flags are tested when the command runs, not when it is registered. A command triggered while
// a delete lets messages through is dropped, not postponed.
void WDEGU::guardedCommand(const char* symbol, std::function<void()> method) {
  addCommand(QString::fromLatin1(symbol), [this, method = std::move(method)] {
    if (!deleting_ && !closing_) method();
  });
}

// --- Pages ---------------------------------------------------------------------------------

void WDEGU::ADDFOLDERS(BESCHAEFTIGT* busy) {
  // The sequence of this list fixes the page positions used throughout: the constants kAussehen =
  // 1 to kPassend = 6 must change with it. The tests for a missing page cover a failed lookup, but
  // not two pages that have changed places.
  ADDTABPAGES(oDCFOLDERCONTAINER,
              {{QStringLiteral("FWAUSSEHEN"), QStringLiteral("Aussehen"), 0, QStringLiteral("Optische Beschreibungen")},
               {QStringLiteral("FWBOUQUET"), QStringLiteral("Bouquet"), 0, QStringLiteral("Geruchliche Beschreibungen")},
               {QStringLiteral("FWGESCHMACK"), QStringLiteral("Geschmack"), 0,
                QStringLiteral("Geschmackliche Beschreibungen")},
               {QStringLiteral("FWABGANG"), QStringLiteral("Abgang"), 0,
                QStringLiteral("Beschreibung des Nachgeschmackes")},
               {QStringLiteral("FWBESCHREIBUNG"), QStringLiteral("Notizen"), 0, QStringLiteral("Freie Notizen")},
               {QStringLiteral("FWPASSEND"), QStringLiteral("Passend"), 0, QStringLiteral("Harmonierende Speisen")}},
              busy);
  const QString dir = storedPictureDirectory();
  const QString aromas = dir + QStringLiteral("KLA_AROM.BMP");
  if (fileExistsCI(dir, QStringLiteral("KLA_AROM.BMP"))) {
    // Three pages share one aroma picture; the title gets the tab's own text in front, so the
    // bouquet page shows "Bouquet Aromenpalette, ...".
    for (int position : {kAbgang, kBouquet, kGeschmack})
      if (FWDEGUDETAIL* p = descriptorPage(position)) {
        p->GRAFIKFILE(aromas);
        p->GRAFIKTITEL(oDCFOLDERCONTAINER->tabText(oDCFOLDERCONTAINER->indexOf(p)) + u' ' +
                       QStringLiteral("Aromenpalette, klicken Sie direkt auf die gewünschten Aromen !"));
      }
  } else {
    // A missing picture is reported but does not stop the opening; the pages stay usable without a
    // picture file set.
    ACHTUNGWIN(QStringLiteral("Das File : ") + aromas + QStringLiteral(" existiert nicht mehr !"));
  }
  const QString colours = dir + QStringLiteral("KLA_FARB.BMP");
  if (fileExistsCI(dir, QStringLiteral("KLA_FARB.BMP"))) {
    if (FWDEGUDETAIL* p = descriptorPage(kAussehen)) {
      p->GRAFIKFILE(colours);
      p->GRAFIKTITEL(QStringLiteral("Farbtabelle, klicken Sie direkt auf die gewünschte Farbe !"));
    }
  } else {
    ACHTUNGWIN(QStringLiteral("Das File : ") + colours + QStringLiteral(" existiert nicht mehr !"));
  }
}

// Positions count from 1, so 6 means pages[5]; anything out of range gives null. Once closing_ is
// set the answer is null for every position, which keeps late callers away from pages being torn
// down.
QWidget* WDEGU::page(int position) const {
  if (closing_) return nullptr;
  const QList<QWidget*> pages = ATABPAGES();
  return position >= 1 && position <= pages.size() ? pages[position - 1] : nullptr;
}

// The cast gives null for a page of another kind as well as for a missing one, so asking for
// position 5, the notes page, is harmless.
FWDEGUDETAIL* WDEGU::descriptorPage(int position) const { return qobject_cast<FWDEGUDETAIL*>(page(position)); }
FWBESCHREIBUNG* WDEGU::notesPage() const { return qobject_cast<FWBESCHREIBUNG*>(page(kNotizen)); }
QWidget* WDEGU::OFWAUSSEHEN() const { return page(kAussehen); }
QWidget* WDEGU::OFWBOUQUET() const { return page(kBouquet); }
QWidget* WDEGU::OFWGESCHMACK() const { return page(kGeschmack); }
QWidget* WDEGU::OFWABGANG() const { return page(kAbgang); }
QWidget* WDEGU::OFWPASSEND() const { return page(kPassend); }

void WDEGU::SELECTTAB(const QString& pageSymbol) { ZIMODATATABWINDOW::SELECTTAB(pageSymbol); }

// Besides the missing table and end of file, a record marked deleted counts as no tasting.
// UPDATEMODIFIED, HORIZONTALSLIDE and DELETE rely on this before they touch the record.
std::optional<int> WDEGU::currentTasting() const {
  rt::DBSERVER* t = SERVER();
  if (!t || !t->USED() || t->EoF() || t->DELETED()) return std::nullopt;
  return intOf(t->FIELDGET(Symbol("D_ID")));
}

rt::DBSERVER* WDEGU::wineTable() const { return wines_.get(); }
rt::DBSERVER* WDEGU::typeTable() const { return types_.get(); }
rt::DBSERVER* WDEGU::awardTable() const { return awards_.get(); }

void WDEGU::TABEDITCANCLE() {
  if (closing_ || !oDCFOLDERCONTAINER) return;
  // indexOf gives -1 when the current widget is not in the list, which makes the position 0;
  // descriptorPage then returns null and nothing is cancelled.
  const int position = ATABPAGES().indexOf(oDCFOLDERCONTAINER->currentWidget()) + 1;
  if (position == kNotizen) return;
  if (FWDEGUDETAIL* p = descriptorPage(position); p && p->LEDITMODUS()) p->PB_CANCEL();
}

bool WDEGU::TABSELECTIONCHANGING(QWidget* tabControl, int leaving) {
  // The base class's answer is passed on unchanged; an open edit on the page being left is
  // cancelled whatever that answer is.
  const bool go = gen::WDEGU::TABSELECTIONCHANGING(tabControl, leaving);
  // The tab control has switched already: the page being left is named by
  // its index.
  if (tabControl == oDCFOLDERCONTAINER && !closing_)
    if (auto* p = qobject_cast<FWDEGUDETAIL*>(oDCFOLDERCONTAINER->widget(leaving)); p && p->LEDITMODUS()) p->PB_CANCEL();
  return go;
}

// --- Record flow and broadcasts ---------------------------------------------------------

void WDEGU::SHOW() {
  // Shown again (another window bringing it to the front on a record),
  // the window already shows its record: filling the controls anew would
  // drop what the user has typed and not yet saved.
  const bool wasShown = ISSHOW();
  gen::WDEGU::SHOW();
  if (!wasShown) NOTIFY(rt::NOTIFY_RECORDCHANGE, Value());
}

// The live state is taken before the base class runs and then used for all steps. While the window
// is hidden or closing, only the base handling takes place.
Value WDEGU::NOTIFY(int code, const Value& description) {
  const bool live = ISSHOW() && !closing_;
  // Must come before the base call: the stamp is assigned to the current record, and after the
  // move it would land in the wrong tasting.
  if (code == rt::NOTIFY_INTENTTOMOVE && live) CHECKMUTATION();
  const Value result = gen::WDEGU::NOTIFY(code, description);
  // Both tests rely on the numeric order of the notification codes. The total is recalculated from
  // a field change upwards, while the refill is limited to the span from record change to file
  // change, so typing in a field does not cancel a page's edit.
  if (live && code >= rt::NOTIFY_FIELDCHANGE) PUNKTETOTALISIEREN();
  if (live && code >= rt::NOTIFY_RECORDCHANGE && code <= rt::NOTIFY_FILECHANGE) fillDisplay();
  return result;
}

void WDEGU::fillDisplay() {
  {
    const FillGuard guard(*this);
    // The slider runs from 0 to 30 and takes the nearest end for values beyond: a stored 45 puts
    // it at 30. GRAD itself is only read here.
    oDCSL_GRAD->setValue(std::clamp(intOf(GRAD()), 0, 30));
  }
  showWine();
  TABEDITCANCLE();
}

// Reads the relation tables where the current tasting has left them and does not move them. It is
// kept apart from fillDisplay so that a broadcast can renew the wine data without resetting the
// slider or cancelling an edit.
void WDEGU::showWine() {
  {
    const FillGuard guard(*this);
    WEINNAME(Value(textOf(wines_.get(), "NAME")));
    WEINTYP(Value(textOf(types_.get(), "BEZEICHNUN")));
    AUSZEICHNUNG(Value(textOf(awards_.get(), "BEZEICHNUN")));
  }
  // The preview needs both the main window's setting, read once while opening, and a file name in
  // the wine record; otherwise the control is hidden, so the previous wine's picture does not
  // linger.
  const QString picture = textOf(wines_.get(), "GRAFIKFILE");
  if (grafikVorschau_ && !picture.isEmpty()) {
    oDCWEINVORSCHAU->show();
    oDCWEINVORSCHAU->BILDPUT(pictureDirectory() + picture);
  } else {
    oDCWEINVORSCHAU->hide();
  }
}

void WDEGU::PUNKTETOTALISIEREN() {
  if (SERVER()) TOTALPUNKTE(Value(pointsTotal(*SERVER())));
}

void WDEGU::CHECKMUTATION() {
  if (!ready_) return;
  // The window's controls and the notes page are asked in separate statements, so the notes check
  // also runs when the first has already found a change. A double stamp writes the same date
  // again.
  if (anyChanged(*this, watchedTastingControls())) UPDATEMODIFIED();
  if (FWBESCHREIBUNG* notes = notesPage(); notes && notes->CHECKMUTATION()) UPDATEMODIFIED();
}

void WDEGU::UPDATEMODIFIED() {
  // The date goes into the field only; saving it is left to the commit that follows in the move,
  // PRINT or CLOSE.
  if (currentTasting()) SERVER()->ASSIGN(Symbol("MODIFIED"), Value(rt::today()));
}

void WDEGU::RECEIVEBROADCASTMESSAGE(const QString& tableSymbol) {
  if (closing_) return;
  gen::WDEGU::RECEIVEBROADCASTMESSAGE(tableSymbol);
  // The symbol is brought to the form of rt::symbolName, as the table's own symbol is below, so
  // that the two compare equal.
  const QString symbol = rt::symbolName(tableSymbol);
  for (int position : {kBouquet, kAbgang, kGeschmack, kAussehen, kPassend})
    if (FWDEGUDETAIL* p = descriptorPage(position)) p->RECEIVEBROADCASTMESSAGE(symbol);
  for (rt::DBSERVER* table : {static_cast<rt::DBSERVER*>(wines_.get()), static_cast<rt::DBSERVER*>(types_.get()),
                              static_cast<rt::DBSERVER*>(awards_.get())})
    if (table && rt::symbolName(tableSymbolOf(*table)) == symbol) {
      // The matching table is re-read before showWine, which would otherwise display the old
      // values.
      table->REFRESH();
      // Only what comes from that table is shown anew: the tasting stays as
      // the user is editing it, and so does a page in edit mode.
      if (ISSHOW() && !closing_) showWine();
    }
}

void WDEGU::HORIZONTALSLIDE(QWidget* control, int oldPosition, int newPosition) {
  gen::WDEGU::HORIZONTALSLIDE(control, oldPosition, newPosition);
  // Other sliders are ignored, and without a tasting there is no record for GRAD to be written to.
  if (control != oDCSL_GRAD || !currentTasting()) return;
  GRAD(Value(newPosition));
  // The user moved the temperature: it counts as a change of the field.
  markValueChanged(oDCGRAD);
}

void WDEGU::EDITCHANGE(QWidget* control) {
  gen::WDEGU::EDITCHANGE(control);
  if (control == oDCGRAD) {
    // Signals are blocked because a slider reporting back would write its clamped value over the
    // text being typed: for "45" the slider goes to 30 while the field keeps 45.
    const QSignalBlocker block(oDCSL_GRAD);
    oDCSL_GRAD->setValue(std::clamp(int(rt::Val(oDCGRAD->text().trimmed())), 0, 30));
    // With the signals blocked the remembered slide position is not updated by the slider, so it
    // is set by hand to match.
    oDCSL_GRAD->setProperty("kellSlidePosition", oDCSL_GRAD->value());
  }
}

// --- Commands ------------------------------------------------------------------------------

bool WDEGU::APPEND() {
  MainWindowAccess* main = mainWindow();
  // The chooser gets this window as its partner; the record is created in APPEND2, once wine and
  // year are known. The true returned below means that the chooser was opened, not that a tasting
  // exists.
  auto* chooser = new WDEGUAUSWAHLAPPEND(main ? main->widget() : nullptr, 0, nullptr, this);
  chooser->TITEL(QStringLiteral("Für welchen Wein/Jahrgang möchten Sie eine Degustation eröffnen ?"));
  chooser->SHOW();
  return true;
}

void WDEGU::APPEND2(int wineId, int year) {
  rt::DBSERVER* tastings = SERVER();
  // Checked again here because APPEND2 can be called from outside the guarded commands, when a
  // delete or close may be under way.
  if (!tastings || deleting_ || closing_) return;
  // Remembered so that a failed append can return to the tasting the user was on.
  const qint64 before = tastings->RECNO();
  if (!CREATEKEYAPPEND(QStringLiteral("D_ID"), QStringLiteral("D_ID"))) {
    const QString why = tastings->statusText();
    FEHLERWIN(QStringLiteral("Die neue Degustation konnte nicht angelegt werden.") +
              (why.isEmpty() ? QString() : u'\n' + why));
    if (tastings->RECNO() != before) tastings->GOTO(before);
    return;
  }
  const Value today(rt::today());
  tastings->ASSIGN(Symbol("W_ID"), Value(wineId));
  tastings->ASSIGN(Symbol("JAHR"), Value(year));
  tastings->ASSIGN(Symbol("DATUM"), today);
  oDCDATUM->SELECTEDDATE(rt::today());
  tastings->ASSIGN(Symbol("CREATED"), today);
  tastings->ASSIGN(Symbol("MODIFIED"), today);
  tastings->ASSIGN(Symbol("TMEXPORT"), Value(true));
  if (!tastings->COMMIT()) {
    FEHLERWIN(QStringLiteral("Die neue Degustation konnte nicht gespeichert werden.") + u'\n' + tastings->statusText());
    return;
  }
  // Stays on the new record, but lets relations and display follow the W_ID assigned above, which
  // was not yet there when the record was appended.
  tastings->SKIP(0);
  oDCANLASS->setFocus();
}

// The search field and the order box are switched separately from the window, as both can move the
// table during a delete. Either may be missing.
void WDEGU::lockInput(bool locked) {
  setEnabled(!locked);
  if (QLineEdit* search = searchField()) search->setEnabled(!locked);
  if (QComboBox* orders = orderBox()) orders->setEnabled(!locked);
}

bool WDEGU::DELETE() {
  if (deleting_ || closing_ || !currentTasting()) return false;
  if (!FRAGEJNBOX(this, QStringLiteral("Degu Löschen"), QStringLiteral("Wollen Sie dieses Degustationsjournal wirklich löschen ?")))
    return false;
  // Captured by the queued close below, which may run when the window no longer exists.
  QPointer<WDEGU> self(this);
  rt::DBSERVER* tastings = SERVER();
  // Set before the delete starts, because messages are let through during it: guarded commands are
  // then ignored and canClose postpones a close. It is reset on success and failure alike.
  deleting_ = true;
  lockInput(true);
  // The delete lets pending messages through after each link table.
  const bool deleted = tastings->DELETE();
  deleting_ = false;
  lockInput(false);
  if (deleted) {
    // On to the next tasting, the previous one at the end.
    if (!tastings->SKIP(1) || tastings->EoF()) tastings->GOBOTTOM();
  } else {
    const QString why = tastings->statusText();
    FEHLERWIN(QStringLiteral("Das Degustationsjournal konnte nicht gelöscht werden.") +
              (why.isEmpty() ? QString() : u'\n' + why));
    tastings->SKIP(0);
  }
  if (closeAsked_) {
    closeAsked_ = false;
    // Queued, so the window ends after DELETE has returned to the event loop and not underneath
    // its own running method.
    QMetaObject::invokeMethod(
        this, [self] { if (self) self->ENDWINDOW(); }, Qt::QueuedConnection);
  }
  return deleted;
}

bool WDEGU::canClose() {
  if (deleting_) {
    // The request is noted, not lost: DELETE looks at this flag when it has finished and then ends
    // the window.
    closeAsked_ = true;
    return false;
  }
  return gen::WDEGU::canClose();
}

void WDEGU::PRINT() {
  // Announcing a move that does not take place makes NOTIFY stamp pending changes, as it would
  // before leaving the record.
  NOTIFY(rt::NOTIFY_INTENTTOMOVE, Value());
  // The pages write what they hold into the tasting too.
  for (int position : {kNotizen, kAussehen, kBouquet, kGeschmack, kAbgang})
    if (auto* p = qobject_cast<ZIMODATAWINDOW*>(page(position)); p && p->SERVER()) p->writeControls();
  // Without a successful commit there is no printing, since the card dialog is handed only the ids
  // and not the values on screen.
  if (!COMMIT()) return;
  if (SERVER()) SERVER()->COMMIT();
  WAITWHILEWORKING();
  const std::optional<int> tasting = currentTasting();
  // Without a current tasting both the wine and the tasting id are passed as 0.
  const int wine = tasting ? intOf(SERVER()->FIELDGET(Symbol("W_ID"))) : 0;
  QWidget* main = mainWindow() ? mainWindow()->widget() : nullptr;
  // The dialog is created by its class name through the registry, so this file needs no header for
  // it; an unknown name gives null and is merely logged.
  QObject* dialog = rt::ClassRegistry::instance().create(QStringLiteral("DEGUKARTENDIALOG"), main,
                                                         {QVariant(), QVariant(wine), QVariant(tasting.value_or(0))});
  if (!dialog) WRITEDEBUGLOG(QStringLiteral("WDEGU:PRINT: die Klasse DEGUKARTENDIALOG gibt es nicht"));
}

// --- Pictures --------------------------------------------------------------------------------

DEGUACTIVEBMP* WDEGU::ACTBMP() const { return actBmp_.data(); }
void WDEGU::ACTBMP(DEGUACTIVEBMP* picture) { actBmp_ = picture; }

void WDEGU::showPicture(TastingPicture picture) {
  const QString dir = pictureDirectory();
  const QString name = pictureFileOf(picture);
  const QString path = dir + name;
  const QString file = pictureFileIn(dir, name);
  if (file.isEmpty()) {
    ACHTUNGWIN(QStringLiteral("Das File : ") + path + QStringLiteral(" existiert nicht mehr !"));
    return;
  }
  // Both conditions are needed: actBmp_ turns null by itself when the picture window is destroyed,
  // while bmpAktiv_ may still be true. An open picture window is reused with a new file and title
  // instead of opening a second one.
  if (!bmpAktiv_ || !actBmp_) {
    actBmp_ = new DEGUACTIVEBMP(this, file, pictureTitleOf(picture));
    actBmp_->setDISABLEBUBBLE(false);
    bmpAktiv_ = true;
  } else {
    actBmp_->setBMPFILE(file);
    actBmp_->CENTERABSOLUTE();
    actBmp_->setDISABLEBUBBLE(false);
    actBmp_->setTITEL(pictureTitleOf(picture));
  }
  // Brings up the page belonging to the picture, for a new and a reused picture window alike.
  SELECTTABINDEX(pictureTabOf(picture));
}

void WDEGU::SHOWFARB() { showPicture(TastingPicture::Colours); }
void WDEGU::SHOWAROM() { showPicture(TastingPicture::Aromas); }
void WDEGU::SHOWDEGU() { showPicture(TastingPicture::Guide); }

void WDEGU::ZIMOIMAGEWINDOWCONTROLCLICKED(int /*controlId*/) { SHOWBMP(); }

void WDEGU::SHOWBMP() {
  const QString picture = textOf(wines_.get(), "GRAFIKFILE");
  if (picture.isEmpty()) {
    ACHTUNGWIN(QStringLiteral("Für diesen Wein ist kein Grafikfile definiert !"));
    return;
  }
  const QString dir = pictureDirectory();
  const QString file = pictureFileIn(dir, picture);
  if (file.isEmpty()) {
    ACHTUNGWIN(QStringLiteral("Das File : ") + dir + picture + QStringLiteral(" existiert nicht !"));
    return;
  }
  MainWindowAccess* main = mainWindow();
  // Created on first use and kept as a member, because the dialog receives a plain pointer and
  // must not outlive the printer.
  if (!printer_) printer_ = std::make_unique<QPrinter>();
  // Repeated for each picture, so that changed printer settings reach the printer created earlier.
  if (main && main->PRINTINGDEVICE()) main->PRINTINGDEVICE()->setUp(*printer_);
  new DLGBMP(this, file, printer_.get(), true, QStringLiteral("Bild von : ") + textOf(wines_.get(), "NAME"));
}

// --- Closing --------------------------------------------------------------------------------

void WDEGU::CLOSE() {
  // A pending change is stamped and the pages write what they hold while
  // they are still there.
  CHECKMUTATION();
  // Has to run before closing_ is set, as page() returns null from then on. The dishes page is
  // left out, having no tasting table of its own.
  for (int position : {kNotizen, kAussehen, kBouquet, kGeschmack, kAbgang})
    if (auto* p = qobject_cast<ZIMODATAWINDOW*>(page(position)); p && p->SERVER()) p->writeControls();
  // 1. The order for the next opening.
  shellRegWriteDword(regKeyRoot() + PRODUKTNAME, QStringLiteral("DEGUORDER"),
                     quint32(orderBox() ? orderBox()->currentIndex() + 1 : 0));
  // 2. From here on nothing refreshes; the relation tables go.
  const QList<QWidget*> pages = ATABPAGES();
  // The page list was copied just before because page() no longer answers. NOTIFY now skips its
  // refills and broadcasts return at once, so the steps below cannot read tables that are already
  // closed.
  closing_ = true;
  // Relations are cleared from the parent side first; otherwise a later move of the tasting or
  // wine table would reach into a closed one.
  if (SERVER()) SERVER()->CLEARRELATION();
  if (wines_) wines_->CLEARRELATION();
  for (rt::DBSERVER* table : {static_cast<rt::DBSERVER*>(wines_.get()), static_cast<rt::DBSERVER*>(types_.get()),
                              static_cast<rt::DBSERVER*>(awards_.get())})
    if (table) table->CLOSE();
  // 3. The pages end (each grid closes its link table) and let go of the
  // tasting table.
  for (int position : {kNotizen, kBouquet, kAbgang, kGeschmack, kAussehen, kPassend}) {
    QWidget* p = position <= pages.size() ? pages[position - 1] : nullptr;
    if (auto* form = qobject_cast<ZIMODATAWINDOW*>(p)) {
      // The page lets go of the tasting table before it ends, so that its own closing does not act
      // on a table this window still needs for the commit.
      form->USE(nullptr);
      form->ENDWINDOW();
    }
  }
  // 4. The tasting picture.
  if (bmpAktiv_ && actBmp_) actBmp_->ENDDIALOG(0);
  actBmp_ = nullptr;
  bmpAktiv_ = false;
  // 5. Commit, child list, placement; the pages are destroyed.
  gen::WDEGU::CLOSE();
  // The table objects were closed above but are destroyed only after the base class has finished,
  // so pointers to them stay valid until then.
  wines_.reset();
  types_.reset();
  awards_.reset();
  // 6.
  COLLECTING();
}
