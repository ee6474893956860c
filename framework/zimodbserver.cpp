#include "framework/zimodbserver.h"

#include "runtime/core/messages.h"

#include <limits>

using rt::Symbol;
using rt::Value;

ZIMODBSERVER::ZIMODBSERVER(const QString& file, const Value& shared, const Value& readOnly, const Value& driver) {
  INIT(file, shared, readOnly, driver);
}

bool ZIMODBSERVER::INIT(const QString& file, const Value& shared, const Value& readOnly, const Value& driver) {
  return DBSERVER::INIT(file, shared, readOnly, driver);
}

bool ZIMODBSERVER::CREATEKEYAPPEND(Symbol keyField, const QString& order) {
  if (!USED()) return fail(QStringLiteral("Die Tabelle ist nicht geöffnet."));
  const int position = FIELDPOS(keyField.name());
  // A field or tag that the table lacks is the caller's mistake: the
  // runtime's error box, and nothing is appended.
  QString mistake;
  if (position == 0)
    mistake = QStringLiteral("Das Schlüsselfeld %1 gibt es in der Tabelle %2 nicht.").arg(keyField.name(), NAMESYM().name());
  else if (FIELDINFO(rt::FIELDINFO_TYPE, position).toString() != u"N")
    mistake = QStringLiteral("Das Schlüsselfeld %1 ist nicht numerisch.").arg(keyField.name());
  else if (ORDERINFO(rt::ORDERINFO_NAME, order).toString().isEmpty())
    mistake = QStringLiteral("Die Sortierung %1 gibt es in der Tabelle %2 nicht.").arg(order, NAMESYM().name());
  if (!mistake.isEmpty()) {
    fail(mistake);
    rt::showMessage(QStringLiteral("CREATEKEYAPPEND: ") + mistake, QStringLiteral("Fehler"), rt::MsgIcon::Error);
    return false;
  }

  if (!COMMIT()) return false;
  // The key is taken by the append itself, under the file lock, so the
  // pointer does not wander to the last key first and the order is never
  // switched; the clients still hear that the record they show is current.
  NOTIFY(rt::NOTIFY_RECORDCHANGE);

  quint32 key = 0;
  armKeyAppend(position - 1, order, &key);
  const bool appended = APPEND();  // the class's own APPEND runs
  disarmKeyAppend();
  if (!appended || key == 0) return false;
  // The record already holds the key; writing it again tells the clients.
  FIELDPUT(position, Value(key));
  return true;
}

Value ZIMODBSERVER::MAX(Symbol field) {
  const int position = FIELDPOS(field.name());
  if (!USED() || position == 0) return Value(0);
  const qint64 start = RECNO();
  SUSPENDNOTIFICATION();
  GOTOP();
  const QString type = FIELDINFO(rt::FIELDINFO_TYPE, position).toString();
  quint32 number = 0;
  QString text;
  rt::Date date;
  while (!EoF()) {
    const Value v = FIELDGET(position);
    if (type == u"N" || type == u"F") {
      if (v.toNumber() > double(number))
        number = v.toNumber() >= double(std::numeric_limits<quint32>::max()) ? std::numeric_limits<quint32>::max()
                                                                            : quint32(v.toNumber());
    } else if (type == u"C") {
      if (v.compare(Value(text), true) > 0) text = v.toString();
    } else if (type == u"D") {
      if (v.toDate() > date) date = v.toDate();
    }
    if (!SKIP(1)) break;
  }
  GOTO(start);
  RESETNOTIFICATION();
  NOTIFY(rt::NOTIFY_RECORDCHANGE);
  if (type == u"N" || type == u"F") return Value(number);
  if (type == u"C") return Value(text);
  if (type == u"D") return Value(date);
  return Value(0);
}
