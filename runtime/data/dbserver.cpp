/*
 * Puts a named-field, message-recording cursor over one dbf::Table and keeps attached clients and
 * related child servers in step with it. A record move checks that the table is open, asks the
 * clients and the child servers for consent, moves the table, lets each child follow, and then
 * tells the clients. Outcomes go into one shared status, cleared on success and filled on failure,
 * so callers test the return value and read the reason afterwards. Links between servers, and
 * between a server and its clients, are raw pointers held on both sides, so whichever side goes
 * first has to remove itself from the other.
 */
#include "runtime/data/dbserver.h"

#include "runtime/core/strings.h"
#include "runtime/core/win1252.h"
#include "runtime/dbf/expr.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstring>

namespace rt {

// The function-local static is built on first use, so the defaults can be read or set before any
// table exists, and the reference stays good for the life of the process.
DataDefaults& dataDefaults() {
  static DataDefaults defaults;
  return defaults;
}

bool SETDELETED(bool hide) {
  return std::exchange(dbf::engineSettings().hideDeleted, hide);
}

bool SETSOFTSEEK(bool soft) {
  return std::exchange(dbf::engineSettings().softSeek, soft);
}

DataClient::~DataClient() {
  // Copy: UNREGISTERCLIENT edits servers_.
  const std::vector<DBSERVER*> servers = servers_;
  for (DBSERVER* s : servers) s->UNREGISTERCLIENT(this);
}

// ---------------------------------------------------------------------------
// Relation keys: a field of the parent or an expression over its fields.

namespace {

// Resolves names for the expression compiler against the table's own field names. Aliases set
// through FIELDINFO are not seen here, so a key expression has to use the names stored in the DBF.
class ServerFields : public dbf::ExprFields {
 public:
  explicit ServerFields(const dbf::Table& t) : t_(t) {}
  int fieldIndex(const QString& name) const override { return t_.fieldIndex(name); }

 private:
  const dbf::Table& t_;
};

// Types other than text, number, date and logic become an empty ExprValue.
dbf::ExprValue toExpr(const Value& v) {
  switch (v.type()) {
    case Value::Type::String: return dbf::ExprValue::str(v.toString());
    case Value::Type::Number: return dbf::ExprValue::num(v.toNumber(), v.decimals());
    case Value::Type::Date: return dbf::ExprValue::date(v.toDate());
    case Value::Type::Logic: return dbf::ExprValue::logic(v.toLogic());
    default: return {};
  }
}

// The way back from toExpr. A decimals count of zero or more is carried into the number, while a
// negative one means none is fixed and the plain number is used.
Value fromExpr(const dbf::ExprValue& v) {
  switch (v.kind) {
    case dbf::ExprValue::Kind::String: return Value(v.s);
    case dbf::ExprValue::Kind::Number: return v.decimals >= 0 ? Value::number(v.n, v.decimals) : Value(v.n);
    case dbf::ExprValue::Kind::Date: return Value(v.d);
    case dbf::ExprValue::Kind::Logic: return Value(v.b);
    default: return {};
  }
}

// Reads through to the live table at evaluation time, so the same compiled expression gives the
// key of whatever record the table stands on then.
class RecordContext : public dbf::ExprContext {
 public:
  explicit RecordContext(const dbf::Table& t) : t_(t) {}
  dbf::ExprValue field(int index) const override { return toExpr(t_.fieldGet(index)); }
  bool deleted() const override { return t_.isDeleted(); }
  quint32 recNo() const override { return t_.recNo(); }

 private:
  const dbf::Table& t_;
};

}  // namespace

// One link from a parent to a child. addRelation fills either field or expr, and relationKey takes
// field >= 0 as the sign to read the field directly, so expr must be set whenever field is -1.
struct DBSERVER::Relation {
  DBSERVER* child = nullptr;
  int field = -1;                   // 0-based field of the parent, or
  std::unique_ptr<dbf::Expr> expr;  // an expression over the parent's fields
  bool selective = false;
};

// ---------------------------------------------------------------------------

DBSERVER::DBSERVER() = default;

// While this constructor runs, the virtual CDBFPATH and CNAME are the ones of this class, and this
// CNAME is empty. A table class that relies on its overrides for an empty file has to call INIT
// from its own constructor or later.
DBSERVER::DBSERVER(const QString& file, const Value& shared, const Value& readOnly, const Value& driver) {
  INIT(file, shared, readOnly, driver);
}

DBSERVER::~DBSERVER() {
  // Closing first unhooks this server from its parents and children, so none of them keeps a
  // pointer to it.
  CLOSE();
  // Walks a copy because UNREGISTERCLIENT erases from clients_ during the loop.
  const std::vector<DataClient*> clients = clients_;
  for (DataClient* c : clients) UNREGISTERCLIENT(c);
}

// Const because status_ is mutable, which lets reading methods record why they failed. The result
// is false each time, so callers can write "return fail(...)".
bool DBSERVER::fail(const QString& message) const {
  status_ = rt::HYPERLABEL(Symbol("DBSERVER"), QStringLiteral("Fehler"), message);
  return false;
}

bool DBSERVER::succeed() const {
  status_.reset();
  return true;
}

// Uses the table's own message and falls back to a general one, so a failure does not leave an
// empty description.
bool DBSERVER::failFromTable() const {
  return fail(table_.status().isEmpty() ? QStringLiteral("Der Tabellenzugriff ist fehlgeschlagen.")
                                        : table_.status());
}

bool DBSERVER::checkOpen() const {
  if (table_.isOpen()) return true;
  return fail(QStringLiteral("Die Tabelle ist nicht geöffnet."));
}

QString DBSERVER::CDBFPATH() const { return dataDefaults().dataDirectory; }
QString DBSERVER::CNAME() const { return {}; }

bool DBSERVER::INIT(const QString& file, const Value& shared, const Value& readOnly, const Value& driver) {
  // The old table is closed before the arguments are checked, so a refused driver or a missing
  // name leaves the server closed, not on its former table.
  if (table_.isOpen()) CLOSE();
  if (driver.isString()) {
    const QString d = Upper(AllTrim(driver.toString()));
    if (!d.isEmpty() && d != u"DBFCDX")
      return fail(QStringLiteral("Der Tabellentreiber %1 ist nicht verfügbar.").arg(driver.toString()));
  }
  // A logic value or a known symbol overrides the default, and anything else keeps it. With
  // exclusive = false the start value is true, the symbol EXCLUSIVE turns it to false, and NIL
  // leaves it true.
  bool sh = !dataDefaults().exclusive;
  if (shared.isLogic()) sh = shared.toLogic();
  else if (shared.isSymbol() && shared.toSymbol() == Symbol("EXCLUSIVE")) sh = false;
  else if (shared.isSymbol() && shared.toSymbol() == Symbol("SHARED")) sh = true;
  bool ro = false;
  if (readOnly.isLogic()) ro = readOnly.toLogic();
  else if (readOnly.isSymbol() && readOnly.toSymbol() == Symbol("READONLY")) ro = true;

  QString path = file.trimmed();
  if (path.isEmpty()) {
    if (CNAME().trimmed().isEmpty()) return fail(QStringLiteral("Es ist keine Tabelle angegeben."));
    // With CDBFPATH "C:\data" and CNAME "ADR" the join gives "C:\data/ADR", which the replacement
    // below turns into "C:/data/ADR".
    QString dir = CDBFPATH();
    if (!dir.isEmpty() && !dir.endsWith(u'/') && !dir.endsWith(u'\\')) dir += u'/';
    path = dir + CNAME().trimmed();
  }
  // Paths kept in Windows form use the backslash as separator.
  path.replace(u'\\', u'/');
  if (!table_.open(path, sh, ro)) return fail(table_.status());
  resetFields();
  return succeed();
}

// Rebuilds the per-field lists in table order, so index i in dataFields_ and aliases_ belongs to
// field position i + 1. Methods that check a position against FCOUNT and then index these lists
// depend on the equal lengths. Data fields and aliases set by a caller are lost when a table is
// opened.
void DBSERVER::resetFields() {
  dataFields_.clear();
  aliases_.clear();
  positions_.clear();
  for (const dbf::DbfField& f : table_.fields()) {
    const Symbol sym(f.name);
    auto spec = std::make_shared<FIELDSPEC>(rt::HYPERLABEL(sym, f.name), QString(QChar(f.type)), f.length,
                                            f.decimals);
    dataFields_.emplace_back(sym, std::move(spec));
    aliases_.push_back(f.name);
  }
}

bool DBSERVER::CLOSE() {
  // A closed server returns without touching the status, so the reason of a failed INIT survives a
  // later CLOSE.
  if (!table_.isOpen()) return true;
  // Relations go while the table is still open. detachChild may clear a scope on the child's
  // table, and in the loop below this server is itself the child.
  CLEARRELATION();
  // A copy, because detachChild on each parent removes entries from this server's parents_.
  const std::vector<DBSERVER*> parents = parents_;
  for (DBSERVER* p : parents) p->detachChild(this);
  parents_.clear();
  scopeTop_.reset();
  scopeBottom_.reset();
  // The scope ends and parent links are already gone by now, so they are dropped even when the
  // table reports a failed close.
  const bool ok = table_.close();
  positions_.clear();
  return ok ? succeed() : failFromTable();
}

QString DBSERVER::FILESPEC() const { return table_.path(); }

// A label's symbol wins. Otherwise the path of the open table, or CNAME when closed, loses its
// directory and its last suffix: "C:/data/ADR.DBF" gives ADR.
Symbol DBSERVER::NAMESYM() const {
  if (!label_.NAMESYM().isNull()) return label_.NAMESYM();
  const QString p = table_.isOpen() ? table_.path() : CNAME();
  return Symbol(QFileInfo(p.trimmed()).completeBaseName());
}

// --- Structure ---------------------------------------------------------------

int DBSERVER::FCOUNT() const { return table_.isOpen() ? table_.fieldCount() : 0; }

// Aliases are searched first, so an alias wins over a stored field name of the same text. The
// stored name still works as a second choice: if field 3 is STRASSE with the alias STR, both names
// give 3.
int DBSERVER::FIELDPOS(const QString& name) const {
  const QString n = name.trimmed();
  for (size_t i = 0; i < aliases_.size(); ++i)
    if (aliases_[i].compare(n, Qt::CaseInsensitive) == 0) return int(i) + 1;
  if (!table_.isOpen()) return 0;
  const int i = table_.fieldIndex(n);
  return i < 0 ? 0 : i + 1;
}

// Keeps each answer of FIELDPOS by symbol id, including 0 for an unknown field. Code that changes
// fields or aliases must therefore clear positions_, or a symbol would go on giving its old
// position.
int DBSERVER::positionOf(Symbol field) const {
  for (const auto& [id, position] : positions_)
    if (id == field.id()) return position;
  const int position = FIELDPOS(field.name());
  positions_.emplace_back(field.id(), position);
  return position;
}

QString DBSERVER::FIELDNAME(int position) const {
  if (position < 1 || position > FCOUNT()) return {};
  return table_.field(position - 1).name;
}

// Gives the alias, whereas FIELDNAME gives the stored name. Clients receive this symbol with
// NOTIFY_FIELDCHANGE.
Symbol DBSERVER::FIELDSYM(int position) const {
  if (position < 1 || position > FCOUNT()) return {};
  return Symbol(aliases_[size_t(position - 1)]);
}

std::vector<DbStructEntry> DBSERVER::DBSTRUCT() const {
  std::vector<DbStructEntry> out;
  if (!table_.isOpen()) return out;
  for (const dbf::DbfField& f : table_.fields())
    out.push_back({f.name, QString(QChar(f.type)), f.length, f.decimals});
  return out;
}

Value DBSERVER::FIELDINFO(int request, int position) const {
  if (position < 1 || position > FCOUNT()) return {};
  const dbf::DbfField& f = table_.field(position - 1);
  switch (request) {
    case FIELDINFO_TYPE: return Value(QString(QChar(f.type)));
    case FIELDINFO_LENGTH: return Value(f.length);
    case FIELDINFO_DECIMALS: return Value(f.decimals);
    case FIELDINFO_ALIAS: return Value(aliases_[size_t(position - 1)]);
    default: return {};
  }
}

bool DBSERVER::FIELDINFO(int request, int position, const Value& value) {
  if (position < 1 || position > FCOUNT()) return fail(QStringLiteral("Die Feldnummer %1 gibt es nicht.").arg(position));
  if (request != FIELDINFO_ALIAS || !value.isString() || AllTrim(value.toString()).isEmpty())
    return fail(QStringLiteral("Diese Feldinformation kann nicht gesetzt werden."));
  // Only the alias list changes; the name in the table's structure stays as it is.
  aliases_[size_t(position - 1)] = Upper(AllTrim(value.toString()));
  // A remembered symbol may now mean another field, and one remembered as absent may now exist.
  positions_.clear();
  return succeed();
}

bool DBSERVER::SETDATAFIELD(int position, rt::DATAFIELD field) {
  if (position < 1 || position > FCOUNT()) return fail(QStringLiteral("Die Feldnummer %1 gibt es nicht.").arg(position));
  dataFields_[size_t(position - 1)] = std::move(field);
  return succeed();
}

// The pointer leads into dataFields_. SETDATAFIELD changes the object behind it, and the next
// successful open rebuilds the list and makes the pointer invalid.
const rt::DATAFIELD* DBSERVER::DATAFIELD(int position) const {
  if (position < 1 || position > int(dataFields_.size())) return nullptr;
  return &dataFields_[size_t(position - 1)];
}

// An unknown field gives position 0, which the overload above answers with nullptr.
const rt::DATAFIELD* DBSERVER::DATAFIELD(Symbol field) const { return DATAFIELD(positionOf(field)); }

// --- Notifications ---------------------------------------------------------------

void DBSERVER::REGISTERCLIENT(DataClient* client) {
  // A client is entered once however often it registers, so one UNREGISTERCLIENT is enough. The
  // link is stored on both sides for the two destructors.
  if (!client || std::find(clients_.begin(), clients_.end(), client) != clients_.end()) return;
  clients_.push_back(client);
  client->servers_.push_back(this);
}

void DBSERVER::UNREGISTERCLIENT(DataClient* client) {
  auto it = std::find(clients_.begin(), clients_.end(), client);
  if (it == clients_.end()) return;
  clients_.erase(it);
  auto& s = client->servers_;
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
}

void DBSERVER::SUSPENDNOTIFICATION() { ++suspend_; }

void DBSERVER::RESETNOTIFICATION() {
  // A surplus call at zero is ignored, so it cannot make a later SUSPENDNOTIFICATION ineffective.
  if (suspend_ > 0) --suspend_;
}

Value DBSERVER::NOTIFY(int code, const Value& description) {
  // While suspended, consent to a move is taken as given, so moves go on without the clients.
  if (suspend_ > 0) return code == NOTIFY_INTENTTOMOVE ? Value(true) : Value();
  // A client may detach (or attach others) while it is told.
  const std::vector<DataClient*> snapshot = clients_;
  for (DataClient* c : snapshot) {
    // An earlier client may have destroyed this one, so only the pointer is compared before it is
    // used. A client attached during the round is first told at the next notification.
    if (std::find(clients_.begin(), clients_.end(), c) == clients_.end()) continue;
    const Value answer = c->NOTIFY(code, description);
    // The first logic false ends the round and later clients are not asked. An answer that is not
    // a logic value, such as NIL, counts as consent.
    if (code == NOTIFY_INTENTTOMOVE && answer.isLogic() && !answer.toLogic()) return Value(false);
  }
  return code == NOTIFY_INTENTTOMOVE ? Value(true) : Value();
}

// Must run before the table moves, while clients can still write the record they are leaving.
// Clients that agreed before another one vetoed are not told that the move was dropped.
bool DBSERVER::intentToMove() {
  const Value answer = NOTIFY(NOTIFY_INTENTTOMOVE);
  if (answer.isLogic() && !answer.toLogic()) return fail(QStringLiteral("Der Datensatz kann jetzt nicht verlassen werden."));
  // The relation children leave their records with this move: their clients
  // are asked too (and theirs in turn), and a veto there stops this move.
  for (const auto& r : relations_)
    if (!r->child->intentToMove()) return fail(QStringLiteral("Der Datensatz kann jetzt nicht verlassen werden."));
  return true;
}

// The children follow before this server's clients are told, so a client that reads a child table
// in its handler finds the rows of the new record.
void DBSERVER::afterMove(int code) {
  for (const auto& r : relations_) followParent(*r, *this);
  NOTIFY(code);
}

// --- Position ------------------------------------------------------------------

bool DBSERVER::GOTOP() {
  // The open check comes first, so clients are not asked about a move on a closed table.
  if (!checkOpen() || !intentToMove()) return false;
  if (!table_.goTop()) return failFromTable();
  afterMove(NOTIFY_GOTOP);
  return succeed();
}

bool DBSERVER::GOBOTTOM() {
  if (!checkOpen() || !intentToMove()) return false;
  if (!table_.goBottom()) return failFromTable();
  afterMove(NOTIFY_GOBOTTOM);
  return succeed();
}

bool DBSERVER::SKIP(qint64 count) {
  if (!checkOpen() || !intentToMove()) return false;
  if (!table_.skip(count)) return failFromTable();
  afterMove(NOTIFY_RECORDCHANGE);
  return succeed();
}

bool DBSERVER::GOTO(qint64 recno) {
  if (!checkOpen() || !intentToMove()) return false;
  // Numbers outside 32 bits become 0, the number used in this class for the position without a
  // record. Without the check the cast would wrap, and 4294967297 would land on record 1.
  const quint32 target = recno < 0 || recno > qint64(0xFFFFFFFFu) ? 0 : quint32(recno);
  if (!table_.goTo(target)) return failFromTable();
  afterMove(NOTIFY_RECORDCHANGE);
  return succeed();
}

// Clients are not asked first, as the server stays on its record. The children still follow,
// because the values read again may give another key.
bool DBSERVER::REFRESH() {
  if (!checkOpen()) return false;
  if (!table_.refresh()) return failFromTable();
  afterMove(NOTIFY_RECORDCHANGE);
  return succeed();
}

// --- Orders --------------------------------------------------------------------------

bool DBSERVER::SETORDER(const QString& name) {
  if (!checkOpen()) return false;
  if (!table_.setOrder(name.trimmed())) return failFromTable();
  orderChanged();
  return succeed();
}

bool DBSERVER::SETORDER(int position) {
  if (!checkOpen()) return false;
  if (!table_.setOrder(position)) return failFromTable();
  orderChanged();
  return succeed();
}

// A new order drops the scope; a child of a relation takes its parent's key
// again in the new order.
void DBSERVER::orderChanged() {
  // Clearing the ends first also keeps the same-key shortcut in followParent from taking a
  // selective child as already placed.
  scopeTop_.reset();
  scopeBottom_.reset();
  for (DBSERVER* p : parents_)
    for (const auto& r : p->relations_)
      if (r->child == this) {
        // Holds back the notice followParent would send, so this server's clients hear of one
        // change, the NOTIFY_FILECHANGE below. Its own children are not suspended by this and
        // notify as usual.
        SUSPENDNOTIFICATION();
        p->followParent(*r, *p);
        RESETNOTIFICATION();
      }
  NOTIFY(NOTIFY_FILECHANGE);
}

QStringList DBSERVER::orderNames() const { return table_.isOpen() ? table_.orderNames() : QStringList(); }

Value DBSERVER::ORDERINFO(int request, const QString& order) const {
  if (!table_.isOpen()) return {};
  int position = table_.orderPosition();  // 0 = natural order
  if (!order.trimmed().isEmpty()) {
    // Names are compared by their first ten characters at most: "KUNDENNUMMER" is looked up as
    // "KUNDENNUMM".
    const QString wanted = order.trimmed().left(10);
    const QStringList names = table_.orderNames();
    position = 0;
    for (int i = 0; i < names.size(); ++i)
      if (names[i].compare(wanted, Qt::CaseInsensitive) == 0) position = i + 1;
    // A name that is not found gives NIL. The natural order has no info either but goes on to the
    // switch, which gives an empty name or expression and 0 for type and size.
    if (position == 0) return {};
  }
  const std::optional<dbf::OrderInfo> info = position > 0 ? table_.orderInfo(position) : std::nullopt;
  switch (request) {
    case ORDERINFO_NAME: return Value(info ? info->name : QString());
    case ORDERINFO_EXPRESSION: return Value(info ? info->key : QString());
    case ORDERINFO_KEYTYPE:
      if (!info) return Value(0);
      switch (info->keyType) {
        case 'N': return Value(3);
        case 'D': return Value(2);
        case 'L': return Value(8);
        default: return Value(7);
      }
    case ORDERINFO_KEYSIZE: return Value(info ? info->valueWidth : 0);
    default: return {};
  }
}

Value DBSERVER::ORDERKEYVAL() const { return table_.isOpen() ? table_.orderKeyValue() : Value(); }

bool DBSERVER::SEEK(const Value& key, const Value& soft) {
  if (!checkOpen() || !intentToMove()) return false;
  const bool s = soft.isLogic() ? soft.toLogic() : dbf::engineSettings().softSeek;
  const bool found = table_.seek(key, s);
  // A plain miss returns false but counts as success in STATUS(). Only a miss with a message from
  // the table is recorded as a failure, so callers can tell the two apart.
  if (!found && !table_.status().isEmpty()) failFromTable();
  else succeed();
  // Sent after a miss too, since the search may have moved the pointer.
  afterMove(NOTIFY_RECORDCHANGE);
  return found;
}

bool DBSERVER::ORDERSCOPE(int end, const Value& value) {
  if (!checkOpen()) return false;
  // Works on copies and stores them only after the table has accepted the scope, so a refused
  // value leaves the remembered ends unchanged. With top "A" and bottom "C", NIL for SCOPE_TOP
  // leaves an open top and the bottom "C".
  std::optional<Value> top = scopeTop_, bottom = scopeBottom_;
  // An end other than SCOPE_BOTTOM is taken as the top.
  std::optional<Value>& which = end == SCOPE_BOTTOM ? bottom : top;
  if (value.isNil()) which.reset();
  else which = value;
  if (!top && !bottom) {
    table_.clearScope();
  } else if (!table_.setScope(top, bottom)) {
    return failFromTable();
  }
  scopeTop_ = top;
  scopeBottom_ = bottom;
  // Clients are not told and children do not follow; a caller that wants them to must make a move
  // afterwards.
  return succeed();
}

void DBSERVER::CLEARSCOPE() {
  table_.clearScope();
  scopeTop_.reset();
  scopeBottom_.reset();
}

// --- Relations ----------------------------------------------------------------------

bool DBSERVER::addRelation(DBSERVER* child, const Value& key, bool selective) {
  if (!checkOpen()) return false;
  if (!child || !child->USED()) return fail(QStringLiteral("Die verknüpfte Tabelle ist nicht geöffnet."));
  // A child that is this server or one of its ancestors would follow forever.
  std::vector<const DBSERVER*> todo{this};
  // Walks up through the parents. It ends because this check keeps loops out of the links from the
  // start. With A over B over C, a request of C to take A as its child visits C, B and A, and is
  // refused at A.
  while (!todo.empty()) {
    const DBSERVER* s = todo.back();
    todo.pop_back();
    if (s == child) return fail(QStringLiteral("Eine Tabelle kann nicht mit sich selbst verknüpft werden."));
    for (const DBSERVER* p : s->parents_) todo.push_back(p);
  }
  // The new relation is completed before the old one is dropped, so a bad key leaves an existing
  // relation to this child in force.
  auto r = std::make_unique<Relation>();
  r->child = child;
  r->selective = selective;
  if (key.isSymbol()) {
    r->field = positionOf(key.toSymbol()) - 1;
    if (r->field < 0) return fail(QStringLiteral("Das Feld %1 gibt es in der Tabelle nicht.").arg(key.toSymbol().name()));
  } else if (key.isString() && !AllTrim(key.toString()).isEmpty()) {
    // A text that names a field or alias is read as that field. Only other texts are compiled as
    // expressions.
    const int pos = FIELDPOS(key.toString());
    if (pos > 0) {
      r->field = pos - 1;
    } else {
      QString error;
      r->expr = dbf::Expr::compile(key.toString(), ServerFields(table_), &error);
      if (!r->expr) return fail(error);
    }
  } else {
    return fail(QStringLiteral("Die Verknüpfung braucht ein Feld oder einen Schlüsselausdruck."));
  }
  detachChild(child);  // one relation per child
  child->parents_.push_back(this);
  relations_.push_back(std::move(r));
  // The child is placed at once for the current record. Its clients are told afterwards but are
  // not asked for consent.
  followParent(*relations_.back(), *this);
  return succeed();
}

bool DBSERVER::SETRELATION(DBSERVER* child, const Value& key) { return addRelation(child, key, false); }
bool DBSERVER::SETSELECTIVERELATION(DBSERVER* child, const Value& key) { return addRelation(child, key, true); }

// Undoes both sides of the link. The scope of a selective child is cleared, since its ends came
// from the parent's key.
void DBSERVER::detachChild(DBSERVER* child) {
  for (auto it = relations_.begin(); it != relations_.end(); ++it) {
    if ((*it)->child != child) continue;
    if ((*it)->selective) child->CLEARSCOPE();
    relations_.erase(it);
    auto& p = child->parents_;
    p.erase(std::remove(p.begin(), p.end(), this), p.end());
    // addRelation keeps at most one entry per child, and the iterator is no longer valid after the
    // erase, so the loop must stop here.
    return;
  }
}

void DBSERVER::CLEARRELATION() {
  while (!relations_.empty()) detachChild(relations_.back()->child);
}

// The key for the parent's current record. When the expression fails, the message goes into the
// parent's status and the caller gets nullopt.
std::optional<Value> DBSERVER::relationKey(const Relation& r) const {
  if (r.field >= 0) return table_.fieldGet(r.field);
  QString error;
  const std::optional<dbf::ExprValue> v = r.expr->evaluate(RecordContext(table_), &error);
  if (!v) {
    fail(error);
    return std::nullopt;
  }
  return fromExpr(*v);
}

namespace {

// A number key as a memo of followParent: its bits, one distinct text for
// every distinct double.
QString numberMemo(double value) {
  quint64 bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  QString memo(5, Qt::Uninitialized);
  memo[0] = u'N';
  // Stores the 64 bits as four 16-bit units, lowest first: 1.0 (0x3FF0000000000000) becomes N, 0,
  // 0, 0, 0x3FF0. The leading N keeps number keys apart from text keys, which start with C.
  for (int i = 0; i < 4; ++i) memo[i + 1] = QChar(char16_t((bits >> (16 * i)) & 0xFFFF));
  return memo;
}

}  // namespace

// The child follows this server's current record. At the parent's end of
// file the key of its empty record is used, so the child shows the records
// of an empty key (in practice none).
void DBSERVER::followParent(const Relation& r, DBSERVER& parent) {
  DBSERVER& child = *r.child;
  std::optional<Value> key = parent.relationKey(r);
  if (key && r.selective && key->isString() && key->toString().isEmpty()) {
    // An empty text would match every child key as a prefix; it stands for
    // the empty key (blanks of the key's width), which in practice no child has.
    const std::optional<dbf::OrderInfo> info = child.table_.orderInfo(child.table_.orderPosition());
    // A key length of 6 gives six blanks. Without an order, or with a length of 0, one blank is
    // used, so the key is not empty.
    key = Value(QString(info ? std::max(1, info->keyLength) : 1, u' '));
  }
  // The shortcut holds only if nothing changed since the last follow: the same kind of relation,
  // key, record and order, and for a selective relation both scope ends still equal to the key.
  // Returning here skips afterMove, so neither the child's clients nor its own children take part.
  if (child.staysOnSameKey_ && key && child.followed_) {
    const Followed& f = *child.followed_;
    const bool scoped = !r.selective || (child.scopeTop_ && child.scopeBottom_ && child.scopeTop_->exactlyEquals(*key) &&
                                         child.scopeBottom_->exactlyEquals(*key));
    if (f.selective == r.selective && f.key.exactlyEquals(*key) && f.recno == child.table_.recNo() &&
        f.order == child.table_.orderPosition() && scoped)
      return;
  }
  // Forgotten before the move, so a follow without a key leaves no old position for the next call
  // to match.
  child.followed_.reset();
  if (!key) {
    // Without a key the child goes to the position without a record instead of staying on a row of
    // the former parent record.
    child.table_.goTo(0);
  } else if (r.selective) {
    child.scopeTop_ = key;
    child.scopeBottom_ = key;
    // (Only text and number keys are remembered; a key without rows is
    // looked for each time.)
    const QString memo = !child.staysOnSameKey_ ? QString()
                         : key->isString()      ? u'C' + key->toString()
                         : key->isNumber()      ? numberMemo(key->toNumber())
                                                : QString();
    // The remembered record numbers hold for one order only, so a change of order empties the
    // table. This must come before the lookup below, because clearing would invalidate its
    // iterator.
    if (!memo.isEmpty() && child.firstOfKeyOrder_ != child.table_.orderPosition()) {
      child.firstOfKey_.clear();
      child.firstOfKeyOrder_ = child.table_.orderPosition();
    }
    const auto seen = memo.isEmpty() ? child.firstOfKey_.constEnd() : child.firstOfKey_.constFind(memo);
    if (!child.table_.setScope(*key, *key)) {
      child.table_.goTo(0);
    } else if (seen != child.firstOfKey_.constEnd()) {
      // For the parent keys 5, 7, 5 the first 5 uses goTop and remembers, say, record 12. The
      // second 5 sets the scope again and goes straight to 12.
      child.table_.goTo(*seen);
    } else {
      child.table_.goTop();
      if (!memo.isEmpty() && !child.table_.eof()) child.firstOfKey_.insert(memo, child.table_.recNo());
    }
  } else {
    // An exact seek whatever SETSOFTSEEK says, so that a missing key does not settle the child on
    // a neighbouring key's row.
    child.table_.seek(*key, false);
  }
  // Recorded after the move, so the number kept is where the child really stands.
  if (child.staysOnSameKey_ && key)
    child.followed_ = Followed{*key, child.table_.recNo(), child.table_.orderPosition(), r.selective};
  // Carries the move on to the child's own children. The recursion ends because addRelation
  // refuses loops.
  child.afterMove(r.selective ? NOTIFY_RELATIONCHANGE : NOTIFY_RECORDCHANGE);
}

// --- Fields --------------------------------------------------------------------------------

Value DBSERVER::FIELDGET(int position) const {
  // A closed server has an FCOUNT of 0, so this returns NIL for it and leaves the status alone.
  if (position < 1 || position > FCOUNT()) return {};
  return table_.fieldGet(position - 1);
}

Value DBSERVER::FIELDGET(Symbol field) const {
  const int pos = positionOf(field);
  // Unlike a position out of range, an unknown symbol is recorded as a failure.
  if (pos == 0) {
    fail(QStringLiteral("Das Feld %1 gibt es in der Tabelle nicht.").arg(field.name()));
    return {};
  }
  return FIELDGET(pos);
}

Value DBSERVER::FIELDPUT(int position, const Value& value) {
  if (!checkOpen()) return {};
  if (position < 1 || position > FCOUNT()) {
    fail(QStringLiteral("Die Feldnummer %1 gibt es nicht.").arg(position));
    return {};
  }
  if (!table_.fieldPut(position - 1, value)) {
    failFromTable();
    return {};
  }
  // The status is cleared before the clients are told, so a failure their handlers cause on this
  // server remains readable.
  succeed();
  // (The field's symbol only for someone who listens.)
  if (!clients_.empty() && suspend_ == 0) NOTIFY(NOTIFY_FIELDCHANGE, Value(FIELDSYM(position)));
  // This is the caller's value, not one read back from the record buffer.
  return value;
}

Value DBSERVER::FIELDPUT(Symbol field, const Value& value) {
  const int pos = positionOf(field);
  if (pos == 0) {
    fail(QStringLiteral("Das Feld %1 gibt es in der Tabelle nicht.").arg(field.name()));
    return {};
  }
  return FIELDPUT(pos, value);
}

Value DBSERVER::ACCESS(Symbol field) { return FIELDGET(field); }
Value DBSERVER::ASSIGN(Symbol field, const Value& value) { return FIELDPUT(field, value); }

QString DBSERVER::FIELDGETFORMATTED(int position) const {
  const rt::DATAFIELD* df = DATAFIELD(position);
  const Value v = FIELDGET(position);
  // A data field put in by SETDATAFIELD may have no field spec; the value's plain text is used
  // then.
  if (df && df->fieldSpec()) return df->fieldSpec()->format(v);
  return v.asString();
}

// --- Records --------------------------------------------------------------------------------

void DBSERVER::armKeyAppend(int keyField, const QString& order, quint32* keyOut, quint32 floor) {
  // Only stores the request. keyOut has to stay valid until the next append has run or the request
  // is disarmed.
  keyArmed_ = true;
  keyFloor_ = floor;
  keyField_ = keyField;
  keyOrder_ = order;
  keyOut_ = keyOut;
}

void DBSERVER::disarmKeyAppend() {
  keyArmed_ = false;
  keyField_ = -1;
  keyOrder_.clear();
  keyOut_ = nullptr;
  keyFloor_ = 0;
}

bool DBSERVER::appendRecord() {
  if (keyArmed_) {
    const int field = keyField_;
    const QString order = keyOrder_;
    quint32* out = keyOut_;
    const quint32 floor = keyFloor_;
    // Disarmed before the engine is called, so the request serves one attempt and a failed append
    // does not give a later one a key it did not ask for.
    disarmKeyAppend();
    return table_.appendWithNextKey(field, order, out, floor);
  }
  return table_.append();
}

bool DBSERVER::APPEND() {
  if (!checkOpen()) {
    // A refused append uses up the armed key as well; otherwise it would apply to the next,
    // unrelated APPEND.
    disarmKeyAppend();
    return false;
  }
  if (!intentToMove()) {
    disarmKeyAppend();
    return false;
  }
  if (!appendRecord()) return failFromTable();
  afterMove(NOTIFY_APPEND);
  return succeed();
}

// The pointer is not moved here, so clients are told without being asked and the children are not
// made to follow. RECALL works the same way.
bool DBSERVER::DELETE() {
  if (!checkOpen()) return false;
  if (!table_.deleteRecord()) return failFromTable();
  NOTIFY(NOTIFY_DELETE);
  return succeed();
}

bool DBSERVER::RECALL() {
  if (!checkOpen()) return false;
  if (!table_.recall()) return failFromTable();
  NOTIFY(NOTIFY_RECORDCHANGE);
  return succeed();
}

bool DBSERVER::COMMIT() {
  if (!checkOpen()) return false;
  return table_.commit() ? succeed() : failFromTable();
}

bool DBSERVER::ROLLBACK() {
  if (!checkOpen()) return false;
  if (!table_.rollback()) return failFromTable();
  NOTIFY(NOTIFY_RECORDCHANGE);
  return succeed();
}

// Clients are not asked for consent. Afterwards the children follow again, since the current
// record may be a different one or none. PACK and REINDEX follow the same steps.
bool DBSERVER::ZAP() {
  if (!checkOpen()) return false;
  if (!table_.zap()) return failFromTable();
  afterMove(NOTIFY_FILECHANGE);
  return succeed();
}

bool DBSERVER::PACK() {
  if (!checkOpen()) return false;
  if (!table_.pack()) return failFromTable();
  afterMove(NOTIFY_FILECHANGE);
  return succeed();
}

bool DBSERVER::REINDEX() {
  if (!checkOpen()) return false;
  if (!table_.reindex()) return failFromTable();
  afterMove(NOTIFY_FILECHANGE);
  return succeed();
}

bool DBSERVER::CREATEINDEX(const std::vector<OrderSpec>& orders) {
  if (!checkOpen()) return false;
  if (!table_.createIndex(orders)) return failFromTable();
  // The remembered ends were keys of the former order, so they are dropped as in orderChanged.
  scopeTop_.reset();
  scopeBottom_.reset();
  afterMove(NOTIFY_FILECHANGE);
  return succeed();
}

// --- Memos ------------------------------------------------------------------------------------

bool DBSERVER::BLOBIMPORT(int position, const QString& file) {
  if (!checkOpen()) return false;
  if (position < 1 || position > FCOUNT()) return fail(QStringLiteral("Die Feldnummer %1 gibt es nicht.").arg(position));
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly))
    return fail(QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(file));
  const QByteArray bytes = f.readAll();
  // readAll cannot report a failure itself and may return only part of the file, so the error is
  // checked before the bytes reach the memo.
  if (f.error() != QFileDevice::NoError)
    return fail(QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(file));
  if (!table_.memoPut(position - 1, dbf::Memo{dbf::MemoType::Binary, bytes})) return failFromTable();
  NOTIFY(NOTIFY_FIELDCHANGE, Value(FIELDSYM(position)));
  return succeed();
}

bool DBSERVER::BLOBEXPORT(int position, const QString& file) {
  if (!checkOpen()) return false;
  if (position < 1 || position > FCOUNT()) return fail(QStringLiteral("Die Feldnummer %1 gibt es nicht.").arg(position));
  const std::optional<dbf::Memo> memo = table_.memoGet(position - 1);
  if (!memo) return failFromTable();
  // Written beside the target and renamed over it: never half a file.
  QSaveFile out(file);
  // The steps run left to right and stop at the first failure. commit is reached only when every
  // byte was taken, and an uncommitted QSaveFile leaves the target file as it was.
  if (!out.open(QIODevice::WriteOnly) || out.write(memo->data) != memo->data.size() || !out.commit())
    return fail(QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(file));
  return succeed();
}

Value DBSERVER::BLOBROOTGET() const {
  if (!table_.isOpen()) return {};
  const std::optional<dbf::Memo> root = table_.memoRoot();
  if (!root) return {};
  // Text is decoded from Windows-1252, while other memo types come back as raw bytes.
  if (root->type == dbf::MemoType::Text) return Value(fromAnsi(root->data));
  return Value(root->data);
}

bool DBSERVER::BLOBROOTPUT(const Value& value) {
  if (!checkOpen()) return false;
  dbf::Memo memo;
  if (value.isBytes()) {
    memo.type = dbf::MemoType::Binary;
    memo.data = value.toBytes();
  } else {
    // Values that are not bytes are stored as Windows-1252 text. A character without a byte there,
    // such as a Greek omega, becomes "?".
    memo.data = toAnsi(value.isString() ? value.toString() : value.asString());
  }
  return table_.setMemoRoot(memo) ? succeed() : failFromTable();
}

// --- Bulk reads ---------------------------------------------------------------------------------

std::vector<std::pair<Value, Value>> DBSERVER::GETLOOKUPTABLE(qint64 limit, Symbol display, Symbol value) {
  std::vector<std::pair<Value, Value>> out;
  if (!checkOpen()) return out;
  const int dp = positionOf(display), vp = positionOf(value);
  if (dp == 0 || vp == 0) {
    fail(QStringLiteral("Das Feld %1 gibt es in der Tabelle nicht.").arg(dp == 0 ? display.name() : value.name()));
    return out;
  }
  // The loop moves the table directly, so clients are neither asked nor told and children stay
  // where they are. This is why the position has to be put back before returning.
  const quint32 start = table_.recNo();
  const bool wasEof = table_.eof();
  // A limit of 0 or less means no limit. With a limit of 2 the loop ends after two pairs, even if
  // more rows follow.
  while (!table_.eof() && (limit <= 0 || qint64(out.size()) < limit)) {
    out.emplace_back(table_.fieldGet(dp - 1), table_.fieldGet(vp - 1));
    if (!table_.skip(1)) break;
  }
  // A start at end of file is restored through record 0, not through the record number read there.
  table_.goTo(wasEof ? 0 : start);
  return out;
}

std::vector<Value> DBSERVER::GETARRAY(qint64 limit, Symbol field) {
  std::vector<Value> out;
  if (!checkOpen()) return out;
  const int fp = positionOf(field);
  if (fp == 0) {
    fail(QStringLiteral("Das Feld %1 gibt es in der Tabelle nicht.").arg(field.name()));
    return out;
  }
  // The same walk and restore as in GETLOOKUPTABLE, for one field.
  const quint32 start = table_.recNo();
  const bool wasEof = table_.eof();
  while (!table_.eof() && (limit <= 0 || qint64(out.size()) < limit)) {
    out.push_back(table_.fieldGet(fp - 1));
    if (!table_.skip(1)) break;
  }
  table_.goTo(wasEof ? 0 : start);
  return out;
}

// --- New tables -----------------------------------------------------------------------------------

bool DBSERVER::COPYSTRUCTURE(const QString& file) {
  if (!checkOpen()) return false;
  QString error;
  // Takes the stored field names, not the aliases, and passes an empty list of tags.
  if (!dbf::Table::create(file, table_.fields(), {}, &error)) return fail(error);
  return succeed();
}

// Static, so there is no STATUS() to fill. The message goes to error, which is written only on
// failure and may be null.
bool DBSERVER::CREATETABLE(const QString& file, const std::vector<DbStructEntry>& structure,
                           const std::vector<OrderSpec>& orders, QString* error) {
  std::vector<dbf::DbfField> fields;
  for (const DbStructEntry& e : structure) {
    dbf::DbfField f;
    f.name = Upper(AllTrim(e.name));
    const QString t = Upper(AllTrim(e.type));
    // Only the first letter counts, so "Character" gives C. An empty type is passed on as "?".
    f.type = t.isEmpty() ? '?' : char(t.at(0).toLatin1());
    // Dates, logic values and memos have fixed widths that replace the caller's: type D with
    // length 20 is created with 8. Other types keep the given length.
    f.length = f.type == 'D' ? 8 : f.type == 'L' ? 1 : f.type == 'M' ? 10 : e.length;
    // Decimals are kept for N and F only; a C entry with 2 decimals gets 0.
    f.decimals = f.type == 'N' || f.type == 'F' ? e.decimals : 0;
    fields.push_back(f);
  }
  QString err;
  const bool ok = dbf::Table::create(file, fields, orders, &err);
  if (!ok && error) *error = err;
  return ok;
}

}  // namespace rt
