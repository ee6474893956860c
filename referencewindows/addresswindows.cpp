#include "referencewindows/addresswindows.h"

#include "data/reference/herstell.h"
#include "data/reference/land.h"
#include "data/reference/verkaeuf.h"
#include "framework/dlgbmp.h"
#include "framework/regioncombobox.h"
#include "framework/smartcontrols.h"
#include "platform/outside/desktop.h"
#include "runtime/core/strings.h"
#include "runtime/gui/capabilities.h"
#include "runtime/gui/printingdevice.h"
#include "shell/services/helpers.h"
#include "shell/services/journal.h"
#include "shell/services/mainwindow.h"
#include "shell/services/shellboxes.h"
#include "shell/services/wweinaccess.h"

#include <QPrinter>
#include <QRegularExpression>

using rt::Symbol;
using rt::Value;

QString browserAddress(const QString& text) { return homepageUrl(text); }

FieldValues copiedValues(const rt::DBSERVER& source, const std::vector<FieldCopy>& fields) {
  FieldValues out;
  for (const FieldCopy& f : fields) {
    Value v = source.FIELDGET(Symbol(f.from));
    const QString prefix = QString::fromUtf8(f.prefix);
    if (f.trimmed) v = Value(rt::RTrim(v.asString()));
    if (!prefix.isEmpty()) v = Value(prefix + v.asString());
    out.emplace_back(QString::fromLatin1(f.to), v);
  }
  return out;
}

qint64 appendCopy(ZIMODBSERVER& target, const QString& keyField, const QString& keyTag, const FieldValues& values) {
  if (!target.USED()) return 0;
  for (const auto& [name, value] : values)
    if (!fitsField(target, name, value)) return 0;
  if (!target.CREATEKEYAPPEND(Symbol(keyField), keyTag)) return 0;
  const qint64 recno = target.RECNO();
  if (putFields(target, values) && target.COMMIT()) return recno;
  // The blank row the append wrote goes again; its key stays used.
  target.ROLLBACK();
  if (target.RECNO() == recno) target.DELETE();
  return 0;
}

namespace {

void broadcastFrom(QObject* sender, const QString& symbol) {
  MainWindowAccess* main = mainWindow();
  if (auto* host = main ? dynamic_cast<rt::ChildWindowHost*>(main->widget()) : nullptr)
    host->BROADCASTMESSAGE(sender, symbol);
}

QString editText(const ZIMODATAWINDOW& window, const char* name) {
  const QWidget* c = window.control(QString::fromLatin1(name));
  const auto* e = qobject_cast<const QLineEdit*>(c);
  return e ? e->text().trimmed() : QString();
}

QString storedText(const rt::DBSERVER* table, const char* field) {
  return table && !table->EoF() ? rt::RTrim(table->FIELDGET(Symbol(field)).asString()) : QString();
}

int storedId(const rt::DBSERVER* table, const char* field) {
  return table && !table->EoF() ? intOf(table->FIELDGET(Symbol(field))) : 0;
}

// The seller's fields as a producer, and the producer's as a seller.
const std::vector<FieldCopy> kSellerToProducer = {
    {"NAME", "NAME", "", true}, {"HOMEPAGE", "HOMEPAGE"}, {"STRASSE", "STRASSE"}, {"PLZ", "PLZ"},
    {"L_ID", "L_ID"},           {"ORT", "ORT"},           {"EMAIL", "EMAIL"},     {"ZUSATZ", "BEMERKUNG", "Direktvertreiber "}};
const std::vector<FieldCopy> kProducerToSeller = {
    {"NAME", "NAME", "", true}, {"HOMEPAGE", "HOMEPAGE"}, {"BEMERKUNG", "ZUSATZ"}, {"STRASSE", "STRASSE"},
    {"PLZ", "PLZ"},             {"L_ID", "L_ID"},         {"ORT", "ORT"},         {"EMAIL", "EMAIL"}};

// Copies the window's record, stored first, into a new record of the other
// table after the question; the new record's number, 0 when declined or
// refused (then the error box).
template <class Target>
qint64 copyInto(ZIMODATAWINDOW& window, const QString& caption, const QString& what, const QString& as,
                const char* keyField, const QString& symbol, const std::vector<FieldCopy>& fields) {
  if (!window.COMMIT()) return 0;
  rt::DBSERVER* source = window.SERVER();
  if (!source || source->EoF()) return 0;
  const QString question = QStringLiteral("Möchten Sie den ") + what + QChar(u' ') + storedText(source, "NAME") +
                           QStringLiteral(" auch als ") + as + QChar(10) +
                           QStringLiteral("von Weinen registrieren ? (kopieren)");
  if (!FRAGEJNBOX(&window, caption, question)) return 0;
  Target target;
  const qint64 recno = appendCopy(target, QString::fromLatin1(keyField), QString::fromLatin1(keyField),
                                  copiedValues(*source, fields));
  if (recno == 0) {
    target.CLOSE();
    FEHLERWIN(appendFailedText());
    return 0;
  }
  broadcastFrom(&window, symbol);
  target.CLOSE();
  return recno;
}

ReferenceList sellerList() {
  enum { Sellers, Countries };
  ReferenceList list;
  list.jobName = QStringLiteral("Verkäufer");
  list.title = QStringLiteral("Verkäufer / Lieferanten");
  list.filterCaption = QStringLiteral("Nur Verkäufer deren Namen beginnen mit:");
  list.exportFile = QStringLiteral("STAMM_V.XLS");
  list.tables = {{readOnlyTable<VERKAEUF>(), QStringLiteral("NAME")}, {readOnlyTable<::LAND>(), QStringLiteral("L_ID")}};
  list.relations = {{Sellers, Countries, Symbol("L_ID")}};
  const auto seller = [](const char* field, int line, int x, int width, const char* caption) {
    return ListColumn{Sellers, Symbol(field), line, x, width, QString::fromUtf8(caption)};
  };
  const std::vector<ListColumn> columns = {seller("NAME", 0, 2, 30, "Name"),
                                           seller("ANSPRECH", 0, 33, 25, "Kontaktperson"),
                                           seller("KUNDENNR", 0, 58, 20, "Kunden-Nr."),
                                           seller("STRASSE", 1, 2, 30, "Strasse"),
                                           seller("BEMERKUNG", 1, 47, 30, "Notizen"),
                                           seller("PLZ", 2, 2, 6, "Plz"),
                                           seller("ORT", 2, 10, 30, "Ortschaft"),
                                           ListColumn{Countries, Symbol("BEZEICHNUN"), 3, 2, 30, QStringLiteral("Land")},
                                           seller("TEL", 4, 2, 20, "Telefon-Nr."),
                                           seller("FAX", 4, 23, 20, "Fax-Nr."),
                                           seller("HOMEPAGE", 5, 2, 45, "Homepage"),
                                           seller("EMAIL", 5, 50, 50, "EMail")};
  // Name or town, each in the chosen direction.
  list.sortChoices = {{QStringLiteral("Verkäufer-Name"), columns, {1}, {}}, {QStringLiteral("Ort"), columns, {7}, {}}};
  list.preselectedSort = 1;
  return list;
}

ReferenceList producerList() {
  ReferenceList list = simpleReferenceList(QStringLiteral("Hersteller"), QStringLiteral("Hersteller / Produzenten"),
                                           QStringLiteral("Nur Hersteller deren Namen beginnen mit:"),
                                           QStringLiteral("STAMM_H.XLS"), readOnlyTable<HERSTELL>(), QStringLiteral("NAME"),
                                           {{0, Symbol("NAME"), 0, 2, 30, QStringLiteral("Bezeichnung")},
                                            {0, Symbol("ZUSATZ"), 0, 30, 30, QStringLiteral("Bemerkungen")},
                                            {0, Symbol("HOMEPAGE"), 0, 60, 30, QStringLiteral("Homepage")}});
  return list;
}

AddressTwin sellerTwin() {
  AddressTwin t;
  t.frame.classSymbol = QStringLiteral("WVERKAEUFER");
  t.frame.keyField = t.frame.keyTag = QStringLiteral("V_ID");
  t.frame.nameField = t.frame.nameTag = QStringLiteral("NAME");
  t.frame.orders = keyAndNameOrders(QStringLiteral("V_ID"), QStringLiteral("Name"), QStringLiteral("NAME"));
  t.frame.list = sellerList();
  t.takeOverButton = QStringLiteral("PB_TOKAUF");
  return t;
}

AddressTwin producerTwin() {
  AddressTwin t;
  t.frame.classSymbol = QStringLiteral("WHERSTELLER");
  t.frame.keyField = t.frame.keyTag = QStringLiteral("H_ID");
  t.frame.nameField = t.frame.nameTag = QStringLiteral("NAME");
  t.frame.orders = keyAndNameOrders(QStringLiteral("H_ID"), QStringLiteral("Name"), QStringLiteral("NAME"));
  t.frame.list = producerList();
  t.takeOverButton = QStringLiteral("PB_TOKELLER");
  t.answeredBroadcasts = {QStringLiteral("GEBIET")};
  return t;
}

}  // namespace

// --- Shared ----------------------------------------------------------------------------

void address::setInternetVisibility(ZIMODATAWINDOW& window) {
  QWidget* web = window.control(QStringLiteral("PB_WWWBROWSER"));
  QWidget* mail = window.control(QStringLiteral("PB_EMAIL"));
  if (!web || !mail) return;
  mail->setVisible(!editText(window, "EMAIL").isEmpty());
  web->setVisible(!editText(window, "HOMEPAGE").isEmpty());
}

void address::startBrowser(const ZIMODATAWINDOW& window) {
  const QString text = editText(window, "HOMEPAGE");
  MainWindowAccess* main = mainWindow();
  const QString browser = main ? main->WWWBROWSER() : QString();
  // Without a browser found at start-up nothing is started, and the address
  // is not handed to the desktop either.
  if (text.isEmpty() || browser.trimmed().isEmpty()) return;
  const QString address = browserAddress(text);
  if (address.isEmpty()) {
    FEHLERWIN("Die Adresse " + text.trimmed() +
              QString::fromUtf8(" ist keine Internet-Adresse (http oder https) und wird nicht geöffnet !"));
    return;
  }
  platform::desktop().startDetached(browser.trimmed(), {address});
}

void address::sendMail(const ZIMODATAWINDOW& window) {
  const QString text = editText(window, "EMAIL");
  if (text.isEmpty()) return;
  if (!STARTEMAIL(text)) FEHLERWIN(QStringLiteral("EMail kann nicht gesendet werden !"));
}

WWEINACCESS* address::wineWindow() {
  MainWindowAccess* main = mainWindow();
  auto* host = main ? dynamic_cast<rt::ChildWindowHost*>(main->widget()) : nullptr;
  return host ? dynamic_cast<WWEINACCESS*>(host->IFCHILDWINDOW(QStringLiteral("_WWEIN"))) : nullptr;
}

bool address::wineWindowOpen() {
  MainWindowAccess* main = mainWindow();
  auto* host = main ? dynamic_cast<rt::ChildWindowHost*>(main->widget()) : nullptr;
  return host && host->IFCHILDWINDOW(QStringLiteral("_WWEIN"));
}

void address::fillCountries(ZIMODATAWINDOW& window) {
  window.UPDATECOMBOBOX(std::make_unique<::LAND>(QString(), Value(true), Value(true)), QStringLiteral("BEZ"),
                        qobject_cast<QComboBox*>(window.control(QStringLiteral("L_ID"))), Symbol("BEZEICHNUN"),
                        Symbol("L_ID"));
}

// --- Sellers ---------------------------------------------------------------------------

WVERKAEUFER::WVERKAEUFER(QWidget* owner, rt::DBSERVER* table) : ADDRESSWINDOW(sellerTwin(), owner, table) {
  addCommands<WVERKAEUFER>(this, {{"PB_HERSTELLER", &WVERKAEUFER::PB_HERSTELLER}, {"PB_TOKAUF", &WVERKAEUFER::PB_TOKAUF}});
  OpenSteps steps;
  steps.beforeFirstRecord = [this] { address::fillCountries(*this); };
  steps.beforeIndex = [this] { decideTakeOver(); };
  OPENREFERENCE(steps);
  SETINTERNETVISIBILITY();
}

void WVERKAEUFER::PB_HERSTELLER() {
  if (copyInto<HERSTELL>(*this, QStringLiteral("Verkäufer zu Hersteller kopieren"), QStringLiteral("Verkäufer"),
                         QStringLiteral("Hersteller"), "H_ID", QStringLiteral("HERSTELL"), kSellerToProducer) != 0)
    ACHTUNGWIN(QStringLiteral("Hersteller : ") + storedText(SERVER(), "NAME") + QStringLiteral(" eröffnet!"));
}

void WVERKAEUFER::PB_TOKAUF() {
  // The id is read while the window is sure to exist.
  if (!takeOver() || !COMMIT()) return;
  const int seller = storedId(SERVER(), "V_ID");
  if (WWEINACCESS* wine = afterPendingMessages()) wine->SETVERKAEUFER(seller);
}

// --- Producers -------------------------------------------------------------------------

WHERSTELLER::WHERSTELLER(QWidget* owner, rt::DBSERVER* table) : ADDRESSWINDOW(producerTwin(), owner, table) {
  addCommands<WHERSTELLER>(this, {{"PB_VERK", &WHERSTELLER::PB_VERK},
                                  {"PB_TOKELLER", &WHERSTELLER::PB_TOKELLER},
                                  {"PB_OPENFILE", &WHERSTELLER::PB_OPENFILE},
                                  {"PB_SHOWPIC", &WHERSTELLER::PB_SHOWPIC}});
  oDCBILDVORSCHAU->setMAXDIM(oDCBILDVORSCHAU->SIZE());
  OpenSteps steps;
  steps.beforeIndex = [this] {
    address::fillCountries(*this);
    oDCG_ID->LOADALLGEBIET();
    decideTakeOver();
  };
  OPENREFERENCE(steps);
  SETINTERNETVISIBILITY();
  BILDPUT(storedText(SERVER(), "GRAFIKFILE"));
}

WHERSTELLER::~WHERSTELLER() = default;

bool WHERSTELLER::APPEND() {
  const bool appended = ADDRESSWINDOW::APPEND();
  if (!appended) WRITEDEBUGLOG(QStringLiteral("Hersteller:Append: anlegen nicht möglich"));
  return appended;
}

Value WHERSTELLER::NOTIFY(int code, const Value& description) {
  // All regions again before the record is shown, so its stored region is
  // in the list whatever country was chosen before.
  if (code > 2 && code <= 10 && oDCG_ID) oDCG_ID->SHOWALLGEBIET();
  const Value result = ADDRESSWINDOW::NOTIFY(code, description);
  if (code > 2 && code <= 10 && oDCBILDVORSCHAU) BILDPUT(storedText(SERVER(), "GRAFIKFILE"));
  return result;
}

void WHERSTELLER::LISTBOXSELECT(QWidget* control) {
  ADDRESSWINDOW::LISTBOXSELECT(control);
  if (control == oDCL_ID) {
    if (oDCL_ID->CURRENTITEMNO() > 0) oDCG_ID->LOADLAND(intOf(oDCL_ID->VALUE()));
  } else if (control == oDCG_ID) {
    if (oDCG_ID->CURRENTITEMNO() == 0) oDCL_ID->CLEAR();
    else L_ID(Value(oDCG_ID->AKTUELLESLAND()));
  }
}

void WHERSTELLER::RECEIVETABLE(const QString& symbol) {
  if (symbol == u"GEBIET") oDCG_ID->LOADALLGEBIET();
}

void WHERSTELLER::EDITFOCUSCHANGE(QWidget* control, bool gained) {
  ADDRESSWINDOW::EDITFOCUSCHANGE(control, gained);
  if (control == oDCGRAFIKFILE && !gained) BILDPUT(oDCGRAFIKFILE->text());
}

void WHERSTELLER::BILDPUT(const QString& fileName) {
  MainWindowAccess* main = mainWindow();
  const QString name = fileName.trimmed();
  const QString file = main && main->GRAFIKVORSCHAU() && !name.isEmpty() ? pictureFileIn(main->GRAFIKPFAD(), name) : QString();
  if (file.isEmpty()) {
    oDCBILDVORSCHAU->hide();
    return;
  }
  oDCBILDVORSCHAU->show();
  oDCBILDVORSCHAU->BILDPUT(file);
}

void WHERSTELLER::PB_OPENFILE() {
  MainWindowAccess* main = mainWindow();
  if (!main) return;
  const QString name = choosePictureFile(main->widget(), main->GRAFIKPFAD(), QStringLiteral("Bilddatei auswählen"),
                                         pictureFilters(), 40);
  if (name.isEmpty()) return;
  GRAFIKFILE(Value(name));
  BILDPUT(name);
}

void WHERSTELLER::PB_SHOWPIC() {
  MainWindowAccess* main = mainWindow();
  const QString name = oDCGRAFIKFILE->text().trimmed();
  if (GRAFIKFILE().isNil() || name.isEmpty()) {
    ACHTUNGWIN(QStringLiteral("Für diesen Produzenten ist kein Grafikfile definiert !"));
    return;
  }
  const QString dir = main ? main->GRAFIKPFAD() : QString();
  const QString file = pictureFileIn(dir, name);
  if (file.isEmpty()) {
    ACHTUNGWIN(QStringLiteral("Das File : ") + dir + name + QStringLiteral(" existiert nicht !"));
    return;
  }
  if (!printer_) printer_ = std::make_unique<QPrinter>();
  if (main && main->PRINTINGDEVICE()) main->PRINTINGDEVICE()->setUp(*printer_);
  new DLGBMP(this, file, printer_.get(), std::nullopt, QStringLiteral("Bild von : ") + storedText(SERVER(), "NAME"));
}

void WHERSTELLER::ZIMOIMAGEWINDOWCONTROLCLICKED(int) { PB_SHOWPIC(); }

void WHERSTELLER::PB_VERK() {
  const qint64 recno = copyInto<VERKAEUF>(*this, QStringLiteral("Hersteller zu Verkäufer kopieren"),
                                         QStringLiteral("Hersteller"), QStringLiteral("Verkäufer"), "V_ID",
                                         QStringLiteral("VERKAEUF"), kProducerToSeller);
  if (recno == 0) return;
  ACHTUNGWIN(QStringLiteral("Ergänzen Sie bitte die restlichen Daten von ") + storedText(SERVER(), "NAME"));
  MainWindowAccess* main = mainWindow();
  auto* host = main ? dynamic_cast<rt::ChildWindowHost*>(main->widget()) : nullptr;
  if (!host || !main->callMethod(QStringLiteral("WVERKAEUFER"))) return;
  if (auto* sellers = qobject_cast<ZIMODATAWINDOW*>(host->IFCHILDWINDOW(QStringLiteral("_WVERKAEUFER"))))
    sellers->GOTO(recno);
}

void WHERSTELLER::PB_TOKELLER() {
  if (!takeOver() || !COMMIT()) return;
  // The ids are read while the window is sure to exist.
  const int producer = storedId(SERVER(), "H_ID"), country = storedId(SERVER(), "L_ID"),
            region = storedId(SERVER(), "G_ID");
  WWEINACCESS* wine = afterPendingMessages();
  if (!wine) return;
  wine->SETHERSTELLER(producer);
  if (country != 0) {
    wine->SETLAND(country);
    wine->LAND_CHANGED();
    wine->SETGEBIET(region);
  }
}
