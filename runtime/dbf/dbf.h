#pragma once
// The DBF file layout: header, field descriptors and the encoding of each
// field type inside a record. Pure functions over bytes; the table object
// (table.h) does the file access.
//
// Written layout: dBASE III / FoxPro 2.x (version 0x03, or 0xF5 with an FPT
// memo file), code page mark 0x03 (Windows-1252), memo pointers as 10 ASCII
// digits. Read besides: the Visual FoxPro layout (version 0x30/0x31/0x32:
// 263-byte backlink after the descriptors, 4-byte binary memo pointers).
#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace rt::dbf {

struct DbfField {
  QString name;       // upper case, at most 10 characters
  char type = 'C';    // C N F D L M (read besides: I, and others as raw text)
  int length = 0;     // bytes in the record
  int decimals = 0;
  int offset = 0;     // byte offset inside the record (the deleted flag is byte 0)
  bool binaryMemo = false;  // a 4-byte binary memo pointer (Visual FoxPro)
};

struct DbfHeader {
  unsigned char version = 0x03;
  QDate lastUpdate;
  quint32 recordCount = 0;
  quint16 headerLength = 0;
  quint16 recordLength = 1;
  unsigned char tableFlags = 0;  // byte 28: 0x01 structural CDX, 0x02 memo (VFP)
  unsigned char codePage = 0x03;
  std::vector<DbfField> fields;

  bool visualFoxPro() const { return version == 0x30 || version == 0x31 || version == 0x32; }
  bool hasMemoFields() const;
  int fieldIndex(const QString& name) const;  // case-insensitive; -1 when absent
};

inline constexpr int kDbfFixedHeader = 32;
inline constexpr int kVfpBacklink = 263;

// Reads the header from the first bytes of a file of `fileSize` bytes.
// `head` must hold at least the first 32 bytes; parseDbfHeader tells through
// `needed` how many bytes it wants when `head` is shorter than the header.
// Every count and length is checked against the others and the file size;
// a damaged header gives std::nullopt and a German message in `error`.
std::optional<DbfHeader> parseDbfHeader(const QByteArray& head, qint64 fileSize, QString* error, int* needed);

// A fresh FoxPro 2.x header for the fields (offsets and record length are
// computed here). Fails (nullopt, message) on bad names, types or lengths.
std::optional<DbfHeader> makeDbfHeader(std::vector<DbfField> fields, bool structuralIndex, QString* error);
QByteArray buildDbfHeader(const DbfHeader& header);
// The 8 bytes at offset 1: update date and record count.
QByteArray buildDbfCountBytes(const DbfHeader& header);

// Field codec over one record buffer (recordLength bytes, deleted flag first).
QByteArray fieldBytes(const QByteArray& record, const DbfField& f);
QString readCharField(const QByteArray& record, const DbfField& f);  // trailing blanks kept
double readNumberField(const QByteArray& record, const DbfField& f);  // blank or garbage -> 0
QDate readDateField(const QByteArray& record, const DbfField& f);     // blank -> null date
bool readLogicalField(const QByteArray& record, const DbfField& f);
quint32 readMemoBlock(const QByteArray& record, const DbfField& f);    // 0 = no memo

// The text of a number in a field of `length` with `decimals`: right-aligned,
// rounded half away from zero on its decimal digits. nullopt when it does not
// fit (never asterisks or cut digits).
std::optional<QByteArray> formatNumber(double value, int length, int decimals);

void writeCharField(QByteArray& record, const DbfField& f, const QByteArray& ansi);  // cut/padded
bool writeNumberField(QByteArray& record, const DbfField& f, double value);         // false: too wide
void writeDateField(QByteArray& record, const DbfField& f, const QDate& date);
void writeLogicalField(QByteArray& record, const DbfField& f, bool value);
void writeMemoBlock(QByteArray& record, const DbfField& f, quint32 block);
// The record of a new, empty row (all blanks; binary memo pointers zero).
QByteArray blankRecord(const DbfHeader& header);

}  // namespace rt::dbf
