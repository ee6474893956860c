#pragma once
// Command routing by symbol. The runtime called methods by name at run time;
// here each window class lists the methods a command may reach in a command
// table (symbol → member function), filled in its constructor.
#include <QHash>
#include <QString>

#include <functional>
#include <initializer_list>
#include <utility>

namespace rt {

// Symbols are case-insensitive and kept in upper case.
inline QString symbolName(const QString& s) { return s.trimmed().toUpper(); }

class CommandTarget {
 public:
  virtual ~CommandTarget();

  // Runs the method named `symbol`; false when this object has none.
  bool runCommand(const QString& symbol);
  bool hasCommand(const QString& symbol) const;
  QStringList commandNames() const;

 protected:
  void addCommand(const QString& symbol, std::function<void()> method);
  // addCommands(this, {{"WLAND", &STARTWINDOW::WLAND}, ...})
  template <class T>
  void addCommands(T* self, std::initializer_list<std::pair<const char*, void (T::*)()>> table) {
    for (const auto& [name, method] : table) addCommand(QString::fromLatin1(name), [self, m = method] { (self->*m)(); });
  }

 private:
  QHash<QString, std::function<void()>> commands_;
};

}  // namespace rt
