#include "data/cellar/tableclass.h"

#include "runtime/core/strings.h"
#include "runtime/dbf/dbf.h"
#include "shell/services/globals.h"

#include <QFileInfo>

#include <cmath>

using rt::Symbol;
using rt::Value;

namespace {

std::optional<rt::HYPERLABEL> messageLabel(const gen::RuleDef& rule, const gen::MessageDef& message) {
  if (!message.present()) return std::nullopt;
  return rt::HYPERLABEL(Symbol(rule.label.name), QString(), message.text, message.helpId);
}

Value limit(const std::optional<double>& end) { return end ? Value(*end) : Value(); }

}  // namespace

std::shared_ptr<rt::FIELDSPEC> makeFieldRule(const gen::RuleDef& rule) {
  rt::HYPERLABEL label(Symbol(rule.label.name), rule.label.caption, rule.label.description, rule.label.helpId);
  auto spec = std::make_shared<rt::FIELDSPEC>(label, QString(QChar::fromLatin1(rule.type)), rule.length, rule.decimals);
  if (!rule.picture.isEmpty()) spec->PICTURE(rule.picture);
  if (rule.typeMessage.present()) spec->WRONGTYPEMESSAGE(messageLabel(rule, rule.typeMessage));
  if (rule.lengthMessage.present()) spec->LENGTHMESSAGE(messageLabel(rule, rule.lengthMessage));
  if (rule.hasRange()) spec->SETRANGE(limit(rule.rangeMin), limit(rule.rangeMax), messageLabel(rule, rule.rangeMessage));
  if (rule.required) spec->SETREQUIRED(true, messageLabel(rule, rule.requiredMessage));
  return spec;
}

std::vector<FieldDescEntry> fieldDescOf(const gen::TableDef& def) {
  std::vector<FieldDescEntry> out;
  out.reserve(def.fields.size());
  for (const gen::FieldDef& f : def.fields) out.push_back({Symbol(f.name), f.name, makeFieldRule(f.rule)});
  return out;
}

QString tableFileName(const QString& stored) {
  const QString name = stored.trimmed();
  if (QFileInfo(name).suffix().isEmpty()) return name + QStringLiteral(".DBF");
  return name;
}

bool fitsField(const rt::DBSERVER& server, const QString& field, const Value& value) {
  return FieldFit(server, field).fits(value);
}

FieldFit::FieldFit(const rt::DBSERVER& server, const QString& field) {
  const int position = server.FIELDPOS(field);
  known_ = position != 0;
  if (!known_) return;
  numeric_ = server.FIELDINFO(rt::FIELDINFO_TYPE, position).toString() == u"N";
  if (!numeric_) return;
  length_ = intOf(server.FIELDINFO(rt::FIELDINFO_LENGTH, position));
  decimals_ = intOf(server.FIELDINFO(rt::FIELDINFO_DECIMALS, position));
}

bool FieldFit::fits(const Value& value) const {
  if (!known_) return false;
  if (!value.isNumber() || !numeric_) return true;
  return rt::dbf::formatNumber(value.toNumber(), length_, decimals_).has_value();
}

bool putFields(rt::DBSERVER& server, const FieldValues& values) {
  for (const auto& [name, value] : values)
    if (!fitsField(server, name, value)) return false;
  for (const auto& [name, value] : values)
    if (server.FIELDPUT(Symbol(name), value).isNil() && !value.isNil()) return false;
  return true;
}

bool appendRecordWith(rt::DBSERVER& server, const FieldValues& values) {
  for (const auto& [name, value] : values)
    if (!fitsField(server, name, value)) return false;
  if (!server.APPEND()) return false;
  return putFields(server, values);
}

QString vintageKey(int wineId, int year) { return rt::StrZero(wineId, 5) + rt::StrZero(year, 4); }

QString stockKey(int wineId, int year, int bottleType) {
  return vintageKey(wineId, year) + rt::StrZero(bottleType, 2);
}

int intOf(const Value& value) {
  if (!value.isNumber()) return 0;
  const double n = value.toNumber();
  if (!std::isfinite(n)) return 0;
  if (n >= 2147483647.0) return 2147483647;
  if (n <= -2147483648.0) return -2147483647 - 1;
  return int(n);
}

TableClass::TableClass(gen::TableDef def, const QString& file, const Value& shared, const Value& readOnly,
                       const Value& driver)
    : def_(std::move(def)), cName_(tableFileName(def_.fileName)) {
  if (shared.isLogic()) sharedMode_ = shared;
  if (readOnly.isLogic()) readOnlyMode_ = readOnly.toLogic();
  if (driver.isString()) xDriver_ = driver.toString();
  if (!file.isEmpty()) {
    // Only the name counts; the directory is kept but the file is always
    // taken from the data directory.
    QString path = file;
    path.replace(u'\\', u'/');
    const QFileInfo info(path);
    if (!info.fileName().isEmpty()) cName_ = info.fileName();
    cDbfPath_ = info.path() == u"." ? QString() : info.path() + u'/';
  }
  const bool opened = ZIMODBSERVER::INIT(QString(), sharedMode_, Value(readOnlyMode_), Value(xDriver_)) && USED();
  HYPERLABEL(rt::HYPERLABEL(Symbol(def_.label.name), def_.label.caption, def_.label.description, def_.label.helpId));
  if (!opened) {
    openFailed_ = true;
    return;
  }
  for (const FieldDescEntry& entry : FIELDDESC()) {
    const int position = FIELDPOS(entry.name);
    if (position > 0) SETDATAFIELD(position, rt::DATAFIELD(entry.symbol, entry.rule));
  }
  GOTOP();
}

QString TableClass::CDBFPATH() const { return DATENPFAD; }
