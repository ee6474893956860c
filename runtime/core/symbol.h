#pragma once
// Symbols: case-insensitive names, stored upper-case and interned, so that a
// symbol is one number that compares and hashes in constant time.
#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <functional>

namespace rt {

class Symbol {
 public:
  // The null symbol (no name).
  Symbol() = default;
  explicit Symbol(QStringView name);
  // (Spellings met before are found without converting them.)
  Symbol(const char* name);
  Symbol(const QString& name) : Symbol(QStringView(name)) {}

  // The upper-case name ("" for the null symbol).
  const QString& name() const;
  unsigned id() const { return id_; }
  bool isNull() const { return id_ == 0; }

  friend bool operator==(Symbol a, Symbol b) { return a.id_ == b.id_; }
  friend bool operator!=(Symbol a, Symbol b) { return a.id_ != b.id_; }
  // Orders by name, so sorted containers of symbols read alphabetically.
  friend bool operator<(Symbol a, Symbol b);

 private:
  unsigned id_ = 0;
};

inline size_t qHash(Symbol s, size_t seed = 0) { return ::qHash(s.id(), seed); }

}  // namespace rt

template <>
struct std::hash<rt::Symbol> {
  size_t operator()(rt::Symbol s) const noexcept { return std::hash<unsigned>()(s.id()); }
};
