#include "framework/datawindow.h"
#include "framework/smartcontrols.h"

#include "framework/guiindex.h"
#include "framework/zimodbserver.h"
#include "platform/grid/grid.h"
#include "runtime/core/date.h"
#include "runtime/core/messages.h"
#include "runtime/core/strings.h"
#include "runtime/gui/classregistry.h"
#include "runtime/gui/shellwindow.h"
#include "runtime/gui/toolbar.h"
#include "shell/services/mainwindow.h"
#include "shell/services/shellboxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QAbstractItemModel>
#include <QPointer>
#include <QShortcut>
#include <QTextEdit>

#include <algorithm>
#include <optional>
#include <vector>

namespace {
rt::ChildWindowHost* hostOf(QWidget* owner) { return dynamic_cast<rt::ChildWindowHost*>(owner); }

QVariant comboValueOf(const rt::Value& v) {
  if (v.isNumber()) return QVariant(v.toNumber());
  return QVariant(v.toString());
}

// The rows of a long list's items by their data, made once and again after
// its items changed: a record move shows its producer or region in a list
// of thousands without a walk through them.
class ComboRows : public QObject {
 public:
  static constexpr const char* kName = "kell_combo_rows";
  explicit ComboRows(QComboBox* combo) : QObject(combo), combo_(combo) { setObjectName(QLatin1String(kName)); }
  // The first row whose data equals `data`, as findData gives it.
  int rowOf(const QVariant& data) {
    const std::optional<QString> key = keyOf(data);
    if (!key) return combo_->findData(data);
    if (combo_->model() != model_) watch(combo_->model());
    if (stale_) {
      rows_.clear();
      for (int r = combo_->count() - 1; r >= 0; --r)
        if (const std::optional<QString> k = keyOf(combo_->itemData(r))) rows_.insert(*k, r);
      stale_ = false;
    }
    return rows_.value(*key, -1);
  }

 private:
  // Numbers compare by value, texts as they are; other data are looked up
  // the plain way.
  static std::optional<QString> keyOf(const QVariant& v) {
    switch (v.typeId()) {
      case QMetaType::Double:
      case QMetaType::Int:
      case QMetaType::LongLong:
      case QMetaType::UInt:
      case QMetaType::ULongLong: return u'N' + QString::number(v.toDouble(), 'g', 17);
      case QMetaType::QString: return u'S' + v.toString();
      default: return std::nullopt;
    }
  }
  void watch(QAbstractItemModel* model) {
    for (const QMetaObject::Connection& c : connections_) disconnect(c);
    connections_.clear();
    model_ = model;
    stale_ = true;
    if (!model) return;
    const auto dirty = [this] { stale_ = true; };
    connections_ = {connect(model, &QAbstractItemModel::rowsInserted, this, dirty),
                    connect(model, &QAbstractItemModel::rowsRemoved, this, dirty),
                    connect(model, &QAbstractItemModel::rowsMoved, this, dirty),
                    connect(model, &QAbstractItemModel::modelReset, this, dirty),
                    connect(model, &QAbstractItemModel::layoutChanged, this, dirty),
                    connect(model, &QAbstractItemModel::dataChanged, this, dirty)};
  }
  QComboBox* combo_;
  QPointer<QAbstractItemModel> model_;
  std::vector<QMetaObject::Connection> connections_;
  QHash<QString, int> rows_;
  bool stale_ = true;
};

// findData for the lists that show a record's values.
int comboRowOf(QComboBox* combo, const QVariant& data) {
  if (combo->count() < 64) return combo->findData(data);
  // (Found by its name: the class has no meta-object of its own to cast to.)
  QObject* found = combo->findChild<QObject*>(QLatin1String(ComboRows::kName), Qt::FindDirectChildrenOnly);
  auto* rows = found ? static_cast<ComboRows*>(found) : new ComboRows(combo);
  return rows->rowOf(data);
}
}  // namespace

ZIMODATAWINDOW::ZIMODATAWINDOW(QWidget* owner, Kind kind) : ZIMODATAWINDOWABSTRACT(owner), kind_(kind) {
  if (rt::ChildWindowHost* host = hostOf(owner); host && kind_ == Kind::Form) host->ADDCHILDWINDOW(this);
  addCommands<ZIMODATAWINDOW>(this, {{"SAVE", &ZIMODATAWINDOW::SAVE},
                                     {"PRINT", &ZIMODATAWINDOW::PRINT},
                                     {"FIND", &ZIMODATAWINDOW::FIND},
                                     {"FILECLOSE", &ZIMODATAWINDOW::FILECLOSE},
                                     {"COPY", &ZIMODATAWINDOW::COPY},
                                     {"PASTE", &ZIMODATAWINDOW::PASTE},
                                     {"CUT", &ZIMODATAWINDOW::CUT},
                                     {"CLOSEAPPLICATION", &ZIMODATAWINDOW::CLOSEAPPLICATION},
                                     {"GOTOP", &ZIMODATAWINDOW::GOTOP},
                                     {"GOBOTTOM", &ZIMODATAWINDOW::GOBOTTOM},
                                     {"SKIPNEXT", &ZIMODATAWINDOW::SKIPNEXT},
                                     {"SKIPPREVIOUS", &ZIMODATAWINDOW::SKIPPREVIOUS}});
  // Forms replace these two with their own.
  addCommand(QStringLiteral("APPEND"), [this] { APPEND(); });
  addCommand(QStringLiteral("DELETE"), [this] { DELETE(); });
  addCommand(QStringLiteral("HILFE"), [this] { HILFE(); });
}

ZIMODATAWINDOW::~ZIMODATAWINDOW() {
  // The browse view follows the table: it goes first.
  delete browseView_;
  browseView_ = nullptr;
  detach();
}

void ZIMODATAWINDOW::detach() {
  if (browseView_) browseView_->USE(nullptr);
  if (server_ && ownedServer_) {
    // Grids and sub-windows of this window that show the table it owns let
    // go of it before it goes.
    for (platform::BBROWSER* grid : findChildren<platform::BBROWSER*>())
      if (grid->SERVER() == server_) grid->USE(nullptr);
    for (ZIMODATAWINDOW* sub : findChildren<ZIMODATAWINDOW*>())
      if (sub->SERVER() == server_) sub->USE(nullptr);
  }
  if (server_) server_->UNREGISTERCLIENT(this);
  server_ = nullptr;
  ownedServer_.reset();
}

void ZIMODATAWINDOW::USE(rt::DBSERVER* server, bool owned) {
  if (server == server_) return;
  std::unique_ptr<rt::DBSERVER> keep = owned ? std::unique_ptr<rt::DBSERVER>(server) : nullptr;
  detach();
  server_ = server;
  ownedServer_ = std::move(keep);
  if (server_) {
    server_->REGISTERCLIENT(this);
    if (browseView_) browseView_->USE(server_);
    limitTextWidths();
    UPDATE();
  }
}

void ZIMODATAWINDOW::limitTextWidths() {
  // A bound text field takes no more than its field holds, so the save cuts
  // nothing off; a field with a text limit of its own keeps that one.
  for (QWidget* c : ACONTROLS()) {
    auto* edit = qobject_cast<QLineEdit*>(c);
    if (!edit || !isBound(c->objectName())) continue;
    const rt::FIELDSPEC* spec = fieldSpecFor(c);
    if (!spec || spec->TYPE() != QLatin1String("C") || spec->LENGTH() <= 0) continue;
    if (auto* smart = qobject_cast<ZIMOSSLEBASIS*>(c)) smart->setFieldWidth(spec->LENGTH());
    else edit->setMaxLength(spec->LENGTH());
  }
}

void ZIMODATAWINDOW::lockAtEnd(bool atEnd) {
  // At the end of the file the form shows no record: its bound controls
  // take no typing until a record is shown or appended, so nothing typed
  // there can be lost with the next move.
  if (atEnd) {
    for (QWidget* c : ACONTROLS()) {
      if (!isBound(c->objectName()) || qobject_cast<QLabel*>(c) || locked_.contains(c)) continue;
      if (auto* e = qobject_cast<QLineEdit*>(c)) {
        if (e->isReadOnly()) continue;
        e->setReadOnly(true);
      } else if (auto* p = qobject_cast<QPlainTextEdit*>(c)) {
        if (p->isReadOnly()) continue;
        p->setReadOnly(true);
      } else if (auto* t = qobject_cast<QTextEdit*>(c)) {
        if (t->isReadOnly()) continue;
        t->setReadOnly(true);
      } else {
        if (!c->isEnabled()) continue;
        c->setEnabled(false);
      }
      locked_.append(c);
    }
    return;
  }
  const QList<QPointer<QWidget>> locked = std::exchange(locked_, {});
  for (const QPointer<QWidget>& c : locked) {
    if (!c) continue;
    if (auto* e = qobject_cast<QLineEdit*>(c)) e->setReadOnly(false);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(c)) p->setReadOnly(false);
    else if (auto* t = qobject_cast<QTextEdit*>(c)) t->setReadOnly(false);
    else c->setEnabled(true);
  }
}

void ZIMODATAWINDOW::USE(std::unique_ptr<rt::DBSERVER> server) { USE(server.release(), true); }

bool ZIMODATAWINDOW::isBound(const QString& name) const { return server_ && server_->FIELDPOS(name) > 0; }

void ZIMODATAWINDOW::showValue(QWidget* c, const rt::Value& v, const rt::FIELDSPEC* spec) {
  if (auto* check = qobject_cast<QCheckBox*>(c)) {
    check->setChecked(v.toLogic());
    return;
  }
  if (auto* picker = qobject_cast<ZIMODATETIMEPICKER*>(c)) {
    picker->SELECTEDDATE(v.isDate() ? v.toDate() : rt::Date());
    return;
  }
  if (auto* group = qobject_cast<ZIMOSRADIOBUTTONGROUP*>(c)) {
    group->SETBUTTONS(v);
    return;
  }
  QString text;
  if (v.isString()) text = rt::RTrim(v.toString());
  else if (spec) text = rt::AllTrim(spec->format(v));
  else if (v.isDate()) text = rt::DToC(v.toDate());
  else if (!v.isNil()) text = rt::AllTrim(v.asString());
  if (auto* e = qobject_cast<QLineEdit*>(c)) {
    if (e->text() != text) e->setText(text);
  } else if (auto* t = qobject_cast<QTextEdit*>(c)) {
    if (t->toPlainText() != editTextOf(text)) t->setPlainText(editTextOf(text));
  } else if (auto* p = qobject_cast<QPlainTextEdit*>(c)) {
    if (p->toPlainText() != editTextOf(text)) p->setPlainText(editTextOf(text));
  } else if (auto* cb = qobject_cast<QComboBox*>(c)) {
    const int at = comboRowOf(cb, comboValueOf(v));
    cb->setCurrentIndex(at >= 0 ? at : cb->findText(text));
  } else if (auto* l = qobject_cast<QLabel*>(c)) {
    l->setText(text);
  }
}

void ZIMODATAWINDOW::UPDATE() {
  if (!server_) return;
  lockAtEnd(server_->EoF());
  const FillGuard guard(*this);
  resetValueChanged();
  filled_.clear();
  for (QWidget* c : ACONTROLS()) {
    const int pos = server_->FIELDPOS(c->objectName());
    if (pos <= 0) continue;
    showValue(c, server_->FIELDGET(pos), fieldSpecFor(c));
    noteFilled(c);
  }
}

void ZIMODATAWINDOW::refreshControl(const QString& field) {
  if (!server_) return;
  const int pos = server_->FIELDPOS(field);
  if (pos <= 0) return;
  const FillGuard guard(*this);
  for (QWidget* c : ACONTROLS()) {
    if (c->objectName().compare(field, Qt::CaseInsensitive) != 0) continue;
    showValue(c, server_->FIELDGET(pos), fieldSpecFor(c));
    resetValueChanged(c);
    noteFilled(c);
  }
}

void ZIMODATAWINDOW::noteFilled(QWidget* c) { filled_.insert(c, FIELDGET(c->objectName())); }

bool ZIMODATAWINDOW::showsAsFilled(QWidget* c, const rt::Value& value) const {
  const auto it = filled_.constFind(c);
  if (it == filled_.constEnd()) return false;
  return value.isString() && it->isString() ? sameMemoText(value.toString(), it->toString()) : value.exactlyEquals(*it);
}

rt::Value ZIMODATAWINDOW::NOTIFY(int code, const rt::Value& description) {
  switch (code) {
    case rt::NOTIFY_INTENTTOMOVE:
      // The last moment the edits can go with their record; a refused one
      // keeps the record where it is.
      return rt::Value(writeEdits(false));
    case rt::NOTIFY_FIELDCHANGE: refreshControl(description.asString()); return {};
    case rt::NOTIFY_DELETE:
      newRecord_ = false;
      UPDATE();
      broadcast();
      return {};
    case rt::NOTIFY_APPEND:
      newRecord_ = true;
      UPDATE();
      return {};
    case rt::NOTIFY_RECORDCHANGE:
    case rt::NOTIFY_GOBOTTOM:
    case rt::NOTIFY_GOTOP:
    case rt::NOTIFY_FILECHANGE:
    case rt::NOTIFY_RELATIONCHANGE:
      newRecord_ = false;
      UPDATE();
      return {};
    default: return {};
  }
}

QString ZIMODATAWINDOW::controlValueText(QWidget* c) const {
  // The picker first: it is a spin box whose line edit shows the same date.
  if (auto* picker = qobject_cast<ZIMODATETIMEPICKER*>(c)) return rt::DToC(picker->SELECTEDDATE());
  if (auto* e = qobject_cast<QLineEdit*>(c)) return e->text();
  if (auto* t = qobject_cast<QTextEdit*>(c)) return memoTextOf(t->toPlainText());
  if (auto* p = qobject_cast<QPlainTextEdit*>(c)) return memoTextOf(p->toPlainText());
  if (auto* cb = qobject_cast<QComboBox*>(c)) {
    const QVariant d = cb->currentData();
    return d.isValid() ? d.toString() : cb->currentText();
  }
  return {};
}

rt::Value ZIMODATAWINDOW::valueOfText(const QString& text, const QString& type, const rt::FIELDSPEC* spec) const {
  // A comma or a point separates the decimals; what is no number for the
  // field stays the text, which its check refuses.
  if (type == QLatin1String("N"))
    return rt::typedNumber(text, spec ? std::optional<int>(spec->DECIMALS()) : std::nullopt);
  if (type == QLatin1String("D")) return rt::Value(rt::CToD(text.trimmed()));
  if (type == QLatin1String("L")) {
    const QString t = text.trimmed().toUpper();
    return rt::Value(t == QLatin1String("T") || t == QLatin1String(".T.") || t == QLatin1String("J"));
  }
  return rt::Value(text);
}

rt::FIELDSPEC* ZIMODATAWINDOW::fieldSpecFor(const QWidget* control) const {
  if (!control) return nullptr;
  if (const std::shared_ptr<rt::FIELDSPEC> own = fieldSpecOf(control)) return own.get();
  const int pos = server_ ? server_->FIELDPOS(control->objectName()) : 0;
  const rt::DATAFIELD* df = pos > 0 ? server_->DATAFIELD(pos) : nullptr;
  return df ? df->fieldSpec() : nullptr;
}

rt::Value ZIMODATAWINDOW::FIELDGET(const QString& name) const {
  QWidget* c = control(name);
  if (!c) return {};
  if (auto* check = qobject_cast<QCheckBox*>(c)) return rt::Value(check->isChecked());
  if (auto* picker = qobject_cast<ZIMODATETIMEPICKER*>(c)) return rt::Value(picker->SELECTEDDATE());
  if (auto* group = qobject_cast<ZIMOSRADIOBUTTONGROUP*>(c)) return group->GETBUTTONS();
  QString type = QStringLiteral("C");
  const rt::FIELDSPEC* spec = fieldSpecFor(c);
  if (isBound(name)) type = server_->FIELDINFO(rt::FIELDINFO_TYPE, server_->FIELDPOS(name)).toString();
  else if (spec) type = spec->TYPE();
  return valueOfText(controlValueText(c), type, spec);
}

void ZIMODATAWINDOW::FIELDPUT(const QString& name, const rt::Value& value) {
  QWidget* c = control(name);
  if (c) showValue(c, value, fieldSpecFor(c));
}

void ZIMODATAWINDOW::setFieldSpec(const QString& name, std::shared_ptr<rt::FIELDSPEC> spec) {
  QWidget* c = control(name);
  if (!c) return;
  // A text field takes what its rule holds (a field with a text limit of
  // its own keeps that one); a number too wide is refused with its
  // message, never stopped on the way silently.
  if (auto* smart = qobject_cast<ZIMOSSLEBASIS*>(c)) {
    smart->setFIELDSPEC(std::move(spec));
    return;
  }
  if (auto* e = qobject_cast<QLineEdit*>(c); e && spec && spec->TYPE() == QLatin1String("C") && spec->LENGTH() > 0)
    e->setMaxLength(spec->LENGTH());
  setFieldSpecOf(c, std::move(spec));
}

std::optional<std::vector<ZIMODATAWINDOW::Pending>> ZIMODATAWINDOW::checkedEdits(bool wholeRecord) {
  status_.clear();
  std::vector<Pending> pending;
  // Nothing is ever written into a deleted record or the phantom record.
  if (!server_ || server_->EoF() || server_->DELETED()) return pending;
  for (QWidget* c : ACONTROLS()) {
    const int pos = server_->FIELDPOS(c->objectName());
    if (pos <= 0 || !c->isEnabled() || qobject_cast<QLabel*>(c)) continue;
    // A radio group gives a value only while one of its buttons is pressed:
    // a field that holds no button's value is never rewritten.
    if (auto* group = qobject_cast<ZIMOSRADIOBUTTONGROUP*>(c); group && !group->anyPressed()) continue;
    const rt::Value value = FIELDGET(c->objectName());
    const rt::Value current = server_->FIELDGET(pos);
    // A list that cannot show the stored value (no item has it) shows no
    // choice: the value stays until the user chooses.
    if (auto* cb = qobject_cast<QComboBox*>(c); cb && !cb->isEditable() && cb->currentIndex() < 0 && !VALUECHANGED(c) &&
                                                 !current.isEmpty() && comboRowOf(cb, comboValueOf(current)) < 0)
      continue;
    const bool same = value.isString() && current.isString() ? sameMemoText(value.toString(), current.toString())
                                                             : value.exactlyEquals(current);
    if (same && !wholeRecord) continue;
    // Still as the record was shown: no edit here, the record changed
    // underneath (another program's write), and that value stays.
    if (!wholeRecord && showsAsFilled(c, value)) continue;
    if (rt::FIELDSPEC* spec = fieldSpecFor(c)) {
      if (std::optional<QString> message = spec->check(value)) {
        status_ = *message;
        if (!message->isEmpty()) rt::showMessage(*message, CAPTION(), rt::MsgIcon::Warning, rt::MsgButtons::Ok, this);
        c->setFocus();
        return std::nullopt;
      }
    }
    if (!same) pending.push_back({server_->FIELDSYM(pos), value});
  }
  return pending;
}

bool ZIMODATAWINDOW::writeEdits(bool wholeRecord) {
  // Every value is checked before any is written, so a refused value leaves
  // the record as it was.
  const std::optional<std::vector<Pending>> pending = checkedEdits(wholeRecord);
  if (!pending) return false;
  for (const Pending& p : *pending) {
    server_->ASSIGN(p.field, p.value);
    if (server_->STATUS()) {
      status_ = server_->statusText();
      rt::showMessage(status_, CAPTION(), rt::MsgIcon::Warning, rt::MsgButtons::Ok, this);
      return false;
    }
  }
  return true;
}

bool ZIMODATAWINDOW::writeControls() { return writeEdits(newRecord_); }

bool ZIMODATAWINDOW::COMMIT() {
  if (server_) {
    if (!writeControls()) return false;
    if (!server_->COMMIT()) {
      status_ = server_->statusText();
      rt::showMessage(status_, CAPTION(), rt::MsgIcon::Warning, rt::MsgButtons::Ok, this);
      return false;
    }
    newRecord_ = false;
    // What was typed is stored, and the record may hold another program's
    // values beside it: the controls show the record as it now is.
    UPDATE();
    // The window's own grids on the table show the written row at once.
    for (platform::BBROWSER* grid : findChildren<platform::BBROWSER*>())
      if (grid->SERVER() == server_) grid->SYNC();
  }
  broadcast();
  return true;
}

bool ZIMODATAWINDOW::canClose() { return checkedEdits(newRecord_).has_value(); }

QString tableSymbolOf(const rt::DBSERVER& table) {
  const QString name = table.NAMESYM().name();
  return name.startsWith(u'_') ? name.mid(1) : name;
}

void ZIMODATAWINDOW::broadcast() {
  if (kind_ == Kind::Plain) return;
  if (rt::ChildWindowHost* host = hostOf(ownerWidget()); host && server_)
    host->BROADCASTMESSAGE(this, tableSymbolOf(*server_));
}

void ZIMODATAWINDOW::GOTOP() {
  if (server_) server_->GOTOP();
}

void ZIMODATAWINDOW::GOBOTTOM() {
  if (server_) server_->GOBOTTOM();
}

void ZIMODATAWINDOW::SKIPNEXT() {
  // Past the last record the window stays on the last one.
  if (server_ && server_->SKIP(1) && server_->EoF()) server_->GOBOTTOM();
}

void ZIMODATAWINDOW::SKIPPREVIOUS() {
  if (server_ && server_->SKIP(-1) && server_->BoF()) server_->GOTOP();
}

bool ZIMODATAWINDOW::GOTO(qint64 recno) { return server_ && server_->GOTO(recno); }

bool ZIMODATAWINDOW::DELETE() {
  if (!server_ || server_->EoF()) return false;
  if (!server_->DELETE()) {
    status_ = server_->statusText();
    rt::showMessage(status_, CAPTION(), rt::MsgIcon::Warning, rt::MsgButtons::Ok, this);
    return false;
  }
  // On to the next visible record, the previous one at the end; with none
  // left the window shows the blank record.
  if (!server_->SKIP(1) || server_->EoF()) server_->GOBOTTOM();
  return true;
}

bool ZIMODATAWINDOW::APPEND() {
  if (!server_ || !COMMIT()) return false;
  return server_->APPEND();
}

void ZIMODATAWINDOW::RECEIVEBROADCASTMESSAGE(const QString& tableSymbol) {
  if (kind_ != Kind::Form || !server_ || rt::symbolName(tableSymbolOf(*server_)) != rt::symbolName(tableSymbol)) return;
  // Another window wrote the table: the record is read again, and an edit
  // typed here stays for the user to store or drop.
  const std::vector<Typed> typed = typedEdits();
  const qint64 record = server_->RECNO();
  server_->REFRESH();
  if (!server_->EoF() && server_->DELETED()) {
    // Deleted there: on to the next visible record, as after a delete here.
    if (!server_->SKIP(1) || server_->EoF()) server_->GOBOTTOM();
    return;
  }
  if (!server_->EoF() && server_->RECNO() == record) restoreTyped(typed);
}

std::vector<ZIMODATAWINDOW::Typed> ZIMODATAWINDOW::typedEdits() const {
  std::vector<Typed> out;
  if (!server_ || server_->EoF()) return out;
  for (QWidget* c : ACONTROLS()) {
    const int pos = server_->FIELDPOS(c->objectName());
    if (pos <= 0 || !VALUECHANGED(c) || !c->isEnabled() || qobject_cast<QLabel*>(c)) continue;
    const rt::Value value = FIELDGET(c->objectName());
    const rt::Value current = server_->FIELDGET(pos);
    const bool same = value.isString() && current.isString() ? sameMemoText(value.toString(), current.toString())
                                                             : value.exactlyEquals(current);
    if (same) continue;
    QString text;
    if (auto* e = qobject_cast<QLineEdit*>(c)) text = e->text();
    else if (auto* t = qobject_cast<QTextEdit*>(c)) text = t->toPlainText();
    else if (auto* p = qobject_cast<QPlainTextEdit*>(c)) text = p->toPlainText();
    out.push_back({c, text, value});
  }
  return out;
}

void ZIMODATAWINDOW::restoreTyped(const std::vector<Typed>& typed) {
  const FillGuard guard(*this);
  for (const Typed& t : typed) {
    if (!ACONTROLS().contains(t.control)) continue;
    if (auto* e = qobject_cast<QLineEdit*>(t.control)) e->setText(t.text);
    else if (auto* x = qobject_cast<QTextEdit*>(t.control)) x->setPlainText(t.text);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(t.control)) p->setPlainText(t.text);
    else showValue(t.control, t.value, fieldSpecFor(t.control));
    markValueChanged(t.control);
  }
}

void ZIMODATAWINDOW::CONFIRMDELETE() {
  // The data window's own delete: a form's DELETE calls this method.
  if (FRAGEJNBOX(this, QStringLiteral("löschen"), QStringLiteral("Wollen Sie diesen Datensatz wirklich löschen ?")))
    ZIMODATAWINDOW::DELETE();
}

bool ZIMODATAWINDOW::CREATEKEYAPPEND(const QString& keyField, const QString& order) {
  if (!COMMIT() || !server_) return false;
  if (auto* keyed = dynamic_cast<ZIMODBSERVER*>(server_)) return keyed->CREATEKEYAPPEND(rt::Symbol(keyField), order);
  return server_->APPEND();
}

void ZIMODATAWINDOW::PRINT() {
  // The generic printout belongs to the print engine, which registers it.
  const QVariantList args{QVariant::fromValue<QObject*>(this), QVariant::fromValue(static_cast<void*>(server_)),
                          QStringLiteral("Drucken aus") + QStringLiteral("  "), true};
  QObject* printout = rt::ClassRegistry::instance().create(QStringLiteral("DBDRUCKEN"), this, args);
  if (!printout) return;
  bool ok = true;
  if (printout->metaObject()->indexOfMethod("STATUSOK()") >= 0)
    QMetaObject::invokeMethod(printout, "STATUSOK", Q_RETURN_ARG(bool, ok));
  if (ok && printout->metaObject()->indexOfMethod("START()") >= 0) QMetaObject::invokeMethod(printout, "START");
  printout->deleteLater();
}

void ZIMODATAWINDOW::SERVERGOTOP() {
  if (server_) server_->GOTOP();
}

void ZIMODATAWINDOW::SERVERSEEK(const rt::Value& value) {
  if (server_) server_->SEEK(value);
}

void ZIMODATAWINDOW::SERVERSETORDER(const QString& order) {
  if (server_) server_->SETORDER(order);
}

void ZIMODATAWINDOW::SEEKPERORDER(const rt::Value& value, const QString& order) {
  if (!server_) return;
  // The move below is not heard, so the edits go into their record first; a
  // refused one keeps the window where it is.
  if (!writeEdits(false)) return;
  const QString old = server_->ORDERINFO(rt::ORDERINFO_NAME).toString();
  server_->SUSPENDNOTIFICATION();
  server_->SETORDER(order);
  if (!server_->SEEK(value, rt::Value(false))) server_->GOTOP();
  server_->SETORDER(old);
  server_->RESETNOTIFICATION();
  server_->NOTIFY(rt::NOTIFY_RECORDCHANGE);
}

void ZIMODATAWINDOW::UPDATECOMBOBOX(std::unique_ptr<rt::DBSERVER> table, const QString& order, QComboBox* combo,
                                    rt::Symbol display, rt::Symbol value) {
  if (!table || !combo) return;
  table->SETORDER(order);
  table->GOTOP();
  const QVariant remembered = combo->currentData();
  const QSignalBlocker block(combo);
  combo->clear();
  const auto list = table->GETLOOKUPTABLE(table->RECCOUNT(), display, value);
  for (const auto& [shown, stored] : list) combo->addItem(rt::RTrim(shown.toString()), comboValueOf(stored));
  if (auto* smart = qobject_cast<ZIMOSCOMBOBOX*>(combo); smart && smart->isSorted()) smart->sortItems();
  // The box keeps its choice; without one it chooses nothing (Qt would
  // choose the first item, which the next record move would then write).
  if (!list.empty() && remembered.isValid() && !remembered.toString().isEmpty())
    combo->setCurrentIndex(combo->findData(remembered));
  else
    combo->setCurrentIndex(-1);
  table->CLOSE();
  // A bound box left without a choice that the user did not make shows the
  // record's value among its new items: a box filled after its record was
  // shown would otherwise show none and write that at the next move.
  if (combo->currentIndex() < 0 && !VALUECHANGED(combo) && server_ && !server_->EoF() && isBound(combo->objectName()))
    refreshControl(combo->objectName());
}

// --- Browse view -----------------------------------------------------------------------

void ZIMODATAWINDOW::VIEWTABLE() {
  if (!server_) return;
  if (!browseView_) {
    browseView_ = new platform::BBROWSER(this);
    browseView_->setObjectName(QStringLiteral("DATABROWSER"));
    for (QWidget* c : ACONTROLS()) {
      if (!isBound(c->objectName())) continue;
      auto column = std::make_unique<platform::BDATACOLUMN>(rt::Symbol(c->objectName()));
      const QString caption = hyperLabelOf(c).CAPTION();
      column->setCAPTION(caption.isEmpty() ? c->objectName() : caption);
      browseView_->OPENCOLUMN(browseView_->ADDCOLUMN(std::move(column)));
    }
    browseView_->USE(server_);
  }
  browseView_->setGeometry(rect());
  for (QWidget* c : ACONTROLS())
    if (c->parentWidget() == this) c->hide();
  browseView_->show();
  browseView_->raise();
  tableView_ = true;
}

void ZIMODATAWINDOW::VIEWFORM() {
  if (!tableView_) return;
  if (browseView_) browseView_->hide();
  for (QWidget* c : ACONTROLS())
    if (c->parentWidget() == this && c != searchField_ && c != orderBox_) c->show();
  tableView_ = false;
  UPDATE();
}

// --- Keys, highlight, modality ---------------------------------------------------------

void ZIMODATAWINDOW::SETKEY(int keyCode, KeyBlock block) { hotKeys_.push_back({keyCode, std::move(block)}); }

void ZIMODATAWINDOW::KEYDOWN(int keyCode) {
  const std::vector<HotKey>& keys = hotKeys();
  for (const HotKey& k : keys) {
    if (k.keyCode != keyCode) continue;
    // The block may close the window; it gets a copy of itself.
    KeyBlock block = k.block;
    if (block) block(this);
    return;
  }
}

namespace {

// A widget that Tab stops at, as Qt's own focus chain counts them.
bool takesTab(const QWidget* w, const QWidget* scope) {
  return w->isEnabled() && w->isVisibleTo(scope->window()) && w->isVisible() && !w->focusProxy() &&
         (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// The first or last widget inside `frame` that Tab stops at.
QWidget* tabEnd(QWidget* frame, bool first) {
  QWidget* found = nullptr;
  for (QWidget* w = frame->nextInFocusChain(); w && w != frame && frame->isAncestorOf(w); w = w->nextInFocusChain())
    if (takesTab(w, frame)) {
      if (first) return w;
      found = w;
    }
  return found;
}

// Whether Tab (next) or Shift+Tab from `from` would go round inside
// `frame`: the walk along the focus chain meets the frame before a widget
// inside it that takes the focus.
bool tabWrapsIn(QWidget* frame, QWidget* from, bool next) {
  for (QWidget* w = next ? from->nextInFocusChain() : from->previousInFocusChain(); w && w != from;
       w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
    if (w == frame) return true;
    if (frame->isAncestorOf(w) && takesTab(w, frame)) return false;
  }
  return false;
}

bool hasKey(const std::vector<ZIMODATAWINDOW::HotKey>& table, int keyCode) {
  return std::any_of(table.begin(), table.end(), [keyCode](const ZIMODATAWINDOW::HotKey& k) { return k.keyCode == keyCode; });
}

}  // namespace

bool ZIMODATAWINDOW::focusNextPrevChild(bool next) {
  // The quick search on the toolbar is a stop of the form's Tab chain: Tab
  // from the form's last control reaches it (Shift+Tab from the first).
  QWidget* from = QApplication::focusWidget();
  if (searchShown_ && searchField_ && searchField_->isVisible() && from && isAncestorOf(from) &&
      tabWrapsIn(frameWidget(), from, next)) {
    searchField_->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
  }
  return ZIMODATAWINDOWABSTRACT::focusNextPrevChild(next);
}

void ZIMODATAWINDOW::focusSearch() {
  if (!searchShown_ || !searchField_ || !searchField_->isVisible()) return;
  searchField_->setFocus(Qt::ShortcutFocusReason);
  searchField_->selectAll();
}

bool ZIMODATAWINDOW::returnPressesOk() {
  // Return is the row's own key where a page or a control has one (the
  // row edits' Enter), and a multi-line edit's new line.
  QWidget* focus = QApplication::focusWidget();
  if (!focus || !isAncestorOf(focus) || qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QTextEdit*>(focus))
    return false;
  if (hasKey(hotKeys(), 13)) return false;
  if (ZIMODATAWINDOW* owner = smart::ownerWindowOf(focus); owner && hasKey(owner->hotKeys(), 13)) return false;
  // A push button with the focus is the one Return presses, else "OK".
  QPushButton* button = qobject_cast<QPushButton*>(focus);
  if (!button) button = qobject_cast<QPushButton*>(control(QStringLiteral("PB_OK")));
  if (!button || !button->isEnabled() || !button->isVisibleTo(this)) return false;
  button->click();
  return true;
}

qint64 ZIMODATAWINDOW::DISPATCH(WinEvent& event) {
  if (event.message == wm::KEYDOWN && searchField_ && event.target == searchField_ && event.wParam == 9) {
    // Tab leaves the quick search for the form's first control, Shift+Tab
    // for its last.
    const auto* key = static_cast<QKeyEvent*>(event.qtEvent);
    const bool back = key && (key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier));
    if (QWidget* to = tabEnd(frameWidget(), !back)) {
      to->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
      return 1;
    }
  }
  if (event.message == wm::KEYDOWN && event.target == this && event.wParam == 13 && returnPressesOk()) return 1;
  if (event.message == wm::KEYDOWN && event.target == this) {
    // A key pressed in one of the program's own controls goes on to the
    // window (Enter, Escape, Tab), but the control runs the hot key when the
    // key is released: the window's table must not run twice.
    bool control = false;
    for (QWidget* w = QApplication::focusWidget(); w && w != this && !control; w = w->parentWidget())
      control = w->property(smart::kReleaseKeysProperty).toBool() && isAncestorOf(w);
    if (!control) KEYDOWN(int(event.wParam));
  }
  return ZIMODATAWINDOWABSTRACT::DISPATCH(event);
}

void ZIMODATAWINDOW::HIGHLIGHTFOCUS(bool on) {
  if (on == highlight_) return;
  setOwnHighlight(on);
  for (ZIMODATAWINDOW* sub : subWindows()) sub->HIGHLIGHTFOCUS(on);
}

void ZIMODATAWINDOW::setOwnHighlight(bool on) {
  highlight_ = on;
  // The runtime's colour number 6: yellow.
  if (on) brush_ = QBrush(QColor(255, 255, 0));
  else brush_.reset();
}

QList<ZIMODATAWINDOW*> ZIMODATAWINDOW::subWindows() const {
  QList<ZIMODATAWINDOW*> out;
  for (ZIMODATAWINDOW* w : findChildren<ZIMODATAWINDOW*>()) {
    QWidget* up = w->parentWidget();
    while (up && !qobject_cast<ZIMODATAWINDOW*>(up)) up = up->parentWidget();
    if (up == this) out.append(w);
  }
  return out;
}

void ZIMODATAWINDOW::SETMODAL(bool modal) {
  if (auto* shell = qobject_cast<rt::SHELLWINDOW*>(ownerWidget())) {
    for (QMdiSubWindow* sub : shell->mdiArea()->subWindowList()) sub->setEnabled(!modal);
  }
  frameWidget()->setEnabled(true);
  modal_ = modal;
}

void ZIMODATAWINDOW::AKTIVATETOOLTIPS() {
  bool on = true;
  if (auto* main = dynamic_cast<MainWindowAccess*>(ownerWidget())) on = main->CONTROLTOOLTIPS();
  for (QWidget* c : ACONTROLS()) c->setToolTip(on ? hyperLabelOf(c).DESCRIPTION() : QString());
}

void ZIMODATAWINDOW::POINTER(const QCursor& cursor) {
  setCursor(cursor);
  for (ZIMODATAWINDOW* sub : subWindows()) sub->POINTER(cursor);
}

void ZIMODATAWINDOW::resizeEvent(QResizeEvent* event) {
  ZIMODATAWINDOWABSTRACT::resizeEvent(event);
  if (tableView_ && browseView_) browseView_->setGeometry(rect());
  if (auto* list = dynamic_cast<GUIINDEX*>(GUIINDEXWIDGET())) list->AVRESIZE(width());
}

void ZIMODATAWINDOW::CLOSE() {
  COMMIT();
  if (modal_) SETMODAL(false);
  if (rt::ChildWindowHost* host = hostOf(ownerWidget()); host && kind_ == Kind::Form) host->DELETECHILDWINDOW(this);
  if (highlight_) HIGHLIGHTFOCUS(false);
  ZIMODATAWINDOWABSTRACT::CLOSE();
  hotKeys_.clear();
}

// --- Toolbar --------------------------------------------------------------------------

QWidget* ZIMODATAWINDOW::toolbarHost() const { return menu() ? menu()->toolBar() : nullptr; }

namespace {
void putOnToolbar(QWidget* host, QWidget* w, QWidget* form) {
  if (auto* bar = qobject_cast<QToolBar*>(host)) {
    bar->addWidget(w);
  } else {
    // No toolbar: the control lives on the form, out of sight.
    w->setParent(form);
    w->hide();
  }
}
}  // namespace

void ZIMODATAWINDOW::INDEX(bool show, const std::vector<OrderEntry>& orders) {
  if (!show) {
    if (orderShown_) {
      if (orderLabel_) orderLabel_->hide();
      if (orderBox_) orderBox_->hide();
      orderShown_ = false;
    }
    return;
  }
  if (orderShown_) return;
  orderShown_ = true;
  orders_ = orders;
  QWidget* host = toolbarHost();
  if (toolbarPos_ == 0)
    if (auto* bar = qobject_cast<rt::TOOLBAR*>(host)) {
      const int n = bar->buttonCount();
      toolbarPos_ = n * bar->iconSize().width() + n * 5;  // the button size is the icon size
    }
  const QFontMetrics fm(font());
  const int w1 = fm.horizontalAdvance(QStringLiteral("Sort:")) - 6;
  orderLabel_ = new QLabel(QStringLiteral("Sort:"));
  orderLabel_->setFixedWidth(qMax(w1, 1) + 6);
  putOnToolbar(host, orderLabel_, this);
  toolbarPos_ += w1;
  orderBox_ = new QComboBox;
  {
    const QSignalBlocker block(orderBox_);
    for (const OrderEntry& e : orders_) orderBox_->addItem(e.caption, e.tag);
    const QString current = server_ ? server_->ORDERINFO(rt::ORDERINFO_NAME).toString() : QString();
    for (int i = 0; i < orderBox_->count(); ++i)
      if (orderBox_->itemData(i).toString().compare(current, Qt::CaseInsensitive) == 0) orderBox_->setCurrentIndex(i);
  }
  // 100 pixels, or as wide as the box needs to show its longest caption
  // ("Eröffnungsreihenf.") whole with its frame and arrow.
  orderBox_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  orderBox_->setFixedWidth(std::max(100, orderBox_->sizeHint().width()));
  putOnToolbar(host, orderBox_, this);
  addControl(orderBox_, 202, QStringLiteral("CMBINDEX"),
             rt::HYPERLABEL(rt::Symbol("CMBINDEX"), {}, {}, QStringLiteral("IDH_Sortierug__998")));
  toolbarPos_ += orderBox_->width() + 2;
}

void ZIMODATAWINDOW::SUCHE(bool show) {
  const qint64 before = server_ ? server_->RECNO() : 0;
  if (server_) server_->SUSPENDNOTIFICATION();
  if (!show) {
    if (searchShown_) {
      if (searchLabel_) searchLabel_->hide();
      if (searchField_) searchField_->hide();
      searchShown_ = false;
    }
  } else if (!searchShown_) {
    searchShown_ = true;
    QWidget* host = toolbarHost();
    const QFontMetrics fm(font());
    const int w2 = fm.horizontalAdvance(QStringLiteral("Suche:")) - 6;
    searchLabel_ = new QLabel(QStringLiteral("Suche:"));
    putOnToolbar(host, searchLabel_, this);
    toolbarPos_ += w2;
    searchField_ = new QLineEdit;
    searchField_->setFixedSize(80, 23);
    putOnToolbar(host, searchField_, this);
    addControl(searchField_, 201, QStringLiteral("SLESUCHE"),
               rt::HYPERLABEL(rt::Symbol("SLESUCHE"), {}, {}, QStringLiteral("IDH_Suche__999")));
    // Ctrl+F anywhere in the form goes to the quick search.
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this, this, &ZIMODATAWINDOW::focusSearch,
                  Qt::WidgetWithChildrenShortcut);
    toolbarPos_ += searchField_->width() + 2;
    if (orderShown_) SETTOOLBARSLEFORMAT();
  }
  if (server_) server_->RESETNOTIFICATION();
  // Emptying the field may have moved the table unheard: the window shows
  // the record it stands on, so that its controls never go into another.
  if (server_ && server_->RECNO() != before) server_->NOTIFY(rt::NOTIFY_RECORDCHANGE);
}

QString ZIMODATAWINDOW::GETTOLLBARSLEFORMATSTRING() const {
  if (!orderBox_) return {};
  const QString tag = orderBox_->currentData().toString();
  for (const OrderEntry& e : orders_)
    if (e.tag.compare(tag, Qt::CaseInsensitive) == 0) return e.format;
  return {};
}

void ZIMODATAWINDOW::SETTOOLBARSLEFORMAT() {
  if (!searchField_) return;
  const QString format = GETTOLLBARSLEFORMATSTRING();
  if (!format.isEmpty()) {
    if (format == QLatin1String("9"))
      searchField_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), searchField_));
    else
      searchField_->setValidator(nullptr);
  }
  // Emptying the field is a change of its text even when it was empty.
  if (searchField_->text().isEmpty()) EDITCHANGE(searchField_);
  else searchField_->clear();
}

void ZIMODATAWINDOW::EDITCHANGE(QWidget* c) {
  if (!searchShown_ || c != searchField_ || !server_) return;
  const QString text = searchField_->text().trimmed();
  if (text.isEmpty()) SERVERGOTOP();
  else if (GETTOLLBARSLEFORMATSTRING() == QLatin1String("9")) SERVERSEEK(rt::Value(rt::Val(text)));
  else SERVERSEEK(rt::Value(searchField_->text()));
}

void ZIMODATAWINDOW::LISTBOXSELECT(QWidget* c) {
  if (!orderShown_ || c != orderBox_) return;
  SERVERSETORDER(orderBox_->currentData().toString());
  if (searchShown_) SETTOOLBARSLEFORMAT();
}
