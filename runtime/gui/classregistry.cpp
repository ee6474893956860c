#include "runtime/gui/classregistry.h"

#include "runtime/gui/commands.h"

#include <QHash>

namespace rt {

struct ClassRegistry::Impl {
  QHash<QString, ClassFactory> factories;
};

ClassRegistry& ClassRegistry::instance() {
  static ClassRegistry registry;
  return registry;
}

ClassRegistry::Impl& ClassRegistry::impl() const {
  static Impl impl;
  return impl;
}

void ClassRegistry::add(const QString& symbol, ClassFactory factory) {
  impl().factories.insert(symbolName(symbol), std::move(factory));
}

void ClassRegistry::add(const QString& symbol, OwnerOnlyFactory factory) {
  add(symbol, ClassFactory([f = std::move(factory)](QWidget* owner, const QVariantList&) { return f(owner); }));
}

void ClassRegistry::remove(const QString& symbol) { impl().factories.remove(symbolName(symbol)); }

bool ClassRegistry::has(const QString& symbol) const { return impl().factories.contains(symbolName(symbol)); }

QObject* ClassRegistry::create(const QString& symbol, QWidget* owner, const QVariantList& args) const {
  auto it = impl().factories.constFind(symbolName(symbol));
  if (it == impl().factories.constEnd() || !it.value()) return nullptr;
  auto factory = it.value();
  return factory(owner, args);
}

QStringList ClassRegistry::symbols() const {
  QStringList s = impl().factories.keys();
  s.sort();
  return s;
}

void registerClass(const QString& symbol, ClassFactory factory) {
  ClassRegistry::instance().add(symbol, std::move(factory));
}

ScopedClassRegistration::ScopedClassRegistration(const QString& symbol, ClassFactory factory)
    : symbol_(symbol) {
  ClassRegistry::instance().add(symbol, std::move(factory));
}

ScopedClassRegistration::ScopedClassRegistration(const QString& symbol, OwnerOnlyFactory factory)
    : symbol_(symbol) {
  ClassRegistry::instance().add(symbol, std::move(factory));
}

void registerClass(const QString& symbol, OwnerOnlyFactory factory) {
  ClassRegistry::instance().add(symbol, std::move(factory));
}

ScopedClassRegistration::~ScopedClassRegistration() { ClassRegistry::instance().remove(symbol_); }

}  // namespace rt
