#include "importexport/importrun.h"

#include "data/cellar/jahrgang.h"
#include "data/cellar/kauf.h"
#include "data/cellar/konsumat.h"
#include "data/cellar/lager.h"
#include "data/cellar/stockrules.h"
#include "data/cellar/trausatz.h"
#include "data/cellar/weinstam.h"
#include "data/reference/auszeich.h"
#include "data/reference/flaschen.h"
#include "data/reference/gebiet.h"
#include "data/reference/herstell.h"
#include "data/reference/land.h"
#include "data/reference/trauben.h"
#include "data/reference/verkaeuf.h"
#include "data/reference/weintyp.h"
#include "runtime/core/strings.h"
#include "runtime/core/win1252.h"
#include "runtime/data/dbserver.h"
#include "shell/services/globals.h"
#include "shell/services/journal.h"
#include "shell/services/shellboxes.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>

using rt::Symbol;
using rt::Value;

namespace {

const QChar LF(u'\n');

template <class T>
std::unique_ptr<TableClass> openTable(bool shared) {
  return std::make_unique<T>(QString(), Value(shared), Value(false));
}

template <class T>
std::function<std::unique_ptr<rt::DBSERVER>()> listTable() {
  return [] { return std::make_unique<T>(QString(), Value(true), Value(true)); };
}

struct TableEntry {
  std::unique_ptr<TableClass> (*open)(bool shared);
  const char* tag;
};

// The tables in the order they are opened, with the order each one keeps.
const std::array<TableEntry, ImportRun::kTableCount>& tableList() {
  static const std::array<TableEntry, ImportRun::kTableCount> list{{
      {&openTable<LAND>, "Bez"},
      {&openTable<GEBIET>, "BEZ"},
      {&openTable<WEINTYP>, "BEZ"},
      {&openTable<AUSZEICH>, "BEZ"},
      {&openTable<FLASCHEN>, "BEZ"},
      {&openTable<HERSTELL>, "NAME"},
      {&openTable<VERKAEUF>, "NAME"},
      {&openTable<WEINSTAM>, "NAME"},
      {&openTable<JAHRGANG>, "W_IDJAHR"},
      {&openTable<LAGER>, "W_IDJAHR"},
      {&openTable<KAUF>, "W_IDJAHR"},
      {&openTable<KONSUMAT>, "W_IDJAHR"},
      {&openTable<TRAUBEN>, "NAME"},
      {&openTable<TRAUSATZ>, "W_ID"},
  }};
  return list;
}

bool isCellarTable(ImportRun::Table t) {
  return t == ImportRun::WEINSTAM_ || t == ImportRun::JAHRGANG_ || t == ImportRun::LAGER_ ||
         t == ImportRun::KAUF_ || t == ImportRun::KONSUMAT_ || t == ImportRun::TRAUSATZ_;
}

QString tableName(const rt::DBSERVER& table) { return QFileInfo(table.FILESPEC()).completeBaseName().toUpper(); }

quint32 idOf(const Value& v) {
  const double n = v.toNumber();
  if (!std::isfinite(n) || n <= 0) return 0;
  return n >= 4294967295.0 ? std::numeric_limits<quint32>::max() : quint32(n);
}

// A number as the dialog shows it: whole numbers without decimals.
QString numberText(double v) {
  if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15) return QString::number(qint64(v));
  return QString::number(v, 'g', 15);
}

QString count10(quint32 n) { return QString::number(n).rightJustified(10); }

bool outOfYears(quint32 v) { return v != 0 && (v < 1900 || v > 2100); }
bool outOfAlcohol(double v) { return v != 0 && (v < 0 || v > 80); }

// The highest W_ID of a table, deleted records included (they keep their
// id until the next pack); 0 when it has none or cannot be read.
quint32 highestWineId(const QString& file) {
  if (!QFileInfo::exists(rt::dbf::resolveTablePath(file))) return 0;
  rt::DBSERVER table(file, Value(true), Value(true));
  if (!table.USED()) return 0;
  const int position = table.FIELDPOS(QStringLiteral("W_ID"));
  if (position == 0) return 0;
  const bool hidden = rt::SETDELETED(false);
  quint32 highest = 0;
  for (bool more = table.GOTOP(); more && !table.EoF(); more = table.SKIP(1))
    highest = std::max(highest, idOf(table.FIELDGET(position)));
  rt::SETDELETED(hidden);
  return highest;
}

}  // namespace

quint32 resultNumberOf(double number) {
  if (!std::isfinite(number) || number < 0 || number >= 4294967296.0) return std::numeric_limits<quint32>::max();
  return quint32(std::trunc(number));
}

// One reference lookup: what it reads and writes, where it searches, how it asks.
struct ImportRun::Member {
  ImportRun::Table table;
  const char* kind;
  const char* subject;
  const char* label;
  const char* nameField;
  const char* idField;
  const char* nameTag;
  bool emptyNeverInTable;
  bool byCountry;
  std::function<std::unique_ptr<rt::DBSERVER>()> list;
};

namespace {

const ImportRun::Member& member(int which);

}  // namespace

ImportRun::ImportRun(ImportAsker* asker, QObject* owner) : asker_(asker), owner_(owner) {}

ImportRun::~ImportRun() {
  closeInput();
  CLOSEDB();
}

// --- The whole run -----------------------------------------------------------------------

bool ImportRun::START(const QString& path, bool zap) {
  counts_ = Counts();
  notTaken_.clear();
  cutStock_.clear();
  changed_.clear();
  failure_.clear();
  cancelled_ = false;
  if (!OPENINPUTFILE(path)) return false;
  bool notEmptied = false;
  if (zap && FRAGEJNBOX(owner_, QStringLiteral("Löschen"),
                        QStringLiteral("Wollen Sie wirklich alle Daten in Ihrem Weinkeller Löschen ?"))) {
    // Emptied only when every table is ours alone: half an emptied cellar
    // (wines gone, their vintages kept) would be worse than none.
    notEmptied = !OPENDB(false) || !ZAPDB();
    CLOSEDB();
  }
  if (!notEmptied && OPENDB(true)) {
    prepareLines();
    linesInHold_ = kLinesPerHold;
    while (!cancelled_ && !GETNEXTINPUTRECORD()) {
      handleLine();
      // After a failed write (a full disk) the next lines would fail too,
      // or come in without the one that failed.
      if (!failure_.isEmpty()) break;
    }
    // The lines left unread are named, so that the user knows what is missing.
    linesInHold_ = 1;
    releaseWrites();
    if (!failure_.isEmpty() || cancelled_)
      while (!GETNEXTINPUTRECORD()) notTaken_.push_back(lineNumber_);
  }
  closeInput();
  ACHTUNGWIN(summaryText());
  return true;
}

namespace {

// A summary line of file line numbers: the count and the first ten.
QString numberedLines(const QString& label, const std::vector<int>& lines) {
  QStringList numbers;
  for (size_t i = 0; i < lines.size() && i < 10; ++i) numbers << QString::number(lines[i]);
  return label + count10(quint32(lines.size())) + QStringLiteral(" (Nr. ") + numbers.join(QStringLiteral(", ")) +
         u')';
}

}  // namespace

QString ImportRun::summaryText() const {
  // After a failed write the run was no success, whatever it took over.
  QStringList lines{QStringLiteral("Folgende Daten wurde aus Ihrer Input-Datei ") +
                        (failure_.isEmpty() ? QStringLiteral("erfolgreich ") : QString()) + QStringLiteral("nach ") +
                        PRODUKTNAME + QStringLiteral(" übernommen:"),
                    QStringLiteral("Weine : ") + count10(counts_.wines),
                    QStringLiteral("Jahrgänge :") + count10(counts_.vintages),
                    QStringLiteral("Traubensatz :") + count10(counts_.grapes),
                    QStringLiteral("Einkäufe :") + count10(counts_.purchases),
                    QStringLiteral("Lager :") + count10(counts_.stock)};
  if (!notTaken_.empty()) lines << numberedLines(QStringLiteral("Nicht übernommene Zeilen :"), notTaken_);
  if (!cutStock_.empty()) lines << numberedLines(QStringLiteral("Lagermenge auf 9999 gekürzt :"), cutStock_);
  lines << QStringLiteral("Ueberprüfen Sie Ihren Weinkeller nun und ergänzen Sie die Daten wo nötig.");
  return lines.join(LF);
}

void ImportRun::prepareLines() {
  const QString dir = rt::dataDefaults().dataDirectory;
  wineIdFloor_ = std::max(highestWineId(dir + QStringLiteral("DEGU.DBF")), highestWineId(dir + QStringLiteral("EAN.DBF")));
  wines_.clear();
  highestWine_.reset();
  for (auto& order : names_) order.reset();
  vintages_.clear();
  stockRows_.clear();
  fieldFits_.clear();
  TableClass* wein = table(WEINSTAM_);
  if (!wein) return;
  const int name = wein->FIELDPOS(QStringLiteral("NAME")), type = wein->FIELDPOS(QStringLiteral("WT_ID")),
            id = wein->FIELDPOS(QStringLiteral("W_ID"));
  for (bool more = wein->GOTOP(); more && !wein->EoF(); more = wein->SKIP(1))
    wines_.try_emplace({rt::Upper(rt::RTrim(wein->FIELDGET(name).toString())), idOf(wein->FIELDGET(type))},
                       idOf(wein->FIELDGET(id)));
}

void ImportRun::handleLine() {
  handleLineWrites();
  if (++linesHeld_ >= linesInHold_) releaseWrites();
}

void ImportRun::holdWrites(rt::DBSERVER& server) {
  rt::dbf::Table& t = server.table();
  if (std::find(heldWrites_.begin(), heldWrites_.end(), &t) != heldWrites_.end()) return;
  // Waiting for a lock only while holding none: two runs never wait for
  // each other.
  if (!heldWrites_.empty()) {
    if (t.beginWrites(false)) {
      heldWrites_.push_back(&t);
      return;
    }
    releaseWrites();
  }
  if (t.beginWrites()) heldWrites_.push_back(&t);
}

void ImportRun::releaseWrites() {
  for (rt::dbf::Table* t : heldWrites_) t->endWrites();
  heldWrites_.clear();
  linesHeld_ = 0;
}

void ImportRun::handleLineWrites() {
  if (record_.fault) {
    refuse(QStringLiteral("Spalte %1 (\"%2\") ist keine Zahl von 0 bis 4294967295")
               .arg(record_.fault->column)
               .arg(record_.fault->text));
    return;
  }
  GETLAND();
  GETGEBIET();
  GETTYP();
  GETAUSZEICHNUNG();
  GETTRAUBE();
  GETFLASCHE();
  GETHERSTELLER();
  GETVERKAEUFER();
  // A reference row the user asked for could not be recorded.
  if (!failure_.isEmpty()) {
    failLine();
    return;
  }
  GETWEIN();
  GETJAHR();
  GETLAGER();
  if (const QString misfit = lineMisfit(); !misfit.isEmpty()) {
    refuse(misfit);
    return;
  }
  const Counts before = counts_;
  lineRows_.clear();
  lineStock_ = ImportedStock();
  // A grape row that cannot be written ends its line as the others do.
  const bool written = PUTWEIN() && (PUTTRAUBE(), failure_.isEmpty()) && PUTJAHR() && PUTLAGER() && PUTKAUF();
  if (written) {
    if (lineStock_.wanted > clampStockCount(lineStock_.wanted)) cutStock_.push_back(lineNumber_);
    return;
  }
  if (failure_.isEmpty()) failure_ = QStringLiteral("Die Zeile konnte nicht geschrieben werden.");
  // A line is in whole or not at all: no wine without its vintage and purchase.
  takeBackLine();
  counts_ = before;
  failLine();
}

void ImportRun::refuse(const QString& reason) {
  notTaken_.push_back(lineNumber_);
  WRITEDEBUGLOG(QStringLiteral("Import: Zeile %1 nicht übernommen: %2").arg(lineNumber_).arg(reason));
}

void ImportRun::failLine() {
  releaseWrites();
  notTaken_.push_back(lineNumber_);
  WRITEDEBUGLOG(QStringLiteral("Import: Zeile %1 nicht übernommen: %2").arg(lineNumber_).arg(failure_));
  FEHLERWIN(QStringLiteral("Zeile %1 konnte nicht übernommen werden: %2").arg(lineNumber_).arg(failure_));
}

void ImportRun::takeBackLine() {
  auto note = [this](const rt::DBSERVER& t, qint64 recNo) {
    WRITEDEBUGLOG(QStringLiteral("Import: Zeile %1: %2 Satz %3 nicht zurückgenommen: %4")
                      .arg(lineNumber_)
                      .arg(tableName(t))
                      .arg(recNo)
                      .arg(t.statusText()));
  };
  if (lineStock_.recNo != 0) {
    TableClass& lager = *table(LAGER_);
    const bool ok = lager.GOTO(lineStock_.recNo) &&
                    (lineStock_.appended ? lager.rt::DBSERVER::DELETE()
                                         : !lager.ASSIGN(Symbol("MENGE"), Value(double(lineStock_.before))).isNil()) &&
                    lager.COMMIT();
    if (!ok) note(lager, lineStock_.recNo);
  }
  for (auto row = lineRows_.rbegin(); row != lineRows_.rend(); ++row) {
    TableClass& t = *table(row->first);
    if (!(t.GOTO(row->second) && t.rt::DBSERVER::DELETE() && t.COMMIT())) note(t, row->second);
  }
  // What the run knew of this line's vintage is read again when needed.
  vintages_.erase({record_.W_ID, record_.JAHR});
  stockRows_.erase({record_.W_ID, record_.JAHR});
  highestWine_.reset();
  if (record_.LWEINNEU) {
    const auto found = wines_.find({rt::Upper(record_.NAME), record_.WT_ID});
    if (found != wines_.end() && found->second == record_.W_ID) wines_.erase(found);
  }
  lineRows_.clear();
  lineStock_ = ImportedStock();
}

// --- Reading ------------------------------------------------------------------------------

bool ImportRun::OPENINPUTFILE(const QString& path) {
  if (path.isEmpty()) {
    ACHTUNGWIN(QStringLiteral("Sie müssen zuerst die Datei mit Ihren Daten spezifizieren"));
    return false;
  }
  if (input_.open(path)) {
    const std::optional<QString> header = input_.readLine();
    if (header && isImportHeader(*header)) {
      progressEnd_ = input_.size() - header->size();
      readCount_ = 0;
      lineNumber_ = 1;
      record_ = WEINIMPREC();
      if (progressChanged) progressChanged();
      return true;
    }
    input_.close();
  }
  ACHTUNGWIN(QStringLiteral("Das Datenfile entspricht nicht den geforderten Konditionen.\n"
                            "Schauen Sie im Excel-File Import.XLS unter Hinweise nach.\n"
                            "Es könnte auch sein, dass eine andere Anwendung die Datei noch geöffnet hat."));
  return false;
}

bool ImportRun::GETNEXTINPUTRECORD() {
  const std::optional<QString> line = input_.readLine();
  if (!line || line->isEmpty()) return true;
  ++lineNumber_;
  record_.MOVETOSTRUCT(*line);
  readCount_ += line->size();
  if (progressChanged) progressChanged();
  return false;
}

// --- Tables -----------------------------------------------------------------------------------

bool ImportRun::OPENDB(bool shared) {
  CLOSEDB();
  for (int i = 0; i < kTableCount; ++i) {
    const auto t = Table(i);
    std::unique_ptr<TableClass> opened = tableList()[i].open(shared);
    bool ok = opened->isOpen() && !opened->STATUS();
    if (ok) ok = opened->SETORDER(QString::fromLatin1(tableList()[i].tag));
    if (!ok) {
      const rt::HYPERLABEL status = opened->STATUS().value_or(
          rt::HYPERLABEL(Symbol("DBSERVER"), QStringLiteral("Fehler"), QStringLiteral("Die Tabelle ist nicht geöffnet.")));
      FEHLERWIN(QStringLiteral("Die Datenbanken müssen ausschliesslich für die Import-Funktion zur Verfügung stehen.\n"
                               "Dies ist nicht der Fall, beenden Sie zuerst alle Fenster und Programme die ebenfalls\n"
                               "auf die ") +
                PRODUKTNAME +
                QStringLiteral(" Datenbanken zugreifen und wiederholen Sie den Vorgang !\n\n") + status.CAPTION() +
                u':' + status.DESCRIPTION());
      opened.reset();
      CLOSEDB();
      return false;
    }
    tables_[t] = std::move(opened);
    open_.push_back(t);
  }
  return true;
}

void ImportRun::CLOSEDB() {
  releaseWrites();
  for (Table t : open_) {
    if (tables_[t]) tables_[t]->CLOSE();
    tables_[t].reset();
  }
  open_.clear();
}

bool ImportRun::ZAPDB() {
  for (Table t : open_) {
    if (!isCellarTable(t)) continue;
    if (!tables_[t]->ZAP()) {
      FEHLERWIN(QStringLiteral("Die Tabelle %1 konnte nicht geleert werden.\n%2")
                    .arg(tableName(*tables_[t]), tables_[t]->statusText()));
      return false;
    }
    noteChanged(*tables_[t]);
  }
  return true;
}

// --- Lookups ------------------------------------------------------------------------------------

namespace {

const ImportRun::Member& member(int which) {
  static const std::array<ImportRun::Member, 7> members{{
      {ImportRun::LAND_, "LND", "Das Land : ", "Herkunftsland", "BEZEICHNUN", "L_ID", "BEZ", false, false,
       listTable<LAND>()},
      {ImportRun::GEBIET_, "GEB", "Das Gebiet : ", "Herkunftsgebiet", "BEZEICHNUN", "G_ID", "BEZ", false, true,
       listTable<GEBIET>()},
      {ImportRun::WEINTYP_, "WTY", "Der Weintyp : ", "Weintyp", "BEZEICHNUN", "WT_ID", "BEZ", true, false,
       listTable<WEINTYP>()},
      {ImportRun::AUSZEICH_, "AUS", "Die Auszeichnung : ", "Auszeichnung", "BEZEICHNUN", "A_ID", "BEZ", false, false,
       listTable<AUSZEICH>()},
      {ImportRun::TRAUBEN_, "TRA", "Die Traubensorte : ", "Traubensorte", "NAME", "T_ID", "NAME", false, false,
       listTable<TRAUBEN>()},
      {ImportRun::FLASCHEN_, "FLA", "Der Flaschen-Typ : ", "Flaschen-Typ", "BEZEICHNUN", "FT_ID", "BEZ", true, false,
       listTable<FLASCHEN>()},
      {ImportRun::HERSTELL_, "HER", "Der Hersteller : ", "Hersteller", "NAME", "H_ID", "NAME", false, false,
       listTable<HERSTELL>()},
  }};
  static const ImportRun::Member seller{ImportRun::VERKAEUF_, "VER", "Der Verkäufer : ", "Verkäufer", "NAME", "V_ID",
                                        "NAME", false, false, listTable<VERKAEUF>()};
  return which < 7 ? members[size_t(which)] : seller;
}

}  // namespace

void ImportRun::GETLAND() { record_.L_ID = lookup(member(0), record_.LAND); }
void ImportRun::GETGEBIET() { record_.G_ID = lookup(member(1), record_.GEBIET); }
void ImportRun::GETTYP() { record_.WT_ID = lookup(member(2), record_.TYP); }
void ImportRun::GETAUSZEICHNUNG() { record_.A_ID = lookup(member(3), record_.AUSZEICHNUNG); }
void ImportRun::GETTRAUBE() {
  if (!record_.TRAUBE1.isEmpty()) record_.T_ID1 = lookup(member(4), record_.TRAUBE1);
  if (!record_.TRAUBE2.isEmpty()) record_.T_ID2 = lookup(member(4), record_.TRAUBE2);
}
void ImportRun::GETFLASCHE() { record_.FT_ID = lookup(member(5), record_.FLASCHE); }
void ImportRun::GETHERSTELLER() { record_.H_ID = lookup(member(6), record_.HERSTELLER); }
void ImportRun::GETVERKAEUFER() { record_.V_ID = lookup(member(7), record_.VERKAEUFER); }

quint32 ImportRun::lookup(const Member& m, const QString& value) {
  TableClass* t = table(m.table);
  // After a failed write the line ends: nothing more is asked for it.
  if (!t || !failure_.isEmpty()) return 0;
  if (!(m.emptyNeverInTable && value.isEmpty()))
    if (const auto id = knownName(m, value)) return *id;
  const Symbol nameField(m.nameField), idField(m.idField);
  // The row whose name, without its trailing blanks, is the text exactly.
  auto search = [&](const QString& text) -> std::optional<quint32> {
    t->SEEK(Value(text), Value(true));
    if (!t->EoF() && rt::RTrim(t->FIELDGET(nameField).toString()) == text) return idOf(t->FIELDGET(idField));
    return std::nullopt;
  };
  if (!(m.emptyNeverInTable && value.isEmpty())) {
    // A name another program recorded since the order was read.
    if (const auto id = search(value)) {
      names_[m.table].reset();
      return *id;
    }
  }
  for (const Answer& a : answers_)
    if (a.kind == QLatin1String(m.kind) && a.value == value) return a.id;
  if (!asker_) return 0;

  ImportQuestion q;
  q.mode = ImportQuestion::Mode::Lookup;
  q.question = QStringLiteral("Betrifft Wein : ") + record_.NAME + LF + QString::fromUtf8(m.subject) + value +
               QStringLiteral(" ist unbekannt, bitte helfen Sie ") + PRODUKTNAME +
               QStringLiteral(" was mit dem Wert geschehen soll");
  q.label = QString::fromUtf8(m.label);
  q.value = value;
  q.table = m.list;
  q.order = QString::fromLatin1(m.nameTag);
  q.display = nameField;
  q.valueField = idField;
  q.byCountry = m.byCountry;
  q.countryId = record_.L_ID;
  releaseWrites();
  const ImportAnswer answer = asker_->ask(q);
  if (answer.number != 0) {
    answers_.push_back({QString::fromLatin1(m.kind), answer.number, value});
    return answer.number;
  }
  if (answer.text.isEmpty()) return 0;
  // What the name field can hold is what would be stored and found again.
  const int width = int(t->FIELDINFO(rt::FIELDINFO_LENGTH, t->FIELDPOS(m.nameField)).toNumber());
  const QString text = width > 0 ? answer.text.left(width) : answer.text;
  if (const auto id = search(text)) return *id;
  return recordNew(m, text);
}

std::optional<quint32> ImportRun::knownName(const Member& m, const QString& text) {
  std::optional<NameOrder>& order = names_[m.table];
  if (!order) {
    // Read once instead of a seek per line: the rows in the name order,
    // each with its key as the tag holds it (cut and padded to the key's
    // length), so that a search below lands where the seek would.
    order.emplace();
    TableClass& t = *table(m.table);
    const auto info = t.table().orderInfo(t.table().orderPosition());
    if (!info || info->keyType != 'C') return std::nullopt;
    order->keyLength = info->keyLength;
    const Symbol nameField(m.nameField), idField(m.idField);
    for (bool more = t.GOTOP(); more && !t.EoF(); more = t.SKIP(1)) {
      QByteArray key = rt::toAnsi(t.ORDERKEYVAL().toString()).left(order->keyLength);
      key.append(order->keyLength - key.size(), ' ');
      order->rows.push_back({key, rt::RTrim(t.FIELDGET(nameField).toString()), idOf(t.FIELDGET(idField))});
    }
  }
  // Lines of one file name the same values over and over.
  if (order->last && order->last->first == text) return order->last->second;
  // The first row whose key is not below the text, as a soft seek finds it;
  // it is the one when its name is the text exactly.
  const QByteArray wanted = rt::toAnsi(text).left(order->keyLength);
  const auto at = std::lower_bound(order->rows.begin(), order->rows.end(), wanted,
                                   [](const NameRow& row, const QByteArray& key) { return row.key < key; });
  std::optional<quint32> id;
  if (at != order->rows.end() && at->name == text) id = at->id;
  order->last.emplace(text, id);
  return id;
}

quint32 ImportRun::recordNew(const Member& m, const QString& text) {
  TableClass& t = *table(m.table);
  const Symbol nameField(m.nameField), idField(m.idField);
  auto refused = [&](const QString& why) {
    releaseWrites();
    FEHLERWIN(QStringLiteral("Der Wert \"%1\" kann in der Tabelle %2 nicht neu erfasst werden.%3")
                  .arg(text, tableName(t), why.isEmpty() ? QString() : QStringLiteral("\n") + why));
    return 0u;
  };
  // Tested before the append, so that no blank row stays behind.
  if (!rt::isAnsiEncodable(text)) return refused(QStringLiteral("Der Text enthält Zeichen, die nicht gespeichert werden können."));
  const quint32 next = highestKey(t, QString::fromLatin1(m.idField), QString::fromLatin1(m.nameTag)) + 1;
  if (!fitsField(t, QString::fromLatin1(m.idField), Value(next)))
    return refused(QStringLiteral("Die nächste Nummer %1 passt nicht in das Feld %2.").arg(next).arg(m.idField));
  // A row that cannot be written all the same ends the line (and the run)
  // as any failed write.
  if (!CREATENEWRECORD(t, idField, QString::fromLatin1(m.idField))) {
    noteFailure(t);
    return 0;
  }
  if (t.ASSIGN(nameField, Value(text)).isNil() || !t.COMMIT()) {
    noteFailure(t);
    t.ROLLBACK();
    t.rt::DBSERVER::DELETE();
    return 0;
  }
  noteChanged(t);
  names_[m.table].reset();
  return idOf(t.FIELDGET(idField));
}

bool ImportRun::CREATENEWRECORD(rt::DBSERVER& table, Symbol idField, const QString& idTag) {
  auto* keyed = dynamic_cast<ZIMODBSERVER*>(&table);
  return keyed && keyed->CREATEKEYAPPEND(idField, idTag);
}

// --- Wine, vintage, stock ----------------------------------------------------------------------

quint32 ImportRun::findWineByWalk(const QString& name, quint32 typeId) {
  TableClass* wein = table(WEINSTAM_);
  if (!wein) return 0;
  const QString wanted = rt::Upper(name);
  for (bool more = wein->GOTOP(); more && !wein->EoF(); more = wein->SKIP(1))
    if (rt::Upper(rt::RTrim(wein->FIELDGET(Symbol("NAME")).toString())) == wanted &&
        idOf(wein->FIELDGET(Symbol("WT_ID"))) == typeId)
      return idOf(wein->FIELDGET(Symbol("W_ID")));
  return 0;
}

quint32 ImportRun::highestKey(TableClass& t, const QString& idTag, const QString& order) {
  // Deleted rows keep their id until the pack (a deleted wine's tastings
  // and barcodes are still its own), so they count.
  const bool hidden = rt::SETDELETED(false);
  t.SETORDER(idTag);
  t.GOBOTTOM();
  const quint32 highest = t.EoF() ? 0 : idOf(t.FIELDGET(Symbol(idTag)));
  t.SETORDER(order);
  rt::SETDELETED(hidden);
  return highest;
}

quint32 ImportRun::nextWineId() {
  if (!highestWine_) {
    TableClass* wein = table(WEINSTAM_);
    highestWine_ = wein ? highestKey(*wein, QStringLiteral("W_ID"), QStringLiteral("NAME")) : 0;
  }
  return std::max(*highestWine_, wineIdFloor_) + 1;
}

void ImportRun::GETWEIN() {
  record_.LWEINNEU = true;
  const auto found = wines_.find({rt::Upper(record_.NAME), record_.WT_ID});
  if (found != wines_.end()) {
    record_.W_ID = found->second;
    record_.LWEINNEU = false;
  } else {
    record_.W_ID = nextWineId();
  }
}

QString ImportRun::question(const QString& sentence) const {
  return QStringLiteral("Betrifft Wein : ") + record_.NAME + LF + sentence + PRODUKTNAME +
         QStringLiteral(" und korrigieren Sie den Wert im Eingabefeld");
}

void ImportRun::correct(quint32& value, const QString& label, const QString& sentence) {
  if (!outOfYears(value) || !asker_) return;
  ImportQuestion q;
  q.mode = ImportQuestion::Mode::Correction;
  q.question = question(sentence);
  q.label = label;
  q.value = QString::number(value);
  releaseWrites();
  const ImportAnswer answer = asker_->ask(q);
  if (answer.number == 0) return;
  value = outOfYears(answer.number) ? 0 : answer.number;
}

void ImportRun::correctAlcohol() {
  if (!outOfAlcohol(record_.ALK) || !asker_) return;
  ImportQuestion q;
  q.mode = ImportQuestion::Mode::Correction;
  q.question = question(QStringLiteral("Der Alkoholgehalt ist nicht zwischen 0 und 80, bitte helfen Sie "));
  q.label = QStringLiteral("Alkoholgehalt");
  q.value = numberText(record_.ALK);
  releaseWrites();
  const ImportAnswer answer = asker_->ask(q);
  if (answer.number == 0) return;
  // The answer as typed, with its fraction ("13,5" is 13.5, not 13).
  const double typed = importDecimalNumber(rt::AllTrim(answer.valueText));
  record_.ALK = !std::isfinite(typed) || outOfAlcohol(typed) ? 0.0 : typed;
}

void ImportRun::GETJAHR() {
  correct(record_.JAHR, QStringLiteral("Jahrgang"),
          QStringLiteral("Das Jahr ist nicht zwischen 1900 und 2100, bitte helfen Sie "));
  correct(record_.TREIF_VON, QStringLiteral("Trinkreif von"),
          QStringLiteral("Das Trinkreif-von Jahr ist nicht zwischen 1900 und 2100, bitte helfen Sie "));
  correct(record_.TREIF_BIS, QStringLiteral("Trinkreif bis"),
          QStringLiteral("Das Trinkreif-bis Jahr ist nicht zwischen 1900 und 2100, bitte helfen Sie "));
  correctAlcohol();

  record_.LJAHRNEU = true;
  TableClass* jahrgang = table(JAHRGANG_);
  // A wine or year too wide for the key cannot exist (the line is refused).
  if (record_.LWEINNEU || !jahrgang || record_.W_ID > 99999 || record_.JAHR > 9999) return;
  const std::pair vintage{record_.W_ID, record_.JAHR};
  if (vintages_.count(vintage) != 0) {
    record_.LJAHRNEU = false;
    return;
  }
  jahrgang->SEEK(Value(vintageKey(int(record_.W_ID), int(record_.JAHR))), Value(true));
  record_.LJAHRNEU = !(jahrgang->FOUND() && !jahrgang->EoF() &&
                       idOf(jahrgang->FIELDGET(Symbol("W_ID"))) == record_.W_ID &&
                       idOf(jahrgang->FIELDGET(Symbol("JAHR"))) == record_.JAHR);
  if (!record_.LJAHRNEU) vintages_.insert(vintage);
}

void ImportRun::GETLAGER() {
  record_.LLAGERNEU = true;
  TableClass* lager = table(LAGER_);
  if (record_.LJAHRNEU || !lager) return;
  // Each vintage's rows are walked once; the run keeps what it books.
  const auto [rows, fresh] = stockRows_.try_emplace({record_.W_ID, record_.JAHR});
  if (fresh) {
    lager->SEEK(Value(vintageKey(int(record_.W_ID), int(record_.JAHR))), Value(true));
    while (!lager->EoF() && idOf(lager->FIELDGET(Symbol("W_ID"))) == record_.W_ID &&
           idOf(lager->FIELDGET(Symbol("JAHR"))) == record_.JAHR) {
      rows->second[idOf(lager->FIELDGET(Symbol("FL_ID")))] = lager->RECNO();
      if (!lager->SKIP(1)) break;
    }
  }
  // When several rows have the bottle type, the last one met wins.
  if (const auto row = rows->second.find(record_.FT_ID); row != rows->second.end()) {
    record_.LLAGERNEU = false;
    record_.DWLAGERRECNO = quint32(row->second);
  }
}

QString ImportRun::lineMisfit() {
  const WEINIMPREC& r = record_;
  struct Check {
    Table table;
    const char* field;
    double value;
    bool applies;
  };
  const bool wine = r.LWEINNEU, vintage = r.LJAHRNEU;
  const Check checks[] = {
      {WEINSTAM_, "W_ID", double(r.W_ID), true},
      {WEINSTAM_, "WT_ID", double(r.WT_ID), wine},
      {WEINSTAM_, "H_ID", double(r.H_ID), wine},
      {WEINSTAM_, "L_ID", double(r.L_ID), wine},
      {WEINSTAM_, "G_ID", double(r.G_ID), wine},
      {WEINSTAM_, "A_ID", double(r.A_ID), wine},
      {TRAUSATZ_, "T_ID", double(r.T_ID1), wine && r.T_ID1 != 0},
      {TRAUSATZ_, "ANTEIL", double(r.ANTEIL1), wine && r.T_ID1 != 0},
      {TRAUSATZ_, "T_ID", double(r.T_ID2), wine && r.T_ID2 != 0},
      {TRAUSATZ_, "ANTEIL", double(r.ANTEIL2), wine && r.T_ID2 != 0},
      {JAHRGANG_, "JAHR", double(r.JAHR), true},
      {JAHRGANG_, "TREIF_VON", double(r.TREIF_VON), vintage},
      {JAHRGANG_, "TREIF_BIS", double(r.TREIF_BIS), vintage},
      {JAHRGANG_, "ALKOHOL", r.ALK, vintage},
      {LAGER_, "FL_ID", double(r.FT_ID), true},
      {LAGER_, "AKTPREIS", r.APREIS, r.LLAGERNEU},
      {KAUF_, "MENGE", double(r.MENGE), true},
      {KAUF_, "V_ID", double(r.V_ID), true},
      {KAUF_, "PREIS", r.KPREIS, true},
  };
  // (The fields' descriptions are read at the run's first line.)
  if (fieldFits_.empty())
    for (const Check& c : checks)
      fieldFits_.push_back(table(c.table) ? FieldFit(*table(c.table), QString::fromLatin1(c.field)) : FieldFit());
  for (size_t i = 0; i < std::size(checks); ++i) {
    const Check& c = checks[i];
    if (!c.applies || !table(c.table)) continue;
    if (!fieldFits_[i].fits(Value(c.value)))
      return QStringLiteral("der Wert %1 passt nicht in das Feld %2 der Tabelle %3")
          .arg(numberText(c.value), QString::fromLatin1(c.field), tableName(*table(c.table)));
  }
  return {};
}

bool ImportRun::appendRow(Table t, const std::vector<std::pair<QString, double>>& numbers,
                          const std::vector<std::pair<QString, Value>>& others) {
  TableClass& server = *table(t);
  holdWrites(server);
  if (!server.APPEND()) {
    WRITEDEBUGLOG(QStringLiteral("Import: Zeile %1: %2 nicht angefügt: %3")
                      .arg(lineNumber_)
                      .arg(tableName(server), server.statusText()));
    noteFailure(server);
    return false;
  }
  bool ok = true;
  for (const auto& [field, value] : numbers)
    if (ok) ok = !server.ASSIGN(Symbol(field), Value(value)).isNil();
  for (const auto& [field, value] : others)
    if (ok) ok = !server.ASSIGN(Symbol(field), value).isNil() || value.isNil();
  if (ok) ok = server.COMMIT();
  if (!ok) {
    // No half-written row stays behind (an id 0 would be taken for a wine).
    WRITEDEBUGLOG(QStringLiteral("Import: Zeile %1: %2 nicht geschrieben: %3")
                      .arg(lineNumber_)
                      .arg(tableName(server), server.statusText()));
    noteFailure(server);
    server.ROLLBACK();
    server.rt::DBSERVER::DELETE();
    server.COMMIT();
  } else {
    lineRows_.emplace_back(t, server.RECNO());
  }
  noteChanged(server);
  return ok;
}

void ImportRun::noteChanged(const rt::DBSERVER& table) { noteChanged(tableName(table)); }

void ImportRun::noteFailure(const rt::DBSERVER& table) {
  failure_ = table.statusText();
  if (failure_.isEmpty())
    failure_ = QStringLiteral("Die Tabelle %1 konnte nicht geschrieben werden.").arg(tableName(table));
}

void ImportRun::noteChanged(const QString& name) {
  if (!changed_.contains(name)) changed_ << name;
}

bool ImportRun::PUTWEIN() {
  if (!record_.LWEINNEU) return true;
  const WEINIMPREC& r = record_;
  // In this order: the wine's own rules derive its sort texts from the
  // fields already written.
  if (!appendRow(WEINSTAM_, {{QStringLiteral("W_ID"), r.W_ID}},
                 {{QStringLiteral("NAME"), Value(r.NAME)},
                  {QStringLiteral("WT_ID"), Value(r.WT_ID)},
                  {QStringLiteral("H_ID"), Value(r.H_ID)},
                  {QStringLiteral("L_ID"), Value(r.L_ID)},
                  {QStringLiteral("G_ID"), Value(r.G_ID)},
                  {QStringLiteral("LAGE"), Value(r.LAGE)},
                  {QStringLiteral("A_ID"), Value(r.A_ID)}}))
    return false;
  ++counts_.wines;
  wines_.try_emplace({rt::Upper(r.NAME), r.WT_ID}, r.W_ID);
  if (highestWine_) highestWine_ = std::max(*highestWine_, r.W_ID);
  return true;
}

bool ImportRun::PUTTRAUBE() {
  if (!record_.LWEINNEU) return false;
  bool last = false;
  const std::pair<quint32, quint32> grapes[] = {{record_.T_ID1, record_.ANTEIL1}, {record_.T_ID2, record_.ANTEIL2}};
  for (const auto& [grape, share] : grapes) {
    if (grape == 0) continue;
    last = appendRow(TRAUSATZ_, {{QStringLiteral("W_ID"), record_.W_ID},
                                 {QStringLiteral("T_ID"), grape},
                                 {QStringLiteral("ANTEIL"), share}});
    if (last) ++counts_.grapes;
  }
  return last;
}

bool ImportRun::PUTJAHR() {
  if (!record_.LJAHRNEU) return true;
  const WEINIMPREC& r = record_;
  if (!appendRow(JAHRGANG_,
                 {{QStringLiteral("W_ID"), r.W_ID},
                  {QStringLiteral("JAHR"), r.JAHR},
                  {QStringLiteral("TREIF_VON"), r.TREIF_VON},
                  {QStringLiteral("TREIF_BIS"), r.TREIF_BIS},
                  {QStringLiteral("ALKOHOL"), r.ALK}},
                 {{QStringLiteral("STERNE"), Value(r.BEWERTUNG)}, {QStringLiteral("LAGERPLATZ"), Value(r.LAGERORT)}}))
    return false;
  ++counts_.vintages;
  vintages_.insert({r.W_ID, r.JAHR});
  return true;
}

bool ImportRun::PUTLAGER() {
  TableClass& lager = *table(LAGER_);
  holdWrites(lager);
  const bool ok = importStock(lager, record_.LLAGERNEU ? 0 : qint64(record_.DWLAGERRECNO), int(record_.W_ID),
                              int(record_.JAHR), int(record_.FT_ID), qint64(record_.MENGE), record_.APREIS, &lineStock_);
  if (lineStock_.appended) {
    ++counts_.stock;
    if (const auto rows = stockRows_.find({record_.W_ID, record_.JAHR}); rows != stockRows_.end())
      rows->second[record_.FT_ID] = lineStock_.recNo;
  }
  if (lineStock_.recNo != 0) noteChanged(QStringLiteral("LAGER"));
  if (!ok) {
    failure_ = lastStockRuleError();
    WRITEDEBUGLOG(QStringLiteral("Import: Zeile %1: Lager nicht gebucht: %2").arg(lineNumber_).arg(failure_));
  }
  return ok;
}

bool ImportRun::PUTKAUF() {
  const WEINIMPREC& r = record_;
  if (!appendRow(KAUF_,
                 {{QStringLiteral("W_ID"), r.W_ID},
                  {QStringLiteral("JAHR"), r.JAHR},
                  {QStringLiteral("FT_ID"), r.FT_ID},
                  {QStringLiteral("MENGE"), r.MENGE},
                  {QStringLiteral("V_ID"), r.V_ID}},
                 {{QStringLiteral("GEKAUFT"), Value(r.KAUFDAT)}, {QStringLiteral("PREIS"), Value(r.KPREIS)}}))
    return false;
  ++counts_.purchases;
  return true;
}
