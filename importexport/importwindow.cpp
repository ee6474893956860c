#include "importexport/importwindow.h"

#include "framework/resources.h"
#include "framework/smartcontrols.h"
#include "framework/yearcombobox.h"
#include "importexport/importwhowto.h"
#include "runtime/core/strings.h"
#include "runtime/data/dbserver.h"
#include "runtime/gui/capabilities.h"
#include "runtime/gui/filedialogs.h"
#include "shell/services/mainwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <climits>

namespace gen {

WIMPORT::WIMPORT(QWidget* owner) : ZIMODATAWINDOW(owner) {
  const QString caption = QStringLiteral("Daten in Kellaris importieren");
  setHyperLabel(this, rt::HYPERLABEL(rt::Symbol("_WIMPORT"), caption, QStringLiteral("Importiert Weindaten aus Excel"),
                                     QStringLiteral("IDH_IMPORT__35")));
  setCAPTION(caption);
  setWindowIcon(ICOTECH().qicon());
  setDialogSize(211, 144);
  auto label = [](const char* name, const QString& text = {}) { return rt::HYPERLABEL(rt::Symbol(name), text); };

  oDCINPUTFILE = addControl(new QLineEdit, 100, QStringLiteral("INPUTFILE"), label("INPUTFILE"));
  placeDlu(oDCINPUTFILE, QRect(16, 20, 159, 14));
  oCCPB_FILE = addControl(new QPushButton(QStringLiteral("..")), 101, QStringLiteral("PB_FILE"), label("PB_FILE", ".."));
  placeDlu(oCCPB_FILE, QRect(179, 22, 13, 11));
  oDCZAP = addControl(new QCheckBox(QStringLiteral("Weinkeller vor Datenimport leeren")), 102, QStringLiteral("ZAP"),
                      label("ZAP", QStringLiteral("Weinkeller vor Datenimport leeren")));
  placeDlu(oDCZAP, QRect(16, 48, 174, 12));
  oCCPB_START = addControl(new QPushButton(QStringLiteral("Start")), 103, QStringLiteral("PB_START"),
                           label("PB_START", QStringLiteral("Start")));
  placeDlu(oCCPB_START, QRect(16, 118, 53, 13));
  oCCPB_CANCEL = addControl(new QPushButton(QStringLiteral("Abbrechen")), 104, QStringLiteral("PB_CANCEL"),
                            label("PB_CANCEL", QStringLiteral("Abbrechen")));
  placeDlu(oCCPB_CANCEL, QRect(78, 118, 52, 13));
  oDCGROUPBOX1 = addControl(new QGroupBox(QStringLiteral("Fortschritt")), 105, QStringLiteral("GROUPBOX1"),
                            label("GROUPBOX1", QStringLiteral("Fortschritt")));
  placeDlu(oDCGROUPBOX1, QRect(16, 65, 176, 42));
  oDCGROUPBOX1->lower();
  oDCPROGRESS = addControl(new QProgressBar, 106, QStringLiteral("PROGRESS"), label("PROGRESS"));
  oDCPROGRESS->setTextVisible(false);
  oDCPROGRESS->setRange(0, 100);
  oDCPROGRESS->reset();
  placeDlu(oDCPROGRESS, QRect(36, 81, 140, 13));
  oDCFIXEDTEXT1 = addControl(new QLabel(QStringLiteral("Datei die Ihre Daten enthält")), 107, QStringLiteral("FIXEDTEXT1"),
                             label("FIXEDTEXT1", QStringLiteral("Datei die Ihre Daten enthält")));
  placeDlu(oDCFIXEDTEXT1, QRect(18, 9, 110, 11));
  oCCPB_HILFE = addControl(new QPushButton(QStringLiteral("Hilfe")), 108, QStringLiteral("PB_HILFE"),
                           label("PB_HILFE", QStringLiteral("Hilfe")));
  placeDlu(oCCPB_HILFE, QRect(138, 118, 52, 13));
}

bool WIMPORT::ZAP() const { return oDCZAP->isChecked(); }
void WIMPORT::ZAP(bool on) {
  oDCZAP->setChecked(on);
  zap_ = on;
}
QString WIMPORT::INPUTFILE() const { return oDCINPUTFILE->text(); }
void WIMPORT::INPUTFILE(const QString& path) {
  oDCINPUTFILE->setText(path);
  inputFile_ = path;
}

}  // namespace gen

namespace {

// While the run lets events through, user input reaches one button only:
// another "Start", a closed window or another window's command would work
// on the tables under the run. Events on their way through a window reach
// their widget, which is where they are held back.
class InputOnlyFor : public QObject {
 public:
  explicit InputOnlyFor(QWidget* target) : target_(target) { qApp->installEventFilter(this); }
  ~InputOnlyFor() override { qApp->removeEventFilter(this); }
  InputOnlyFor(const InputOnlyFor&) = delete;
  InputOnlyFor& operator=(const InputOnlyFor&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!isInput(event->type()) || watched == target_ || watched->isWindowType()) return false;
    if (event->type() == QEvent::Close) event->ignore();
    return true;
  }

 private:
  static bool isInput(QEvent::Type type) {
    switch (type) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::Shortcut:
      case QEvent::ShortcutOverride:
      case QEvent::ContextMenu:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::Drop:
      case QEvent::Close:
        return true;
      default:
        return false;
    }
  }
  QWidget* target_;
};

}  // namespace

WIMPORT::WIMPORT(QWidget* owner) : gen::WIMPORT(owner), run_(this, owner) {
  addCommand(QStringLiteral("PB_FILE"), [this] { PB_FILE(); });
  addCommand(QStringLiteral("PB_START"), [this] { PB_START(); });
  addCommand(QStringLiteral("PB_CANCEL"), [this] { PB_CANCEL(); });
  addCommand(QStringLiteral("PB_HILFE"), [this] { PB_HILFE(); });
  run_.progressChanged = [this] { showProgress(); };
}

WIMPORT::~WIMPORT() { run_.CLOSEDB(); }

void WIMPORT::PB_FILE() {
  QWidget* owner = ownerWidget();
  const QString chosen =
      rt::fileDialogs().openFileName(owner, QStringLiteral("Import Datei auswählen"), QString(), QString());
  // A cancelled dialog leaves the field as it was.
  if (!chosen.isEmpty()) INPUTFILE(chosen);
}

void WIMPORT::PB_START() {
  if (running_) return;
  running_ = true;
  const bool ran = run_.START(INPUTFILE(), ZAP());
  running_ = false;
  if (!ran) return;
  // The open windows show what the run wrote (the wine window its stock
  // total, the explorer its lists), as after any other window's write.
  if (MainWindowAccess* main = mainWindow())
    if (auto* host = dynamic_cast<rt::ChildWindowHost*>(main->widget()))
      for (const QString& table : run_.changedTables()) host->BROADCASTMESSAGE(this, table);
  ENDWINDOW();
}

void WIMPORT::PB_CANCEL() {
  // During the run the window ends after its summary.
  if (running_) run_.cancel();
  else ENDWINDOW();
}

void WIMPORT::PB_HILFE() { HILFE(QStringLiteral("IDH_IMPORT__35")); }

void WIMPORT::CLOSE() {
  run_.CLOSEDB();
  gen::WIMPORT::CLOSE();
}

void WIMPORT::showProgress() {
  const auto bounded = [](qint64 n) { return int(std::clamp<qint64>(n, 0, INT_MAX)); };
  const int end = bounded(run_.progressEnd());
  oDCPROGRESS->setRange(1, std::max(1, end));
  if (run_.readCount() <= 0) oDCPROGRESS->reset();
  else oDCPROGRESS->setValue(std::min(end, bounded(run_.readCount())));
  if (running_ && run_.readCount() > 0) letEventsThrough();
}

void WIMPORT::letEventsThrough() {
  const InputOnlyFor cancelOnly(oCCPB_CANCEL);
  QCoreApplication::processEvents();
}

ImportAnswer WIMPORT::ask(const ImportQuestion& q) {
  // Every question has a dialog of its own, which clears the answer slots.
  if (dialog_) dialog_->deleteLater();
  dialog_ = new WHOWTO(this);
  dialog_->FELD(q.question, q.label, q.value);
  if (q.mode == ImportQuestion::Mode::Correction) {
    dialog_->HIDEAUSWAHL();
  } else if (q.table) {
    if (q.byCountry)
      UPDATECOMBOBOXGEBIET(q.table(), q.order, dialog_->AUSWAHLCOMBOX(), q.display, q.valueField, q.countryId);
    else
      UPDATECOMBOBOX(q.table(), q.order, dialog_->AUSWAHLCOMBOX(), q.display, q.valueField);
    // A new dialog has nothing chosen.
    dialog_->AUSWAHLCOMBOX()->setCurrentIndex(-1);
  }
  dialog_->SHOW();
  ImportAnswer answer;
  answer.text = resultTxt_;
  answer.number = resultNum_;
  if (dialog_) answer.valueText = dialog_->VALUE();
  return answer;
}

WIMPORT& WIMPORT::UPDATECOMBOBOXGEBIET(std::unique_ptr<rt::DBSERVER> table, const QString&, QComboBox* combo,
                                        rt::Symbol display, rt::Symbol value, quint32 countryId) {
  if (!table || !combo || !table->USED()) return *this;
  table->SETORDER(QStringLiteral("L_ID"));
  table->ORDERSCOPE(rt::SCOPE_TOP, rt::Value(countryId));
  table->ORDERSCOPE(rt::SCOPE_BOTTOM, rt::Value(countryId));
  table->GOTOP();
  const QVariant remembered = combo->currentData();
  const QSignalBlocker block(combo);
  combo->clear();
  const auto list = table->GETLOOKUPTABLE(table->RECCOUNT(), display, value);
  for (const auto& [shown, stored] : list) combo->addItem(rt::RTrim(shown.toString()), itemDataOf(stored));
  if (auto* smart = qobject_cast<ZIMOSCOMBOBOX*>(combo); smart && smart->isSorted()) smart->sortItems();
  combo->setCurrentIndex(remembered.isValid() && !remembered.toString().isEmpty() ? combo->findData(remembered) : -1);
  table->CLOSE();
  return *this;
}
