// The DBF layout and field codec, checked as bytes.
#include "runtime/dbf/dbf.h"
#include "runtime/dbf/fpt.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace rt::dbf;

namespace {

QByteArray readAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

struct NumberCase {
  double value;
  int length;
  int decimals;
  const char* text;  // nullptr: refused
};

class FormatNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(FormatNumber, RightAlignedRoundedOrRefused) {
  const auto& c = GetParam();
  auto t = formatNumber(c.value, c.length, c.decimals);
  if (c.text == nullptr) {
    EXPECT_FALSE(t.has_value()) << t->constData();
  } else {
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(*t, QByteArray(c.text));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatNumber,
                         ::testing::Values(NumberCase{12.5, 10, 2, "     12.50"}, NumberCase{-3.25, 6, 1, "  -3.3"},
                                           NumberCase{2.675, 6, 2, "  2.68"}, NumberCase{0.5, 3, 0, "  1"},
                                           NumberCase{-0.5, 3, 0, " -1"}, NumberCase{-0.001, 5, 2, " 0.00"},
                                           NumberCase{99999, 5, 0, "99999"}, NumberCase{100000, 5, 0, nullptr},
                                           NumberCase{99.995, 5, 2, nullptr}, NumberCase{-1234, 4, 0, nullptr},
                                           NumberCase{1e300, 20, 0, nullptr}, NumberCase{0, 1, 0, "0"},
                                           NumberCase{42, 8, 0, "      42"}, NumberCase{1.005, 8, 2, "    1.01"},
                                           NumberCase{0.29, 6, 2, "  0.29"}, NumberCase{-0.5, 6, 2, " -0.50"},
                                           NumberCase{0.05, 5, 2, " 0.05"}, NumberCase{0.125, 5, 2, " 0.13"},
                                           NumberCase{-0.125, 6, 2, " -0.13"}, NumberCase{123.45, 8, 2, "  123.45"},
                                           NumberCase{5, 6, 2, "  5.00"}, NumberCase{-0.0, 4, 1, " 0.0"},
                                           NumberCase{99.99, 5, 2, "99.99"}, NumberCase{-99.99, 5, 2, nullptr},
                                           NumberCase{1e14, 20, 2, "  100000000000000.00"},
                                           NumberCase{123456789012.345, 16, 3, "123456789012.345"},
                                           // Half cents worked out in binary: three bottles at the mean of
                                           // 94.10 and 94.11, and at the mean of 88.06 and 88.07.
                                           NumberCase{(94.10 + 94.11) / 2 * 3, 8, 2, "  282.32"},
                                           NumberCase{(88.06 + 88.07) / 2 * 3, 8, 2, "  264.20"}));

TEST(DbfHeader, ReadsBothFixtureVariants) {
  for (const char* name : {"SAMPLE.DBF", "VFP.DBF"}) {
    const QByteArray bytes = readAll(QStringLiteral(KELL_SHARED_DIR "/fixtures/xbase/") + QLatin1String(name));
    ASSERT_FALSE(bytes.isEmpty()) << name;
    QString error;
    int needed = 0;
    auto h = parseDbfHeader(bytes, bytes.size(), &error, &needed);
    ASSERT_TRUE(h.has_value()) << name << " " << error.toStdString();
    EXPECT_EQ(h->recordCount, 8u);
    EXPECT_EQ(h->lastUpdate.year(), 2026);
    ASSERT_EQ(h->fields.size(), 7u);
    EXPECT_EQ(h->fields[0].name, "ID");
    EXPECT_EQ(h->fields[3].decimals, 2);
    EXPECT_EQ(h->fields[6].type, 'M');
    EXPECT_EQ(h->fields[6].binaryMemo, h->visualFoxPro());
    EXPECT_EQ(h->visualFoxPro(), QByteArray(name) == "VFP.DBF");
  }
}

TEST(DbfHeader, WrittenHeaderIsConventional) {
  QString error;
  auto h = makeDbfHeader({{"id", 'N', 8, 0}, {"Name", 'C', 30, 0}, {"NOTES", 'M', 0, 0}}, true, &error);
  ASSERT_TRUE(h.has_value()) << error.toStdString();
  h->lastUpdate = QDate(2026, 12, 21);
  h->recordCount = 3;
  const QByteArray b = buildDbfHeader(*h);
  ASSERT_EQ(b.size(), 32 + 3 * 32 + 1);
  EXPECT_EQ(quint8(b[0]), 0xF5);
  EXPECT_EQ(quint8(b[1]), 26);
  EXPECT_EQ(quint8(b[4]), 3);
  EXPECT_EQ(quint8(b[8]) | (quint8(b[9]) << 8), b.size());
  EXPECT_EQ(quint8(b[10]), 1 + 8 + 30 + 10);
  EXPECT_EQ(quint8(b[28]), 0x01);
  EXPECT_EQ(quint8(b[29]), 0x03);
  EXPECT_EQ(b.mid(32, 3), QByteArray("ID\0", 3));
  EXPECT_EQ(b[32 + 11], 'N');
  EXPECT_EQ(quint8(b[b.size() - 1]), 0x0D);
  int needed = 0;
  auto back = parseDbfHeader(b, b.size() + 3 * 49, &error, &needed);
  ASSERT_TRUE(back.has_value()) << error.toStdString();
  EXPECT_EQ(back->fields[1].name, "NAME");
}

TEST(DbfHeader, RefusesBadStructures) {
  QString error;
  EXPECT_FALSE(makeDbfHeader({{"A", 'C', 0, 0}}, false, &error));
  EXPECT_FALSE(makeDbfHeader({{"A", 'N', 5, 4}}, false, &error));
  EXPECT_FALSE(makeDbfHeader({{"A", 'X', 5, 0}}, false, &error));
  EXPECT_FALSE(makeDbfHeader({{"ELEVENCHARS", 'C', 5, 0}}, false, &error));
  EXPECT_FALSE(makeDbfHeader({{"A", 'C', 5, 0}, {"a", 'C', 5, 0}}, false, &error));
  EXPECT_FALSE(error.isEmpty());
}

TEST(DbfCodec, FieldsRoundTrip) {
  QString error;
  auto h = makeDbfHeader({{"N", 'N', 6, 2}, {"C", 'C', 5, 0}, {"D", 'D', 8, 0}, {"L", 'L', 1, 0}, {"M", 'M', 10, 0}},
                         false, &error);
  ASSERT_TRUE(h);
  QByteArray r = blankRecord(*h);
  EXPECT_EQ(readNumberField(r, h->fields[0]), 0.0);
  EXPECT_FALSE(readDateField(r, h->fields[2]).isValid());
  EXPECT_EQ(readMemoBlock(r, h->fields[4]), 0u);
  EXPECT_TRUE(writeNumberField(r, h->fields[0], -12.345));
  EXPECT_FALSE(writeNumberField(r, h->fields[0], 1234.5));
  EXPECT_EQ(readNumberField(r, h->fields[0]), -12.35);  // the refused write left the field alone
  writeCharField(r, h->fields[1], "abcdefg");
  EXPECT_EQ(readCharField(r, h->fields[1]), "abcde");
  writeDateField(r, h->fields[2], QDate(2024, 1, 15));
  EXPECT_EQ(fieldBytes(r, h->fields[2]), "20240115");
  writeLogicalField(r, h->fields[3], true);
  EXPECT_TRUE(readLogicalField(r, h->fields[3]));
  writeMemoBlock(r, h->fields[4], 17);
  EXPECT_EQ(fieldBytes(r, h->fields[4]), "        17");
  EXPECT_EQ(readMemoBlock(r, h->fields[4]), 17u);
}

TEST(MemoFileTest, WritesReadsAndReusesBlocks) {
  QTemporaryDir dir;
  const QString path = dir.filePath("T.FPT");
  ASSERT_TRUE(MemoFile::create(path));
  const QByteArray header = readAll(path);
  ASSERT_EQ(header.size(), 512);
  EXPECT_EQ(header.mid(0, 4), QByteArray("\0\0\0\x08", 4));
  EXPECT_EQ(header.mid(6, 2), QByteArray("\0\x40", 2));
  MemoFile m;
  QString error;
  ASSERT_TRUE(m.open(path, true, &error));
  auto b1 = m.write(0, {MemoType::Text, QByteArray(100, 'x')}, &error);
  ASSERT_TRUE(b1);
  EXPECT_EQ(*b1, 8u);
  EXPECT_EQ(m.nextFreeBlock(), 10u);
  auto b2 = m.write(*b1, {MemoType::Text, "short"}, &error);  // fits the old blocks
  EXPECT_EQ(*b2, 8u);
  auto b3 = m.write(*b2, {MemoType::Binary, QByteArray(200, '\1')}, &error);  // does not
  EXPECT_EQ(*b3, 10u);
  auto back = m.read(*b3, &error);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->type, MemoType::Binary);
  EXPECT_EQ(back->data.size(), 200);
  const QByteArray bytes = readAll(path);
  EXPECT_EQ(bytes.mid(10 * 64, 8), QByteArray("\0\0\0\0\0\0\0\xC8", 8));
  EXPECT_FALSE(m.read(5000, &error));
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
