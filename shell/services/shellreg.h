#pragma once
// Reading and writing single settings by full key path
// ("HKEY_CURRENT_USER\SOFTWARE\Kellaris\53\Kellaris") and value name. Each
// call opens, reads or writes and closes; an absent or unreadable value reads
// as "" or 0, a write creates the key when needed.
#include <QString>

QString shellRegReadString(const QString& keyPath, const QString& name);
quint32 shellRegReadDword(const QString& keyPath, const QString& name);
bool shellRegValueExists(const QString& keyPath, const QString& name);
bool shellRegWriteString(const QString& keyPath, const QString& name, const QString& value);
bool shellRegWriteDword(const QString& keyPath, const QString& name, quint32 value);
bool shellRegRemoveValue(const QString& keyPath, const QString& name);
// "T" / "F"
inline QString switchText(bool on) { return on ? QStringLiteral("T") : QStringLiteral("F"); }
