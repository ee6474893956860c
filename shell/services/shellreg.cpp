#include "shell/services/shellreg.h"

#include "platform/settings/registry.h"
#include "runtime/core/win1252.h"

#include <QtEndian>

#include <cstring>

namespace {

struct KeyRef {
  platform::RegRoot root = platform::RegRoot::CurrentUser;
  QString path;
  bool ok = false;
};

KeyRef splitPath(const QString& keyPath) {
  KeyRef k;
  QString p = keyPath;
  p.replace('/', '\\');
  const int cut = p.indexOf('\\');
  const auto root = platform::regRootFromName(cut < 0 ? p : p.left(cut));
  if (!root) return k;
  k.root = *root;
  k.path = cut < 0 ? QString() : p.mid(cut + 1);
  while (k.path.endsWith('\\')) k.path.chop(1);
  k.ok = true;
  return k;
}

bool read(const QString& keyPath, const QString& name, platform::RegData* out) {
  const KeyRef k = splitPath(keyPath);
  return k.ok && platform::regQueryValue(k.root, k.path, name, out) == platform::kRegOk;
}

bool write(const QString& keyPath, const QString& name, const platform::RegData& data) {
  const KeyRef k = splitPath(keyPath);
  if (!k.ok || platform::regCreateKey(k.root, k.path) != platform::kRegOk) return false;
  return platform::regSetValue(k.root, k.path, name, data) == platform::kRegOk;
}

}  // namespace

QString shellRegReadString(const QString& keyPath, const QString& name) {
  platform::RegData d;
  if (!read(keyPath, name, &d) || (d.type != 1 && d.type != 2)) return {};
  QByteArray b = d.bytes;
  const int nul = b.indexOf('\0');
  if (nul >= 0) b.truncate(nul);
  return rt::fromAnsi(b);
}

quint32 shellRegReadDword(const QString& keyPath, const QString& name) {
  platform::RegData d;
  if (!read(keyPath, name, &d) || d.bytes.size() < 4) return 0;
  if (d.type == 4) {
    quint32 v = 0;
    std::memcpy(&v, d.bytes.constData(), 4);  // machine byte order, as the store keeps it
    return v;
  }
  if (d.type == 5) return qFromBigEndian<quint32>(d.bytes.constData());
  return 0;
}

bool shellRegValueExists(const QString& keyPath, const QString& name) {
  platform::RegData d;
  return read(keyPath, name, &d);
}

bool shellRegWriteString(const QString& keyPath, const QString& name, const QString& value) {
  return write(keyPath, name, platform::regString(value));
}

bool shellRegWriteDword(const QString& keyPath, const QString& name, quint32 value) {
  return write(keyPath, name, platform::regDword(value));
}

bool shellRegRemoveValue(const QString& keyPath, const QString& name) {
  const KeyRef k = splitPath(keyPath);
  return k.ok && platform::regDeleteValue(k.root, k.path, name) == platform::kRegOk;
}
