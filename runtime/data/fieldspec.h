#pragma once
// Field specifications: the type, width and input rules of one field (of a
// table or of a form control), and a data field that binds a field name to
// its specification.
//
// A value is checked in this order; the first failure decides:
//   1. required: an empty value of a required field fails;
//      an empty value of a field that is not required passes at once;
//   2. type: a text for C and M, a number for N, a date for D, a logic
//      value for L (a text given for N is what the user typed where no
//      number for the field could be read: its message names it);
//   3. length: a text longer than the field, a number that does not fit the
//      field's width and decimals;
//   4. minimum length (texts, trailing blanks not counted);
//   5. range: below the minimum or above the maximum (either may be absent);
//   6. the validation function;
//   7. VALIDATE, the hook a specification class overrides.
// Each failure gives the description of its message label when one was set,
// otherwise a German text of its own naming the field.
#include "runtime/core/value.h"
#include "runtime/data/hyperlabel.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace rt {

// The value of a text typed into a control of a numeric field: the number
// it gives (ReadTypedNumber: a comma or a point separates the decimals; a
// blank text is 0), else, and when it has more decimals than `decimals`
// allows (none given: any), the text itself, which the field's check
// refuses with a message naming it.
Value typedNumber(const QString& text, std::optional<int> decimals = std::nullopt);

class FIELDSPEC {
 public:
  // type: "C", "N", "D", "L" or "M" (memo fields have length 10).
  FIELDSPEC(HYPERLABEL label, const QString& type, int length = 0, int decimals = 0);
  virtual ~FIELDSPEC();

  const HYPERLABEL& label() const { return label_; }
  Symbol NAMESYM() const { return label_.NAMESYM(); }
  const QString& TYPE() const { return type_; }  // the type letter
  int LENGTH() const { return length_; }
  int DECIMALS() const { return decimals_; }

  const QString& PICTURE() const { return picture_; }
  void PICTURE(const QString& picture) { picture_ = picture; }

  // Minimum length of a text; -1 = none.
  int MINLENGTH() const { return minLength_; }
  void SETMINLENGTH(int length, std::optional<HYPERLABEL> message = {});
  // Range; a NIL end is open.
  const Value& MIN() const { return min_; }
  const Value& MAX() const { return max_; }
  void SETRANGE(const Value& minimum, const Value& maximum, std::optional<HYPERLABEL> message = {});
  using Validation = std::function<bool(const Value&)>;
  void SETVALIDATION(Validation validation, std::optional<HYPERLABEL> message = {});
  bool REQUIRED() const { return required_; }
  void SETREQUIRED(bool required, std::optional<HYPERLABEL> message = {});
  // Messages for a value of the wrong type and of the wrong length.
  void WRONGTYPEMESSAGE(std::optional<HYPERLABEL> message) { typeMessage_ = std::move(message); }
  void LENGTHMESSAGE(std::optional<HYPERLABEL> message) { lengthMessage_ = std::move(message); }
  const std::optional<HYPERLABEL>& LENGTHMESSAGE() const { return lengthMessage_; }

  // Runs every check (see the file comment); false when one fails, with
  // STATUS() describing it (a label whose description is the message).
  bool PERFORMVALIDATIONS(const Value& value);
  // The last failure; nullopt after a passed check.
  const std::optional<HYPERLABEL>& STATUS() const { return status_; }
  // nullopt when the value passes; otherwise the message to show. The text
  // is empty when VALIDATE failed and reported the failure itself.
  std::optional<QString> check(const Value& value);

  // The value as the field shows it: the picture applied when there is one,
  // otherwise the runtime's plain form (numbers with the field's decimals).
  QString format(const Value& value) const;

 protected:
  // The hook of specification classes, run after every other check passed;
  // false rejects the value. A rejecting hook may set its own message with
  // setStatus(); without one the failure carries an empty text.
  virtual bool VALIDATE(const Value& value);
  void setStatus(const QString& message);

 private:
  bool fail(const std::optional<HYPERLABEL>& message, const QString& fallback);
  QString fieldName() const;

  HYPERLABEL label_;
  QString type_;
  int length_ = 0;
  int decimals_ = 0;
  QString picture_;
  int minLength_ = -1;
  std::optional<HYPERLABEL> minLengthMessage_;
  Value min_, max_;
  std::optional<HYPERLABEL> rangeMessage_;
  Validation validation_;
  std::optional<HYPERLABEL> validationMessage_;
  bool required_ = false;
  std::optional<HYPERLABEL> requiredMessage_;
  std::optional<HYPERLABEL> typeMessage_;
  std::optional<HYPERLABEL> lengthMessage_;
  std::optional<HYPERLABEL> status_;
};

// A field name with its label and specification (shared: a table's field
// and a form's control may hold the same specification).
class DATAFIELD {
 public:
  DATAFIELD() = default;
  DATAFIELD(Symbol name, std::shared_ptr<FIELDSPEC> spec);
  DATAFIELD(HYPERLABEL label, std::shared_ptr<FIELDSPEC> spec);

  Symbol NAMESYM() const { return label_.NAMESYM(); }
  const HYPERLABEL& label() const { return label_; }
  FIELDSPEC* fieldSpec() const { return spec_.get(); }
  const std::shared_ptr<FIELDSPEC>& sharedFieldSpec() const { return spec_; }

 private:
  HYPERLABEL label_;
  std::shared_ptr<FIELDSPEC> spec_;
};

}  // namespace rt
