#include "runtime/core/value.h"

#include "runtime/core/textorder.h"

#include "runtime/core/strings.h"

#include <cmath>

namespace rt {

Value Value::number(double n, int decimals) {
  Value v;
  v.v_ = Number{n, decimals};
  return v;
}

Value Value::nullPointer() {
  Value v;
  v.v_ = Bytes{QByteArray(), true};
  return v;
}

bool Value::isNullPointer() const {
  auto* b = std::get_if<Bytes>(&v_);
  return b && b->null;
}

QString Value::toString() const {
  auto* s = std::get_if<QString>(&v_);
  return s ? *s : QString();
}

double Value::toNumber() const {
  auto* n = std::get_if<Number>(&v_);
  return n ? n->value : 0.0;
}

Date Value::toDate() const {
  auto* d = std::get_if<Date>(&v_);
  return d ? *d : Date();
}

bool Value::toLogic() const {
  auto* b = std::get_if<bool>(&v_);
  return b && *b;
}

Symbol Value::toSymbol() const {
  auto* s = std::get_if<Symbol>(&v_);
  return s ? *s : Symbol();
}

QByteArray Value::toBytes() const {
  auto* b = std::get_if<Bytes>(&v_);
  return b ? b->data : QByteArray();
}

int Value::decimals() const {
  auto* n = std::get_if<Number>(&v_);
  return n ? n->decimals : 0;
}

QString Value::typeLetter() const {
  switch (type()) {
    case Type::Nil: return QStringLiteral("U");
    case Type::String: return QStringLiteral("C");
    case Type::Number: return QStringLiteral("N");
    case Type::Date: return QStringLiteral("D");
    case Type::Logic: return QStringLiteral("L");
    case Type::Symbol: return QStringLiteral("#");
    case Type::Bytes: return QStringLiteral("P");
  }
  return QStringLiteral("U");
}

Value Value::emptyOf(Type t) {
  switch (t) {
    case Type::Nil: return Value();
    case Type::String: return Value(QString());
    case Type::Number: return Value(0);
    case Type::Date: return Value(Date());
    case Type::Logic: return Value(false);
    case Type::Symbol: return Value(Symbol());
    case Type::Bytes: return nullPointer();
  }
  return Value();
}

bool Value::isEmpty() const {
  switch (type()) {
    case Type::Nil: return true;
    case Type::String: return AllTrim(toString()).isEmpty();
    case Type::Number: return toNumber() == 0;
    case Type::Date: return toDate().isEmpty();
    case Type::Logic: return !toLogic();
    case Type::Symbol: return toSymbol().isNull();
    case Type::Bytes: return isNullPointer();
  }
  return true;
}

namespace {

int sign(qsizetype x) { return x < 0 ? -1 : (x > 0 ? 1 : 0); }

// Texts order as the table engine's tags do (see textorder.h).
int compareText(const QString& a, const QString& b, bool exact) {
  // (Equal texts, as a list's group values mostly are, need no weights.)
  if (!exact) {
    if (b.isEmpty()) return 0;
    if (a.size() >= b.size()) {
      const QStringView head = QStringView(a).left(b.size());
      return head == b ? 0 : compareTextOrder(head, b);
    }
  }
  return a == b ? 0 : compareTextOrder(a, b);
}

}  // namespace

int Value::compare(const Value& other, bool exact) const {
  if (type() != other.type()) return type() < other.type() ? -1 : 1;
  switch (type()) {
    case Type::Nil: return 0;
    case Type::String: return compareText(toString(), other.toString(), exact);
    case Type::Number: {
      double a = toNumber(), b = other.toNumber();
      return a < b ? -1 : (a > b ? 1 : 0);
    }
    case Type::Date: {
      Date a = toDate(), b = other.toDate();
      return a < b ? -1 : (a > b ? 1 : 0);
    }
    case Type::Logic: return int(toLogic()) - int(other.toLogic());
    case Type::Symbol: {
      Symbol a = toSymbol(), b = other.toSymbol();
      return a == b ? 0 : (a < b ? -1 : 1);
    }
    case Type::Bytes: {
      if (isNullPointer() || other.isNullPointer()) return int(!isNullPointer()) - int(!other.isNullPointer());
      return sign(toBytes().compare(other.toBytes()));
    }
  }
  return 0;
}

bool Value::equals(const Value& other) const {
  if (type() != other.type()) return false;
  if (type() == Type::String) {
    const QString a = toString(), b = other.toString();
    if (b.isEmpty()) return true;
    return a.startsWith(b);
  }
  return compare(other, true) == 0;
}

bool Value::exactlyEquals(const Value& other) const {
  if (type() != other.type()) return false;
  return compare(other, true) == 0;
}

QString Value::asString() const {
  switch (type()) {
    case Type::Nil: return QStringLiteral("NIL");
    case Type::String: return toString();
    case Type::Number: return AllTrim(Str(*this));
    case Type::Date: return DToC(toDate());
    case Type::Logic: return toLogic() ? QStringLiteral(".T.") : QStringLiteral(".F.");
    case Type::Symbol: return toSymbol().name();
    case Type::Bytes:
      return isNullPointer() ? QStringLiteral("NULL_PTR") : QStringLiteral("<%1 Bytes>").arg(toBytes().size());
  }
  return QString();
}

QString Value::debugString() const {
  switch (type()) {
    case Type::String: return u'"' + toString() + u'"';
    case Type::Symbol: return u'#' + toSymbol().name();
    default: return asString();
  }
}

QString Str(const Value& n, int width, int decimals) {
  if (decimals < 0 && width < 0) decimals = n.decimals();
  return Str(n.toNumber(), width, decimals);
}

}  // namespace rt
