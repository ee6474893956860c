#include "platform/settings/regfile.h"

#include "runtime/core/win1252.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cstring>

using namespace platform;

namespace {

const RegValueEntry* findValue(const RegKeyBlock& k, const QString& name) {
  for (const auto& v : k.values)
    if (v.name == name) return &v;
  return nullptr;
}

quint32 dwordOf(const RegData& d) {
  quint32 n = 0;
  std::memcpy(&n, d.bytes.constData(), 4);
  return n;
}

}  // namespace

TEST(RegFile, ReadsHandWrittenRegedit4) {
  QByteArray file = rt::toAnsi(
      u"REGEDIT4\r\n"
      u"\r\n"
      u"; a comment\r\n"
      u"[HKEY_CURRENT_USER\\SOFTWARE\\Kellaris\\53\\Pfad]\r\n"
      u"@=\"Standard\"\r\n"
      u"\"Daten\"=\"C:\\\\Kellaris\\\\Daten\\\\\"\r\n"
      u"\"Zitat\"=\"er sagte \\\"Prost\\\"\"\r\n"
      u"\"Größe\"=dword:0000002a\r\n"
      u"\"Voll\"=dword:ffffffff\r\n"
      u"\"Bild\"=hex:01,02,ff,\\\r\n"
      u"  10\r\n"
      u"\"Pfad2\"=hex(2):25,54,45,4d,50,25,00\r\n"
      u"\"Neun\"=hex(63):aa\r\n"
      u"\"Kaputt\"=dword:xyz\r\n"
      u"Müll ohne Anführung\r\n"
      u"\"Halb\"=\"offen\r\n"
      u"\"Weg\"=-\r\n"
      u"\r\n"
      u"[HKEY_CURRENT_USER\\Zweiter]\r\n"
      u"\"a\"=\"b\"\r\n");
  ParsedRegFile p = parseRegFile(file);
  EXPECT_TRUE(p.hasHeader);
  ASSERT_EQ(p.keys.size(), 2);
  const RegKeyBlock& k = p.keys[0];
  EXPECT_EQ(k.path, "HKEY_CURRENT_USER\\SOFTWARE\\Kellaris\\53\\Pfad");
  ASSERT_TRUE(findValue(k, ""));
  EXPECT_EQ(findValue(k, "")->data, regString("Standard"));
  EXPECT_EQ(findValue(k, "Daten")->data, regString("C:\\Kellaris\\Daten\\"));
  EXPECT_EQ(findValue(k, "Zitat")->data, regString("er sagte \"Prost\""));
  EXPECT_EQ(dwordOf(findValue(k, QStringLiteral("Größe"))->data), 42u);
  EXPECT_EQ(dwordOf(findValue(k, "Voll")->data), 0xFFFFFFFFu);
  EXPECT_EQ(findValue(k, "Bild")->data, (RegData{3, QByteArray("\x01\x02\xff\x10", 4)}));
  EXPECT_EQ(findValue(k, "Pfad2")->data, (RegData{2, QByteArray("%TEMP%\0", 7)}));
  EXPECT_EQ(findValue(k, "Neun")->data, (RegData{0x63, QByteArray("\xaa", 1)}));
  EXPECT_FALSE(findValue(k, "Kaputt"));
  EXPECT_FALSE(findValue(k, "Halb"));
  EXPECT_FALSE(findValue(k, "Weg"));
  EXPECT_EQ(p.malformedLines, 3);
  EXPECT_EQ(findValue(p.keys[1], "a")->data, regString("b"));
}

TEST(RegFile, ReadsVersion5Utf16Export) {
  QString text = QStringLiteral(
      "Windows Registry Editor Version 5.00\r\n\r\n"
      "[HKEY_CURRENT_USER\\Software\\Kellaris\\53\\User]\r\n"
      "\"Name\"=\"Jürgen Weiß €\"\r\n"
      "\"Erw\"=hex(2):25,00,41,00,e4,00,00,00\r\n"
      "\"Zahl\"=dword:00000007\r\n");
  QByteArray bytes("\xFF\xFE", 2);
  bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  ParsedRegFile p = parseRegFile(bytes);
  ASSERT_EQ(p.keys.size(), 1);
  EXPECT_TRUE(p.hasHeader);
  EXPECT_EQ(findValue(p.keys[0], "Name")->data, regString(QStringLiteral("Jürgen Weiß €")));
  EXPECT_EQ(findValue(p.keys[0], "Erw")->data, (RegData{2, QByteArray("%A\xe4\0", 4)}));
  EXPECT_EQ(dwordOf(findValue(p.keys[0], "Zahl")->data), 7u);
}

TEST(RegFile, WritesRegedit4BytesAndReadsThemBack) {
  RegKeyBlock key{"HKEY_CURRENT_USER\\SOFTWARE\\Kellaris\\53\\Kellaris", {}};
  key.values.append({"", regString("std")});
  key.values.append({"Titel", regString(QStringLiteral("Größe \"A\" \\ B"))});
  key.values.append({"Zähler", regDword(0xFFFFFFFFu)});
  key.values.append({"Zeilen", regString("a\r\nb")});
  key.values.append({"Typ9", RegData{9, QByteArray("\x01", 1)}});
  key.values.append({"Kurz", RegData{4, QByteArray("\x01\x02", 2)}});
  QByteArray big(30, '\x11');
  key.values.append({"Platz", RegData{3, big}});
  QByteArray out = writeRegFile({key});
  QString text = rt::fromAnsi(out);
  EXPECT_TRUE(text.startsWith("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Kellaris\\53\\Kellaris]\r\n@=\"std\"\r\n"));
  EXPECT_TRUE(text.contains(QStringLiteral("\"Titel\"=\"Größe \\\"A\\\" \\\\ B\"\r\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("\"Zähler\"=dword:ffffffff\r\n")));
  EXPECT_TRUE(text.contains("\"Zeilen\"=hex(1):61,0d,0a,62,00\r\n"));
  EXPECT_TRUE(text.contains("\"Typ9\"=hex(9):01\r\n"));
  EXPECT_TRUE(text.contains("\"Kurz\"=hex(4):01,02\r\n"));
  EXPECT_TRUE(text.contains(",\\\r\n  11,"));
  EXPECT_FALSE(text.contains(QRegularExpression("[^\r]\n")));
  for (const QString& line : text.split("\r\n")) EXPECT_LE(line.size(), 80) << line.toStdString();
  EXPECT_TRUE(out.contains("Gr\xf6\xdf" "e"));  // Windows-1252 bytes

  ParsedRegFile back = parseRegFile(out);
  EXPECT_EQ(back.malformedLines, 0);
  ASSERT_EQ(back.keys.size(), 1);
  ASSERT_EQ(back.keys[0].values.size(), key.values.size());
  for (qsizetype i = 0; i < key.values.size(); ++i) {
    EXPECT_EQ(back.keys[0].values[i].name, key.values[i].name);
    EXPECT_EQ(back.keys[0].values[i].data, key.values[i].data) << key.values[i].name.toStdString();
  }
}

TEST(RegFile, GarbageNeverCrashes) {
  for (const char* junk : {"", "\xFF\xFE", "\xFF\xFE\x41", "[", "[]", "[HKEY", "\"a\"=hex(:", "\"a\"=hex(zz):1",
                           "@=hex:1,2,3,\\", "\"=", "\"a\"=hex:100", "REGEDIT4\n[X]\n\"a\"=dword:123456789"}) {
    ParsedRegFile p = parseRegFile(QByteArray(junk));
    for (const auto& k : p.keys) EXPECT_TRUE(k.values.isEmpty() || k.path == "X");
  }
}

TEST(RegFile, RandomBytesNeverCrash) {
  // Mutations of a valid file: every prefix and single-byte damage.
  RegKeyBlock key{"HKEY_CURRENT_USER\\A", {{"s", regString("x\"y")}, {"d", regDword(5)}, {"b", RegData{3, QByteArray(40, 'z')}}}};
  const QByteArray good = writeRegFile({key});
  for (qsizetype n = 0; n <= good.size(); ++n) parseRegFile(good.left(n));
  quint32 seed = 12345;
  for (int round = 0; round < 2000; ++round) {
    QByteArray bad = good;
    for (int k = 0; k < 3; ++k) {
      seed = seed * 1103515245u + 12345u;
      bad[qsizetype((seed >> 8) % quint32(bad.size()))] = char(seed >> 24);
    }
    ParsedRegFile p = parseRegFile(bad);
    for (const auto& k : p.keys)
      for (const auto& v : k.values) EXPECT_LE(v.data.bytes.size(), bad.size());
  }
}
