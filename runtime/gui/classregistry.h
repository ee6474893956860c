#pragma once
// Creation of classes by symbol. The runtime created a class from its name at
// run time; here each subsystem registers a factory per class symbol (in its
// own registerClasses() function, which the program calls at start-up; static
// registrars would be dropped by the linker from static libraries).
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

class QObject;
class QWidget;

namespace rt {

// Creates an object of the class with `owner` as its owner; may return null
// when the object decided not to open (it then cleaned up after itself).
// `args` are the constructor's arguments after the owner (NIL is an invalid
// QVariant), for the few classes that take more than their owner.
using ClassFactory = std::function<QObject*(QWidget* owner, const QVariantList& args)>;
using OwnerOnlyFactory = std::function<QObject*(QWidget* owner)>;

class ClassRegistry {
 public:
  static ClassRegistry& instance();

  // Registers (or replaces) the factory of a class symbol.
  void add(const QString& symbol, ClassFactory factory);
  void add(const QString& symbol, OwnerOnlyFactory factory);
  void remove(const QString& symbol);
  bool has(const QString& symbol) const;
  // Creates the class; null when the symbol is not registered.
  QObject* create(const QString& symbol, QWidget* owner, const QVariantList& args = {}) const;
  QStringList symbols() const;

 private:
  ClassRegistry() = default;
  struct Impl;
  Impl& impl() const;
};

// Shorthand for ClassRegistry::instance().add(...).
void registerClass(const QString& symbol, ClassFactory factory);
void registerClass(const QString& symbol, OwnerOnlyFactory factory);

// Keeps a registration for its lifetime (tests).
class ScopedClassRegistration {
 public:
  ScopedClassRegistration(const QString& symbol, ClassFactory factory);
  ScopedClassRegistration(const QString& symbol, OwnerOnlyFactory factory);
  ~ScopedClassRegistration();
  ScopedClassRegistration(const ScopedClassRegistration&) = delete;
  ScopedClassRegistration& operator=(const ScopedClassRegistration&) = delete;

 private:
  QString symbol_;
};

}  // namespace rt
