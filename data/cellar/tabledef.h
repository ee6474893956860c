#pragma once
// The layout of a table file as data: its file name, its table label and its
// fields in file order, each with the field rule that describes it (label,
// type and width, picture, required flag, range and the messages). The table
// classes build their FIELDDESC and field specifications from it, the data
// set tool creates the empty files from it, and tests compare it with files
// written by other programs.
//
// A rule is given in full on every field that uses it, so that a layout does
// not depend on the layouts of other tables; a rule shared by several tables
// carries the same values everywhere (checked by the data set tests).
#include "runtime/dbf/dbf.h"

#include <QString>

#include <optional>
#include <vector>

namespace gen {

// A label: name symbol, caption, description and help context.
struct LabelDef {
  QString name;
  QString caption;
  QString description;
  QString helpId;
};

// The text of a rule's message label (name: the rule's label name, no
// caption). A rule without message text and help id has no message label.
struct MessageDef {
  QString text;
  QString helpId;
  bool present() const { return !text.isEmpty() || !helpId.isEmpty(); }
  friend bool operator==(const MessageDef&, const MessageDef&) = default;
};

struct RuleDef {
  QString ruleClass;  // "WEINSTAM_W_ID"
  LabelDef label;
  char type = 'C';    // C N D L M
  int length = 0;
  int decimals = 0;
  QString picture;    // empty: none
  bool required = false;
  MessageDef requiredMessage;
  std::optional<double> rangeMin;  // a range is set when either end is given
  std::optional<double> rangeMax;
  MessageDef rangeMessage;
  MessageDef typeMessage;    // a value of the wrong type
  MessageDef lengthMessage;  // a value that is too long
  QString baseRule;          // the rule class this one derives from, if any

  bool hasRange() const { return rangeMin.has_value() || rangeMax.has_value(); }

  // Builders for the layout tables.
  RuleDef& withPicture(const QString& text);
  RuleDef& withRequired(const MessageDef& message = {});
  RuleDef& withRange(std::optional<double> minimum, std::optional<double> maximum, const MessageDef& message = {});
  RuleDef& withTypeMessage(const MessageDef& message);
  RuleDef& withLengthMessage(const MessageDef& message);
  RuleDef& derivedFrom(const QString& rule);
};

// A rule with its label, type and width and nothing optional set.
RuleDef rule(const QString& ruleClass, const LabelDef& label, char type, int length, int decimals = 0);

struct FieldDef {
  QString name;
  char type = 'C';
  int length = 0;
  int decimals = 0;
  RuleDef rule;
};

FieldDef field(const QString& name, char type, int length, int decimals, const RuleDef& rule);

struct TableDef {
  QString className;  // "WEINSTAM"
  QString fileName;   // as the class names it: "WEINSTAM.DBF", "Einheit", "Weinstil.dbf"
  LabelDef label;
  std::vector<FieldDef> fields;

  // The base name of the files in upper case ("EINHEIT" for "Einheit").
  QString baseName() const;
  // The DBF field descriptors in file order (offsets are left to the engine).
  std::vector<rt::dbf::DbfField> dbfFields() const;
  bool hasMemo() const;
  // Bytes of one record, the deleted flag included.
  int recordLength() const;
  // The field of that name (any letter case); nullptr when absent.
  const FieldDef* field(const QString& name) const;
};

}  // namespace gen
