#include "data/cellar/tabledef.h"

namespace gen {

RuleDef rule(const QString& ruleClass, const LabelDef& label, char type, int length, int decimals) {
  RuleDef r;
  r.ruleClass = ruleClass;
  r.label = label;
  r.type = type;
  r.length = length;
  r.decimals = decimals;
  return r;
}

RuleDef& RuleDef::withPicture(const QString& text) {
  picture = text;
  return *this;
}

RuleDef& RuleDef::withRequired(const MessageDef& message) {
  required = true;
  requiredMessage = message;
  return *this;
}

RuleDef& RuleDef::withRange(std::optional<double> minimum, std::optional<double> maximum, const MessageDef& message) {
  rangeMin = minimum;
  rangeMax = maximum;
  rangeMessage = message;
  return *this;
}

RuleDef& RuleDef::withTypeMessage(const MessageDef& message) {
  typeMessage = message;
  return *this;
}

RuleDef& RuleDef::withLengthMessage(const MessageDef& message) {
  lengthMessage = message;
  return *this;
}

RuleDef& RuleDef::derivedFrom(const QString& rule) {
  baseRule = rule;
  return *this;
}

FieldDef field(const QString& name, char type, int length, int decimals, const RuleDef& rule) {
  FieldDef f;
  f.name = name;
  f.type = type;
  f.length = length;
  f.decimals = decimals;
  f.rule = rule;
  return f;
}

QString TableDef::baseName() const {
  QString base = fileName.trimmed();
  const qsizetype dot = base.lastIndexOf(u'.');
  if (dot >= 0) base.truncate(dot);
  return base.toUpper();
}

std::vector<rt::dbf::DbfField> TableDef::dbfFields() const {
  std::vector<rt::dbf::DbfField> out;
  out.reserve(fields.size());
  for (const FieldDef& f : fields) {
    rt::dbf::DbfField d;
    d.name = f.name;
    d.type = f.type;
    d.length = f.length;
    d.decimals = f.decimals;
    out.push_back(d);
  }
  return out;
}

bool TableDef::hasMemo() const {
  for (const FieldDef& f : fields)
    if (f.type == 'M') return true;
  return false;
}

int TableDef::recordLength() const {
  int length = 1;
  for (const FieldDef& f : fields) length += f.length;
  return length;
}

const FieldDef* TableDef::field(const QString& name) const {
  for (const FieldDef& f : fields)
    if (f.name.compare(name, Qt::CaseInsensitive) == 0) return &f;
  return nullptr;
}

}  // namespace gen
