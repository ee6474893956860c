#pragma once
// The shape shared by every table class: the table's file and label, its
// fields with their field rules (FIELDDESC), the opening rules of the four
// optional creation arguments, and a field access/assign pair per field.
// A class hands its layout to the base and adds only its own methods.
#include "data/cellar/tabledef.h"
#include "framework/zimodbserver.h"

#include <QString>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

// One entry of FIELDDESC: the field's symbol, its name and a new rule object.
struct FieldDescEntry {
  rt::Symbol symbol;
  QString name;
  std::shared_ptr<rt::FIELDSPEC> rule;
};

// A new rule object from its description: label, type and width, picture
// and, where set, the range, the required flag and the two messages.
std::shared_ptr<rt::FIELDSPEC> makeFieldRule(const gen::RuleDef& rule);
// FIELDDESC of a layout: new rule objects on every call.
std::vector<FieldDescEntry> fieldDescOf(const gen::TableDef& def);
// The file a stored table name opens: surrounding blanks dropped, ".DBF"
// added to a name without extension ("Einheit" -> "Einheit.DBF").
QString tableFileName(const QString& stored);

// Whether a value can be written into the field of that name of the
// server's table without being cut: a number must fit the field's width and
// decimals; other values always fit. An unknown field does not fit.
bool fitsField(const rt::DBSERVER& server, const QString& field, const rt::Value& value);
// The same check with the field's description read once, for many values.
class FieldFit {
 public:
  FieldFit() = default;
  FieldFit(const rt::DBSERVER& server, const QString& field);
  bool fits(const rt::Value& value) const;

 private:
  bool known_ = false;
  bool numeric_ = false;
  int length_ = 0, decimals_ = 0;
};

// Field values for a new record.
using FieldValues = std::vector<std::pair<QString, rt::Value>>;

// Appends a record through the server's own APPEND and writes the values.
// Every value is tested against its field first: one that does not fit
// refuses the whole append. Nothing is written after a failed append.
// False when refused or when the append or a write failed.
bool appendRecordWith(rt::DBSERVER& server, const FieldValues& values);
// Writes values into the current record after the same test; nothing is
// written when one does not fit.
bool putFields(rt::DBSERVER& server, const FieldValues& values);

// The vintage key (wine id in 5 digits, year in 4) and the stock key (with
// the bottle type in 2 more).
QString vintageKey(int wineId, int year);
QString stockKey(int wineId, int year, int bottleType);

// A number read from a field: 0 for NIL and for non-numbers.
int intOf(const rt::Value& value);

class TableClass : public ZIMODBSERVER {
 public:
  // Opens the table at once. shared and readOnly count only when they are
  // logic values (shared otherwise follows the global exclusive setting,
  // readOnly stays false); the driver counts only as a text. A file name
  // contributes only its name: the directory always comes from CDBFPATH().
  TableClass(gen::TableDef def, const QString& file, const rt::Value& shared, const rt::Value& readOnly,
             const rt::Value& driver);

  // The data directory (DATENPFAD).
  QString CDBFPATH() const override;
  QString CNAME() const override { return cName_; }
  // The directory of an explicitly named file (kept, not used to open).
  const QString& explicitPath() const { return cDbfPath_; }
  const QString& XDRIVER() const { return xDriver_; }
  bool LREADONLYMODE() const { return readOnlyMode_; }
  const rt::Value& LSHAREDMODE() const { return sharedMode_; }

  std::vector<FieldDescEntry> FIELDDESC() const { return fieldDescOf(def_); }
  // Every table class names no index file of its own.
  std::vector<QString> INDEXLIST() const { return {}; }
  const gen::TableDef& layout() const { return def_; }

  // Whether the table opened.
  bool isOpen() const { return USED() && !openFailed_; }

 protected:
  // Reads and writes by name; the base are FIELDGET / FIELDPUT.
  rt::Value get(const char* field) { return ACCESS(rt::Symbol(field)); }
  rt::Value set(const char* field, const rt::Value& value) { return ASSIGN(rt::Symbol(field), value); }

 private:
  gen::TableDef def_;
  QString cDbfPath_;
  QString cName_;
  QString xDriver_ = QStringLiteral("DBFCDX");
  bool readOnlyMode_ = false;
  rt::Value sharedMode_;
  bool openFailed_ = false;
};

// An access/assign pair of one field, reached by name so that a class's own
// assign runs.
#define KELL_TABLE_FIELD(NAME)                                          \
  rt::Value NAME() { return get(#NAME); }                               \
  rt::Value NAME(const rt::Value& value) { return set(#NAME, value); }
