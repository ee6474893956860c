#include "platform/outside/profile.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

namespace platform {

QString profileDirectory() {
  const QString env = qEnvironmentVariable("KELL_SETTINGS_DIR");
  if (!env.isEmpty()) return env;
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Kellaris";
}

QString profilePath() { return profileDirectory() + "/WIN.INI"; }

namespace {

QStringList readLines(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QString text = QString::fromUtf8(f.readAll());
  text.replace("\r\n", "\n");
  QStringList lines = text.split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

bool isSection(const QString& line, QString* name) {
  const QString t = line.trimmed();
  if (!t.startsWith('[') || !t.endsWith(']')) return false;
  *name = t.mid(1, t.size() - 2).trimmed();
  return true;
}

bool keyOf(const QString& line, QString* key, QString* value) {
  const QString t = line.trimmed();
  if (t.isEmpty() || t.startsWith(';')) return false;
  const int eq = t.indexOf('=');
  if (eq <= 0) return false;
  *key = t.left(eq).trimmed();
  if (value) *value = t.mid(eq + 1).trimmed();
  return true;
}

}  // namespace

Profile::Profile(QString path) : path_(std::move(path)) {}

QString Profile::getString(const QString& section, const QString& key, const QString& defaultValue) const {
  bool in = false;
  for (const QString& line : readLines(path_)) {
    QString name, k, v;
    if (isSection(line, &name)) {
      in = name.compare(section, Qt::CaseInsensitive) == 0;
    } else if (in && keyOf(line, &k, &v) && k.compare(key, Qt::CaseInsensitive) == 0) {
      return v;
    }
  }
  return defaultValue;
}

int Profile::getInt(const QString& section, const QString& key, int defaultValue) const {
  bool ok = false;
  const int v = getString(section, key).toInt(&ok);
  return ok ? v : defaultValue;
}

bool Profile::writeString(const QString& section, const QString& key, const QString& value) {
  QStringList lines = readLines(path_);
  int sectionAt = -1, keyAt = -1, insertAt = -1;
  bool in = false;
  for (int i = 0; i < lines.size(); ++i) {
    QString name, k;
    if (isSection(lines[i], &name)) {
      if (in) break;
      in = name.compare(section, Qt::CaseInsensitive) == 0;
      if (in) sectionAt = i, insertAt = i + 1;
    } else if (in) {
      if (!lines[i].trimmed().isEmpty()) insertAt = i + 1;
      if (keyOf(lines[i], &k, nullptr) && k.compare(key, Qt::CaseInsensitive) == 0) {
        keyAt = i;
        break;
      }
    }
  }
  const QString entry = key + "=" + value;
  if (keyAt >= 0) {
    if (value.isNull())
      lines.removeAt(keyAt);
    else
      lines[keyAt] = entry;
  } else if (!value.isNull()) {
    if (sectionAt < 0) {
      lines << "[" + section + "]" << entry;
    } else {
      lines.insert(insertAt, entry);
    }
  }
  QDir().mkpath(QFileInfo(path_).absolutePath());
  QSaveFile f(path_);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write((lines.join("\r\n") + "\r\n").toUtf8());
  return f.commit();
}

QString GetProfileString(const QString& section, const QString& key, const QString& defaultValue) {
  return Profile().getString(section, key, defaultValue);
}

int GetProfileInt(const QString& section, const QString& key, int defaultValue) {
  return Profile().getInt(section, key, defaultValue);
}

bool WriteProfileString(const QString& section, const QString& key, const QString& value) {
  return Profile().writeString(section, key, value);
}

}  // namespace platform
