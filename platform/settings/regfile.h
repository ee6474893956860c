#pragma once
// The text format of Windows registry export files. Reads both "REGEDIT4"
// (Windows-1252) and "Windows Registry Editor Version 5.00" (UTF-16LE) files
// and writes REGEDIT4, so that a key exported on Windows can be brought along.
//
// Value data is kept as the ANSI registry functions see it: texts (types 1,
// 2 and 7) are Windows-1252 bytes with their terminating NUL, a DWORD is four
// bytes in the machine's byte order, anything else the bytes as written.
#include <QByteArray>
#include <QList>
#include <QString>

namespace platform {

struct RegData {
  quint32 type = 0;
  QByteArray bytes;
  friend bool operator==(const RegData&, const RegData&) = default;
};

struct RegValueEntry {
  QString name;  // "" is the key's unnamed default value ("@" in the file)
  RegData data;
};

struct RegKeyBlock {
  QString path;  // the full path as written, root included ("HKEY_CURRENT_USER\SOFTWARE\...")
  QList<RegValueEntry> values;
};

struct ParsedRegFile {
  QList<RegKeyBlock> keys;
  int malformedLines = 0;  // lines that were skipped
  bool hasHeader = false;  // the first line is one of the two headers
};

// Never fails: a line that cannot be read makes its value (or, for a key
// line, the key and its values) missing and is counted.
ParsedRegFile parseRegFile(const QByteArray& bytes);
// REGEDIT4 text, Windows-1252, CR LF.
QByteArray writeRegFile(const QList<RegKeyBlock>& keys);

// Helpers for callers that build values.
RegData regString(const QString& text, quint32 type = 1);
RegData regDword(quint32 value);

}  // namespace platform
