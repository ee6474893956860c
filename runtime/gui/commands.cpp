#include "runtime/gui/commands.h"

#include <QStringList>

namespace rt {

CommandTarget::~CommandTarget() = default;

void CommandTarget::addCommand(const QString& symbol, std::function<void()> method) {
  commands_.insert(symbolName(symbol), std::move(method));
}

bool CommandTarget::hasCommand(const QString& symbol) const { return commands_.contains(symbolName(symbol)); }

bool CommandTarget::runCommand(const QString& symbol) {
  auto it = commands_.constFind(symbolName(symbol));
  if (it == commands_.constEnd()) return false;
  // Copy: the method may replace the table (a menu rebuilt by its own command).
  auto method = it.value();
  method();
  return true;
}

QStringList CommandTarget::commandNames() const {
  QStringList names = commands_.keys();
  names.sort();
  return names;
}

}  // namespace rt
