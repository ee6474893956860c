#include "barcodes/wbareti.h"

#include "framework/resources.h"
#include "runtime/core/strings.h"
#include "runtime/gui/drawing.h"
#include "shell/services/globals.h"
#include "shell/services/mainwindow.h"
#include "shell/services/nxreg.h"
#include "shell/services/shellboxes.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSlider>

#include <algorithm>

using rt::Value;

namespace {

const QString kLayoutKey = REGKEYROOT + PRODUKTNAME;

int numberOf(const QString& text) { return int(rt::Val(text.trimmed())); }

QLabel* fixedText(FormControls& form, const QString& caption, int id, const char* name, const QRect& dlu) {
  auto* label = form.addControl(new QLabel(caption), id, QString::fromLatin1(name));
  form.placeDlu(label, dlu);
  return label;
}

ZIMOSSLE* layoutEdit(FormControls& form, QWidget* owner, int id, const char* name, const QString& status,
                     const QRect& dlu) {
  auto* edit = form.addControl(new ZIMOSSLE(owner, id), id, QString::fromLatin1(name),
                               rt::HYPERLABEL(rt::Symbol(QString::fromLatin1(name)), QString(), status));
  // Digits only, three of them: a row or column count and a margin in mm.
  edit->FORMATSTRING(QStringLiteral("9"));
  edit->TEXTLIMIT(3);
  edit->setAlignment(Qt::AlignRight);
  form.placeDlu(edit, dlu);
  return edit;
}

QString threeWide(int n) { return rt::Str(n, 3); }

}  // namespace

namespace gen {

WBARETI::WBARETI(QWidget* owner) : ZIMODATAWINDOW(owner) {
  setHyperLabel(this, rt::HYPERLABEL(rt::Symbol("_WBARETI"), QStringLiteral("Strichcode-Etiketten ausdrucken"),
                                     QString::fromUtf8("Definieren Sie welche Etiketten Sie wohin drucken möchten"),
                                     QStringLiteral("IDH_STRICHCODE__38")));
  setCAPTION(QStringLiteral("Strichcode-Etiketten ausdrucken"));
  setDialogSize(407, 343);
  setWindowIcon(ICOEAN().qicon());
  if (subWindow()) subWindow()->setWindowIcon(windowIcon());

  const QRect pickerPlace(8, 22, 150, 173);
  oDCLABELS = addControl(new CCETIKETT(this, 100, dluToPixels(pickerPlace, dialogFont()).size()), 100, "LABELS");
  placeDlu(oDCLABELS, pickerPlace);
  oDCLABELS->RECALC();
  fixedText(*this, QStringLiteral("Anzahl Spalten"), 101, "FIXEDTEXT1", QRect(190, 33, 68, 10));
  oDCW_ID = addControl(new ZIMOSLISTBOX(this, 102), 102, "W_ID");
  oDCW_ID->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  placeDlu(oDCW_ID, QRect(8, 216, 392, 104));
  fixedText(*this, QStringLiteral("Anzahl Zeilen"), 103, "FIXEDTEXT2", QRect(190, 46, 68, 10));
  oCCPB_PRINT = addControl(new QPushButton(QStringLiteral("Drucken")), 104, "PB_PRINT");
  placeDlu(oCCPB_PRINT, QRect(160, 326, 53, 13));
  oCCPB_CANCEL = addControl(new QPushButton(QStringLiteral("Abbrechen")), 105, "PB_CANCEL");
  placeDlu(oCCPB_CANCEL, QRect(221, 326, 53, 13));
  oDCCOLUMNS = layoutEdit(*this, this, 106, "COLUMNS", QStringLiteral("Anzahl der Spalten auf eine Bogen Etiketten"),
                          QRect(298, 32, 25, 12));
  oDCROWS = layoutEdit(*this, this, 107, "ROWS", QStringLiteral("Anzahl Zeilen auf einem Etikettenbogen"),
                       QRect(298, 46, 25, 12));
  auto* group = addControl(new QGroupBox(QStringLiteral("Etiketten Definition")), 108, "GROUPBOX1");
  placeDlu(group, QRect(184, 20, 215, 175));
  group->lower();
  oCCPB_NEWPAINT = addControl(new QPushButton(QStringLiteral("Neu zeichnen")), 109, "PB_NEWPAINT");
  placeDlu(oCCPB_NEWPAINT, QRect(240, 170, 66, 12));
  fixedText(*this, QString::fromUtf8("Für welche(n) dieser Wein(e) sollen wieviele Etiketten gedruckt werden:"), 110,
            "FIXED_TEXT_9", QRect(8, 203, 234, 13));
  auto* pick = fixedText(*this, QString::fromUtf8("Wählen Sie mit der Maus die erste zu bedruckende Etikette aus:"),
                         111, "FIXED_TEXT_10", QRect(8, 3, 111, 18));
  pick->setWordWrap(true);
  oDCLINKERRAND = layoutEdit(*this, this, 112, "LINKERRAND", QString::fromUtf8("Grösse des linken Randes in Millimeter"),
                             QRect(298, 59, 25, 13));
  fixedText(*this, QStringLiteral("Linker Rand in mm"), 113, "FIXEDTEXT3", QRect(190, 60, 68, 10));
  oDCOBERERRAND = layoutEdit(*this, this, 114, "OBERERRAND", QString::fromUtf8("Grösse des oberen Randes in Millimeter"),
                             QRect(298, 73, 25, 12));
  fixedText(*this, QStringLiteral("Oberer Rand in mm"), 115, "FIXEDTEXT4", QRect(190, 73, 68, 10));
  fixedText(*this, QString::fromUtf8("Strichcodegrösse"), 116, "FIXEDTEXT5", QRect(190, 99, 64, 10));
  oDCBARCODESIZE = addControl(new QSlider(Qt::Vertical), 117, "BARCODESIZE",
                              rt::HYPERLABEL(rt::Symbol("BARCODESIZE"), QString(), QStringLiteral("klein, mittel, gross")));
  oDCBARCODESIZE->setRange(1, 3);
  oDCBARCODESIZE->setInvertedAppearance(true);  // the small value at the top
  oDCBARCODESIZE->setTickPosition(QSlider::TicksRight);
  oDCBARCODESIZE->setTickInterval(1);
  oDCBARCODESIZE->setPageStep(1);
  placeDlu(oDCBARCODESIZE, QRect(298, 89, 20, 32));
  oCCPB_ALL = addControl(new QPushButton(QString::fromUtf8("Für alle")), 118, "PB_ALL");
  placeDlu(oCCPB_ALL, QRect(98, 326, 54, 13));
  fixedText(*this, QStringLiteral("klein"), 119, "FIXEDTEXT6", QRect(323, 93, 23, 10));
  fixedText(*this, QStringLiteral("gross"), 120, "FIXEDTEXT7", QRect(323, 108, 23, 10));
  POSTINIT();
}

QString WBARETI::W_ID() const {
  const int row = oDCW_ID->currentRow();
  return row >= 0 ? oDCW_ID->GETITEMVALUE(row).asString() : QString();
}
QString WBARETI::COLUMNS() const { return oDCCOLUMNS->text(); }
void WBARETI::COLUMNS(const QString& text) { oDCCOLUMNS->setText(text); }
QString WBARETI::ROWS() const { return oDCROWS->text(); }
void WBARETI::ROWS(const QString& text) { oDCROWS->setText(text); }
QString WBARETI::LINKERRAND() const { return oDCLINKERRAND->text(); }
void WBARETI::LINKERRAND(const QString& text) { oDCLINKERRAND->setText(text); }
QString WBARETI::OBERERRAND() const { return oDCOBERERRAND->text(); }
void WBARETI::OBERERRAND(const QString& text) { oDCOBERERRAND->setText(text); }

WBARETIANZAHL::WBARETIANZAHL(QWidget* owner) : ZIMODLGWINDOW(owner, true) {
  setHyperLabel(this, rt::HYPERLABEL(rt::Symbol("_WBARETIANZAHL"), QStringLiteral("Anzahl Kopien")));
  setWindowTitle(QStringLiteral("Anzahl Kopien"));
  setWindowIcon(ICOEAN().qicon());
  setDialogSize(211, 63);
  oDCANZAHL = addControl(new ZIMOSSLEBASIS(this, 100), 100, "ANZAHL");
  oDCANZAHL->FORMATSTRING(QStringLiteral("9"));
  placeDlu(oDCANZAHL, QRect(78, 25, 53, 13));
  auto* text = addControl(new QLabel(QString::fromUtf8("Geben Sie die gewünschte Anzahl dieser Etiketten ein:")), 101,
                          "FIXEDTEXT1");
  placeDlu(text, QRect(5, 8, 198, 12));
  auto* ok = addControl(new QPushButton(QStringLiteral("OK")), 102, "PB_OK");
  ok->setDefault(true);
  placeDlu(ok, QRect(78, 45, 53, 12));
}

}  // namespace gen

// --- The copies dialog ---------------------------------------------------------------------

WBARETIANZAHL::WBARETIANZAHL(QWidget* owner) : gen::WBARETIANZAHL(owner) {
  addCommand("PB_OK", [this] { PB_OK(); });
  ANZAHL(1);
}

void WBARETIANZAHL::ANZAHL(int count) { oDCANZAHL->setText(QString::number(count)); }

void WBARETIANZAHL::PB_OK() {
  // Digits only (the edit's picture); read as a whole number without
  // overflow. A count above what one run may print keeps the dialog open.
  const QString digits = oDCANZAHL->text().trimmed();
  qint64 count = 0;
  for (const QChar c : digits) {
    if (!c.isDigit()) break;
    count = std::min<qint64>(count * 10 + c.digitValue(), qint64(kMaxLabelsPerRun) + 1);
  }
  if (count > kMaxLabelsPerRun) {
    ACHTUNGWIN(QStringLiteral("Bitte geben Sie eine Anzahl von 0 bis %1 ein.").arg(kMaxLabelsPerRun));
    oDCANZAHL->setFocus();
    oDCANZAHL->selectAll();
    return;
  }
  ok_ = true;
  ENDDIALOG(int(count));
}

// --- The label window ------------------------------------------------------------------------

WBARETI::WBARETI(QWidget* owner) : gen::WBARETI(owner) {
  addCommands<WBARETI>(this, {{"PB_NEWPAINT", &WBARETI::PB_NEWPAINT},
                              {"PB_CANCEL", &WBARETI::PB_CANCEL},
                              {"PB_PRINT", &WBARETI::PB_PRINT},
                              {"PB_ALL", &WBARETI::PB_ALL}});
  // Rows and columns outside what the picker can draw (a label of at least
  // one pixel) are taken at the nearest limit; 0 or missing is the default.
  NXREGKEY key(kLayoutKey);
  key.OPEN();
  auto dword = [&key](const char* name) {
    NXREGVALUE v(&key, Value(QString::fromLatin1(name)), Value(0), Value(4));
    v.READ();
    return v.ERRSTAT() == 0 ? std::clamp(v.DATA().toNumber(), 0.0, 999.0) : 0.0;
  };
  const int rows = int(dword("BarLabelRow")), columns = int(dword("BarLabelColumn"));
  const int size = int(dword("BarLabelSize"));
  ROWS(threeWide(std::clamp(rows == 0 ? 8 : rows, 1, int(oDCLABELS->NHOEHEALT()))));
  COLUMNS(threeWide(std::clamp(columns == 0 ? 3 : columns, 1, int(oDCLABELS->NBREITEALT()))));
  LINKERRAND(threeWide(int(dword("BarLabelLeftBorder"))));
  OBERERRAND(threeWide(int(dword("BarLabelTopBorder"))));
  oDCBARCODESIZE->setValue(size == 0 ? 2 : std::clamp(size, 1, 3));
  PB_NEWPAINT();
  key.CLOSE();
  counts_.clear();
  oDCW_ID->SETTABSTOPS(1, 320);
  oDCW_ID->viewport()->installEventFilter(this);
  connect(oDCW_ID, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    // A click on the entry that was chosen already asks again.
    const int row = oDCW_ID->row(item);
    if (row >= 0 && row == rowBeforePress_) askCount(row, count(entries_[size_t(row)].key));
    rowBeforePress_ = -2;
  });
  UPDATECOMBOBOXWEIN();
}

bool WBARETI::eventFilter(QObject* watched, QEvent* event) {
  // A choice in the list is the user's while a mouse button or a key is
  // pressed on it; the list's own moves (the first entry made current when
  // it gets the focus) are not.
  if (watched == oDCW_ID->viewport() || watched == oDCW_ID) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        rowBeforePress_ = oDCW_ID->currentRow();
        userChoosing_ = true;
        break;
      case QEvent::KeyPress: userChoosing_ = true; break;
      case QEvent::MouseButtonRelease:
      case QEvent::KeyRelease:
      case QEvent::FocusOut: userChoosing_ = false; break;
      default: break;
    }
  }
  return gen::WBARETI::eventFilter(watched, event);
}

void WBARETI::UPDATECOMBOBOXWEIN() {
  const QString chosen = W_ID();
  entries_ = labelListEntries();
  FillGuard guard(*this);
  oDCW_ID->clear();
  int again = -1;
  for (size_t i = 0; i < entries_.size(); ++i) {
    const LabelListEntry& e = entries_[i];
    oDCW_ID->ADDITEM(e.text + QLatin1Char('\t') + QString::number(count(e.key)), Value(e.key));
    if (!chosen.isEmpty() && e.key == chosen && again < 0) again = int(i);
  }
  if (again >= 0) oDCW_ID->setCurrentRow(again);
}

void WBARETI::RECEIVEBROADCASTMESSAGE(const QString& tableSymbol) {
  gen::WBARETI::RECEIVEBROADCASTMESSAGE(tableSymbol);
  // The wine table's class symbol is WEINSTAM; WEIN is kept for the callers
  // that name it so. The list holds only positions with a code and names
  // their producer, so the codes and the producers refill it too.
  static const QStringList refill{"WEIN", "WEINSTAM", "FLASCHEN", "LAGER", "WEINTYP", "AUSZEICH", "EAN", "HERSTELL"};
  if (refill.contains(rt::symbolName(tableSymbol))) UPDATECOMBOBOXWEIN();
}

void WBARETI::PB_NEWPAINT() {
  const int rows = numberOf(ROWS()), columns = numberOf(COLUMNS());
  if (rows == 0 || columns == 0) return;
  oDCLABELS->NREIHEN(unsigned(std::clamp(rows, 1, int(oDCLABELS->NHOEHEALT()))));
  oDCLABELS->NSPALTEN(unsigned(std::clamp(columns, 1, int(oDCLABELS->NBREITEALT()))));
  oDCLABELS->RECALC();
  oDCLABELS->REPAINT();
}

void WBARETI::selectRow(int row) {
  FillGuard guard(*this);
  oDCW_ID->setCurrentRow(row);
}

void WBARETI::askCount(int row, int preset) {
  if (row < 0 || row >= int(entries_.size())) return;
  const QString key = entries_[size_t(row)].key;
  QWidget* dialogOwner = ownerWidget() ? ownerWidget() : this;
  WBARETIANZAHL dialog(dialogOwner);
  dialog.ANZAHL(preset > 0 ? preset : 1);
  const int result = dialog.SHOWDIALOG();
  if (dialog.okPressed()) counts_[key] = std::max(0, result);
  UPDATECOMBOBOXWEIN();
}

void WBARETI::LISTBOXSELECT(QWidget* control) {
  gen::WBARETI::LISTBOXSELECT(control);
  if (control != oDCW_ID || !userChoosing_) return;
  userChoosing_ = false;
  const int row = oDCW_ID->currentRow();
  if (row < 0 || row >= int(entries_.size())) return;
  rowBeforePress_ = -2;  // this press changed the choice: no second question
  askCount(row, count(entries_[size_t(row)].key));
}

void WBARETI::PB_ALL() {
  for (const LabelListEntry& e : entries_) counts_[e.key] = 1;
  UPDATECOMBOBOXWEIN();
}

void WBARETI::ACTIVATEW_ID(const QString& stockKey) {
  UPDATECOMBOBOXWEIN();
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].key != stockKey) continue;
    selectRow(int(i));
    askCount(int(i), 1);
    return;
  }
}

QStringList WBARETI::GETETIKETTEN() const {
  QStringList keys;
  for (const LabelListEntry& e : entries_)
    if (count(e.key) > 0) keys << e.key;
  return keys;
}

std::vector<LabelRow> WBARETI::GETDATA(const QStringList& keys) const {
  std::vector<std::pair<QString, int>> wanted;
  for (const QString& k : keys) wanted.emplace_back(k, count(k));
  return labelRows(wanted);
}

int WBARETI::barcodePoints() const {
  switch (oDCBARCODESIZE->value()) {
    case 2: return 32;
    case 3: return 40;
    default: return 24;
  }
}

void WBARETI::PB_PRINT() {
  const int points = barcodePoints();
  const QStringList keys = GETETIKETTEN();
  if (keys.isEmpty()) {
    ACHTUNGWIN(QStringLiteral("Bitte markieren Sie mindestens einen gelagerten Wein !"));
    return;
  }
  std::vector<std::pair<QString, int>> wanted;
  qint64 total = 0;
  for (const QString& k : keys) {
    wanted.emplace_back(k, count(k));
    total += count(k);
  }
  if (total > kMaxLabelsPerRun) {
    ACHTUNGWIN(QStringLiteral("Es können höchstens %1 Etiketten auf einmal gedruckt werden; gewählt sind %2.\n"
                              "Bitte verringern Sie die Anzahl.")
                   .arg(kMaxLabelsPerRun)
                   .arg(total));
    return;
  }
  const int left = numberOf(LINKERRAND()), top = numberOf(OBERERRAND());
  const unsigned columns = oDCLABELS->NSPALTEN(), sheetRows = oDCLABELS->NREIHEN();
  {
    // The layout object: its printer is tested as the run's is.
    LABELPRINT layout(QStringLiteral("Barcode"), this);
  }
  // The run is one job of a page per sheet, so it lands whole in one file;
  // each label is read once and the sheets are made as they are printed.
  LabelSheets sheets(labelCopies(wanted), sheetRows, columns, oDCLABELS->NREIHENR(), oDCLABELS->NSPALTENR(), 3);
  const rt::FontPtr small = rt::PRINTFONT::fromFont(rt::FONT::predefined(9));
  const QString face = mainWindow() ? mainWindow()->BARCODESCHRIFT() : QString();
  const std::vector<rt::FontPtr> fonts{small, small, rt::PRINTFONT::byName(face, points)};
  LABELPRINT job(QStringLiteral("Barcode"), this);
  job.LINKERRAND(left);
  job.OBERERRAND(top);
  job.SPALTEN(columns);
  job.ZEILEN(sheetRows);
  job.TEXTZEILEN(3);
  job.SHEETS([&sheets](LABELPRINT::Sheet& sheet) { return sheets.next(sheet); }, sheets.sheetCount());
  job.FONTS(fonts);
  job.START();
}

void WBARETI::storeLayout() {
  NXREGKEY key(kLayoutKey);
  key.CREATE();
  auto write = [&key](const char* name, int value) {
    NXREGVALUE v(&key, Value(QString::fromLatin1(name)), Value(value), Value(4));
    v.WRITE();
  };
  write("BarLabelRow", numberOf(ROWS()));
  write("BarLabelColumn", numberOf(COLUMNS()));
  write("BarLabelLeftBorder", numberOf(LINKERRAND()));
  write("BarLabelTopBorder", numberOf(OBERERRAND()));
  write("BarLabelSize", oDCBARCODESIZE->value());
  key.CLOSE();
}

void WBARETI::CLOSE() {
  storeLayout();
  gen::WBARETI::CLOSE();
}
