#pragma once
// The xBase expression compiler and evaluator of the table engine: index
// keys, FOR conditions, filters, scopes and relation keys.
//
// Language: field names (any letter case, an optional "alias->" prefix is
// ignored), literals ("text", 'text', [text], numbers, .T./.F.), the
// operators + - * / % on numbers, + and - on texts, date + number,
// date - date, comparisons = (non-exact: the left text begins with the right
// one), ==, <, <=, >, >=, #, <>, != and $ (is contained in), .AND., .OR.,
// .NOT. and !, parentheses, and only pure functions: STRZERO, STR, VAL,
// UPPER, LOWER, TRIM, RTRIM, ALLTRIM, LTRIM, LEFT, RIGHT, SUBSTR, DTOS, STOD,
// CTOD, DTOC, YEAR, MONTH, DAY, IIF, DESCEND, DELETED, RECNO, LEN, SPACE,
// PADL, PADR, PADC, EMPTY, ABS, INT, ROUND, AT, REPLICATE, MIN, MAX.
// Function names may be shortened to their first four letters, as xBase
// allows. Expressions can come from files received from outside (index
// files), so nothing here touches files, processes, the environment or
// macros; an unknown name, a syntax error or a type error is a clear German
// message, never a crash.
#include "runtime/core/date.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace rt::dbf {

// A value inside an expression. Kept apart from rt::Value so that key
// building over many records needs no conversions; toValue/fromValue in
// table.h cross over.
struct ExprValue {
  enum class Kind { Nil, String, Number, Date, Logic };
  Kind kind = Kind::Nil;
  QString s;
  double n = 0;
  rt::Date d;
  bool b = false;
  int decimals = -1;  // decimals of a numeric field, -1 when unknown

  static ExprValue str(QString v) { ExprValue x; x.kind = Kind::String; x.s = std::move(v); return x; }
  static ExprValue num(double v, int dec = -1) { ExprValue x; x.kind = Kind::Number; x.n = v; x.decimals = dec; return x; }
  static ExprValue date(rt::Date v) { ExprValue x; x.kind = Kind::Date; x.d = v; return x; }
  static ExprValue logic(bool v) { ExprValue x; x.kind = Kind::Logic; x.b = v; return x; }
  // The letter of the xBase type: C N D L, U for NIL.
  char typeLetter() const;
};

// What an expression reads while it is evaluated: the fields of one record.
class ExprContext {
 public:
  virtual ~ExprContext();
  virtual ExprValue field(int index) const = 0;
  virtual bool deleted() const = 0;
  virtual quint32 recNo() const = 0;
};

// Maps a field name (upper case, alias removed) to its index; -1 when the
// table has no such field.
class ExprFields {
 public:
  virtual ~ExprFields();
  virtual int fieldIndex(const QString& name) const = 0;
};

class Expr {
 public:
  // Parses `text`. Field names are resolved through `fields`; nullptr on a
  // syntax error or an unknown name or function, with the message in `error`.
  static std::unique_ptr<Expr> compile(const QString& text, const ExprFields& fields, QString* error);
  ~Expr();
  Expr(const Expr&) = delete;
  Expr& operator=(const Expr&) = delete;

  const QString& text() const { return text_; }
  // Evaluates over one record; nullopt on a run-time type error or a
  // division by zero, with the message in `error`.
  std::optional<ExprValue> evaluate(const ExprContext& record, QString* error = nullptr) const;
  // The fields the expression reads (indices), so callers can tell whether
  // a change of a record touches it.
  const std::vector<int>& fieldsUsed() const { return fieldsUsed_; }

  struct Node;

 private:
  Expr() = default;
  QString text_;
  std::unique_ptr<Node> root_;
  std::vector<int> fieldsUsed_;
};

}  // namespace rt::dbf
