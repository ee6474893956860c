#include "shell/services/shellreg.h"

#include "shell/services/nxreg.h"

// Each call is one key object and one value object, opened and closed again.

QString shellRegReadString(const QString& keyPath, const QString& name) {
  NXREGKEY key(keyPath);
  NXREGVALUE value(&key, rt::Value(name));
  value.READ();
  key.CLOSE();
  if (value.ERRSTAT() != 0 || !value.DATA().isString()) return {};
  return value.DATA().toString();
}

quint32 shellRegReadDword(const QString& keyPath, const QString& name) {
  NXREGKEY key(keyPath);
  NXREGVALUE value(&key, rt::Value(name), rt::Value(0), rt::Value(4));
  value.READ();
  key.CLOSE();
  if (value.ERRSTAT() != 0 || !value.DATA().isNumber()) return 0;
  const double n = value.DATA().toNumber();
  return n < 0 ? 0 : quint32(n);
}

bool shellRegValueExists(const QString& keyPath, const QString& name) {
  NXREGKEY key(keyPath);
  NXREGVALUE value(&key, rt::Value(name));
  value.READ();
  key.CLOSE();
  return value.ERRSTAT() == 0;
}

bool shellRegWriteString(const QString& keyPath, const QString& name, const QString& text) {
  NXREGKEY key(keyPath);
  NXREGVALUE value(&key, rt::Value(name), rt::Value(text), rt::Value(1));
  value.WRITE();
  key.CLOSE();
  return value.ERRSTAT() == 0;
}

bool shellRegWriteDword(const QString& keyPath, const QString& name, quint32 number) {
  NXREGKEY key(keyPath);
  NXREGVALUE value(&key, rt::Value(name), rt::Value(static_cast<unsigned long>(number)), rt::Value(4));
  value.WRITE();
  key.CLOSE();
  return value.ERRSTAT() == 0;
}

bool shellRegRemoveValue(const QString& keyPath, const QString& name) {
  NXREGKEY key(keyPath);
  NXREGVALUE value(&key, rt::Value(name));
  value.REMOVE();
  key.CLOSE();
  return value.ERRSTAT() == 0;
}
