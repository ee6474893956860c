/*
 * Turns typed text into field values, checks values against a field's rules and formats them for
 * display. typedNumber leaves text it cannot accept as text, so that the later type check can
 * quote it in its message. PERFORMVALIDATIONS clears the status, runs the built-in checks and
 * calls the virtual VALIDATE last; check() wraps it and hands back the message. The status lives
 * in the specification itself, so holders sharing one FIELDSPEC see the result of the latest
 * check, whoever ran it.
 */
#include "runtime/data/fieldspec.h"

#include "runtime/core/strings.h"
#include "runtime/dbf/dbf.h"

namespace rt {

Value typedNumber(const QString& text, std::optional<int> decimals) {
  if (text.trimmed().isEmpty()) return Value(0.0);
  int places = 0;
  const std::optional<double> n = ReadTypedNumber(text, &places);
  // With decimals = 2, "1,5" becomes the number 1.5, while "1,234" has three places and stays
  // text.
  if (n && (!decimals || places <= *decimals)) return Value(*n);
  return Value(text);
}

FIELDSPEC::FIELDSPEC(HYPERLABEL label, const QString& type, int length, int decimals)
    : label_(std::move(label)), type_(Upper(type).left(1)), length_(length), decimals_(decimals) {
  // type_ already holds a single upper-case letter here, so "memo" matches too; a length given
  // explicitly is kept.
  if (type_ == u"M" && length_ == 0) length_ = 10;
}

FIELDSPEC::~FIELDSPEC() = default;

// Like the setters below, replaces the rule together with its message: a call without a message
// drops an earlier one, and the fallback text applies again.
void FIELDSPEC::SETMINLENGTH(int length, std::optional<HYPERLABEL> message) {
  minLength_ = length;
  minLengthMessage_ = std::move(message);
}

void FIELDSPEC::SETRANGE(const Value& minimum, const Value& maximum, std::optional<HYPERLABEL> message) {
  min_ = minimum;
  max_ = maximum;
  rangeMessage_ = std::move(message);
}

void FIELDSPEC::SETVALIDATION(Validation validation, std::optional<HYPERLABEL> message) {
  validation_ = std::move(validation);
  validationMessage_ = std::move(message);
}

void FIELDSPEC::SETREQUIRED(bool required, std::optional<HYPERLABEL> message) {
  required_ = required;
  requiredMessage_ = std::move(message);
}

bool FIELDSPEC::VALIDATE(const Value&) { return true; }

void FIELDSPEC::setStatus(const QString& message) {
  status_ = HYPERLABEL(label_.NAMESYM(), label_.CAPTION(), message, label_.HELPCONTEXT());
}

QString FIELDSPEC::fieldName() const {
  if (!label_.CAPTION().isEmpty()) return label_.CAPTION();
  if (!label_.NAME().isEmpty()) return label_.NAME();
  return QStringLiteral("Das Feld");
}

// A label with a help context but no description still counts as a message. The result is always
// false, so that a check can return the call directly.
bool FIELDSPEC::fail(const std::optional<HYPERLABEL>& message, const QString& fallback) {
  if (message && !(message->DESCRIPTION().isEmpty() && message->HELPCONTEXT().isEmpty()))
    status_ = message;
  else
    setStatus(fallback);
  return false;
}

namespace {

// A type letter not listed here accepts every value.
bool typeFits(const QString& type, const Value& v) {
  if (type == u"C") return v.isString();
  if (type == u"M") return v.isString() || v.isBytes();
  if (type == u"N") return v.isNumber();
  if (type == u"D") return v.isDate();
  if (type == u"L") return v.isLogic();
  return true;
}

QString typeName(const QString& type) {
  if (type == u"N") return QStringLiteral("eine Zahl");
  if (type == u"D") return QStringLiteral("ein Datum");
  if (type == u"L") return QStringLiteral("ein logischer Wert");
  return QStringLiteral("ein Text");
}

}  // namespace

bool FIELDSPEC::PERFORMVALIDATIONS(const Value& value) {
  status_.reset();
  const QString field = fieldName();
  // NIL passes an optional field of any type, but another empty value must still fit the type: an
  // empty text in an N field fails.
  if (value.isNil() || value.isEmpty()) {
    if (required_) return fail(requiredMessage_, QStringLiteral("%1: Eine Eingabe ist erforderlich.").arg(field));
    // An empty value of an optional field needs no further checks.
    return value.isNil() || typeFits(type_, value) ||
           fail(typeMessage_, QStringLiteral("%1: Erwartet wird %2.").arg(field, typeName(type_)));
  }
  if (!typeFits(type_, value)) {
    // A text in a numeric field is what the user typed: the message says
    // what about it is no number for this field.
    if (type_ == u"N" && value.isString()) {
      const QString typed = value.toString().trimmed();
      int places = 0;
      if (!ReadTypedNumber(typed, &places))
        return fail(typeMessage_, QStringLiteral("%1: „%2“ ist keine Zahl (Dezimalzeichen: Komma oder Punkt).")
                                      .arg(field, typed));
      // The text does read as a number here, so the messages take it that typedNumber kept it for
      // its surplus decimals.
      if (decimals_ == 0)
        return fail(typeMessage_, QStringLiteral("%1: „%2“ – hier ist nur eine ganze Zahl möglich.").arg(field, typed));
      if (decimals_ == 1)
        return fail(typeMessage_, QStringLiteral("%1: „%2“ – hier ist höchstens eine Nachkommastelle möglich.")
                                      .arg(field, typed));
      return fail(typeMessage_, QStringLiteral("%1: „%2“ – hier sind höchstens %3 Nachkommastellen möglich.")
                                    .arg(field, typed)
                                    .arg(decimals_));
    }
    return fail(typeMessage_, QStringLiteral("%1: Erwartet wird %2.").arg(field, typeName(type_)));
  }
  if (type_ == u"C" && length_ > 0 && value.toString().size() > length_)
    return fail(lengthMessage_, QStringLiteral("%1: nicht mehr als %2 Zeichen erlaubt").arg(field).arg(length_));
  if (type_ == u"N" && length_ > 0 && !dbf::formatNumber(value.toNumber(), length_, decimals_))
    return fail(lengthMessage_,
                QStringLiteral("%1: Die Zahl passt nicht in %2 Stellen.").arg(field).arg(length_));
  // Trailing blanks count towards the maximum above but not here: "abc  " is 5 long there and 3
  // here.
  if (minLength_ > 0 && value.isString() && RTrim(value.toString()).size() < minLength_)
    return fail(minLengthMessage_,
                QStringLiteral("%1: mindestens %2 Zeichen erforderlich").arg(field).arg(minLength_));
  // Both ends are inclusive. The message names both when both are set, even though only one was
  // crossed.
  const bool belowMin = !min_.isNil() && value.compare(min_, true) < 0;
  const bool aboveMax = !max_.isNil() && value.compare(max_, true) > 0;
  if (belowMin || aboveMax) {
    QString text;
    if (!min_.isNil() && !max_.isNil())
      text = QStringLiteral("%1: Der Wert muss zwischen %2 und %3 liegen.").arg(field, min_.asString(), max_.asString());
    else if (!min_.isNil())
      text = QStringLiteral("%1: Der Wert muss mindestens %2 sein.").arg(field, min_.asString());
    else
      text = QStringLiteral("%1: Der Wert darf höchstens %2 sein.").arg(field, max_.asString());
    return fail(rangeMessage_, text);
  }
  if (validation_ && !validation_(value))
    return fail(validationMessage_, QStringLiteral("%1: Der Wert ist ungültig.").arg(field));
  if (!VALIDATE(value)) {
    // status_ was reset at the start, so a label found here can only come from the hook and is
    // kept.
    if (!status_) setStatus(QString());
    return false;
  }
  return true;
}

std::optional<QString> FIELDSPEC::check(const Value& value) {
  if (PERFORMVALIDATIONS(value)) return std::nullopt;
  return status_ ? status_->DESCRIPTION() : QString();
}

QString FIELDSPEC::format(const Value& value) const {
  if (!picture_.isEmpty()) return Transform(value, picture_);
  if (value.isNumber()) return Str(value.toNumber(), length_ > 0 ? length_ : -1, decimals_);
  return value.asString();
}

// label_ is declared before spec_ and so is built first, while the parameter still owns the
// pointer. With the members swapped, the pointer would be moved away before its caption is read.
DATAFIELD::DATAFIELD(Symbol name, std::shared_ptr<FIELDSPEC> spec)
    : label_(spec ? HYPERLABEL(name, spec->label().CAPTION(), spec->label().DESCRIPTION(),
                               spec->label().HELPCONTEXT())
                  : HYPERLABEL(name)),
      spec_(std::move(spec)) {}

DATAFIELD::DATAFIELD(HYPERLABEL label, std::shared_ptr<FIELDSPEC> spec)
    : label_(std::move(label)), spec_(std::move(spec)) {}

}  // namespace rt
