// Tables written by an independent xBase engine and by python3-dbf, read and
// changed through the table object; our tables read back by python3-dbf.
#include "runtime/core/strings.h"
#include "runtime/core/win1252.h"
#include "runtime/dbf/cdx.h"
#include "runtime/dbf/table.h"
#include "tablefixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>

using namespace rt::dbf;
using testutil::walk;
using testutil::python;

namespace {

const char* kDumpScript = R"PY(
import dbf, json, sys
t = dbf.Table(sys.argv[1], codepage='cp1252')
t.open()
rows = []
for r in t:
    row = {'deleted': dbf.is_deleted(r)}
    for name in t.field_names:
        v = r[name]
        if v is None: v = ''
        elif hasattr(v, 'strftime'): v = v.strftime('%Y%m%d')
        elif isinstance(v, bool): v = 'T' if v else 'F'
        elif isinstance(v, bytes): v = v.decode('cp1252')
        row[name.upper()] = v
    rows.append(row)
t.close()
print(json.dumps(rows))
)PY";

QJsonArray dumpWithPython(const QString& path) {
  const QString out = python(QString::fromLatin1(kDumpScript), {path});
  EXPECT_FALSE(out.startsWith("ERROR")) << out.toStdString();
  return QJsonDocument::fromJson(out.toUtf8()).array();
}

// Compares every field of every record with what python3-dbf reads.
void expectSameAsPython(Table& t, const QString& path) {
  const QJsonArray rows = dumpWithPython(path);
  ASSERT_EQ(qsizetype(rows.size()), qsizetype(t.recCount()));
  for (quint32 r = 1; r <= t.recCount(); ++r) {
    ASSERT_TRUE(t.goTo(r));
    const QJsonObject row = rows[int(r - 1)].toObject();
    EXPECT_EQ(t.isDeleted(), row["deleted"].toBool()) << r;
    for (int i = 0; i < t.fieldCount(); ++i) {
      const DbfField& f = t.field(i);
      const rt::Value v = t.fieldGet(i);
      const QJsonValue p = row[f.name];
      switch (f.type) {
        case 'N': EXPECT_DOUBLE_EQ(v.toNumber(), p.toDouble()) << r << " " << f.name.toStdString(); break;
        case 'D': EXPECT_EQ(rt::DToS(v.toDate()).trimmed(), p.toString()) << r; break;
        case 'L': EXPECT_EQ(v.toLogic() ? "T" : "F", p.toString()) << r; break;
        default:
          EXPECT_EQ(rt::RTrim(v.toString()).toStdString(), rt::RTrim(p.toString()).toStdString())
              << r << " " << f.name.toStdString();
      }
    }
  }
}

struct Row {
  quint32 recno;
  int id;
  QByteArray name;
  QByteArray country;
  double price;
  QByteArray bought;  // yyyymmdd or blanks
  bool active;
  bool deleted;
};

// The rows of the fixture tables (their README).
std::vector<Row> fixtureRows(Table& t) {
  std::vector<Row> rows;
  const bool hide = engineSettings().hideDeleted;
  engineSettings().hideDeleted = false;
  for (quint32 r = 1; r <= t.recCount(); ++r) {
    t.goTo(r);
    rows.push_back({r, int(t.fieldGet(0).toNumber()), rt::toAnsi(t.fieldGet(1).toString()),
                    rt::toAnsi(t.fieldGet(2).toString()), t.fieldGet(3).toNumber(),
                    rt::toAnsi(rt::DToS(t.fieldGet(4).toDate())), t.fieldGet(5).toLogic(), t.isDeleted()});
  }
  engineSettings().hideDeleted = hide;
  return rows;
}

// The other writer's UPPER: ASCII letters only.
QByteArray asciiUpper(const QByteArray& s) {
  QByteArray out = s;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return out;
}

QByteArray numKey(double v) { return encodeNumericKey(v); }

std::vector<quint32> sortedBy(std::vector<Row> rows, const std::function<QByteArray(const Row&)>& key,
                              const std::function<bool(const Row&)>& keep = nullptr, bool unique = false,
                              bool descending = false) {
  std::vector<std::pair<QByteArray, quint32>> keys;
  for (const Row& r : rows)
    if (!keep || keep(r)) keys.emplace_back(key(r), r.recno);
  std::sort(keys.begin(), keys.end());
  if (unique) {
    std::vector<std::pair<QByteArray, quint32>> firsts;
    for (const auto& k : keys)
      if (firsts.empty() || firsts.back().first != k.first) firsts.push_back(k);
    keys = firsts;
  }
  std::vector<quint32> out;
  for (const auto& k : keys) out.push_back(k.second);
  if (descending) std::reverse(out.begin(), out.end());
  return out;
}

class FixtureTable : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    path = testutil::copyFixture(dir, QString::fromLatin1(GetParam()));
  }
  void TearDown() override { engineSettings() = EngineSettings{}; }
  QTemporaryDir dir;
  QString path;
};

TEST_P(FixtureTable, ReadsFieldForFieldLikePython) {
  Table t;
  ASSERT_TRUE(t.open(path, true, true)) << t.status().toStdString();
  EXPECT_EQ(t.recCount(), 8u);
  expectSameAsPython(t, path);
  t.goTo(4);
  EXPECT_EQ(t.fieldGet(1).toString(), QStringLiteral("Müller-Thurgau                "));
  EXPECT_EQ(t.fieldGet(6).toString(), QStringLiteral("Umlaute in CP1252: äöüßÄÖÜ"));
  EXPECT_EQ(t.fieldGet(3).decimals(), 2);
  t.goTo(5);
  EXPECT_TRUE(t.fieldGet(4).toDate().isEmpty());
  EXPECT_DOUBLE_EQ(t.fieldGet(3).toNumber(), -3.25);
  t.goTo(2);
  EXPECT_GT(t.fieldGet(6).toString().size(), 200);
}

TEST_P(FixtureTable, WalksEveryTagInTheStoredOrder) {
  Table t;
  engineSettings().hideDeleted = false;
  ASSERT_TRUE(t.open(path, true, true)) << t.status().toStdString();
  // In the order the independent engine created them (their header pages), not by name.
  EXPECT_EQ(t.orderNames(), (QStringList{"NAME", "ID", "DATENAME", "PRICEDESC", "COUNTRY", "ACTIVENAME", "LIVE"}));
  const auto rows = fixtureRows(t);
  EXPECT_EQ(walk(t, "name"), sortedBy(rows, [](const Row& r) { return asciiUpper(r.name); }));
  EXPECT_EQ(walk(t, "ID"), sortedBy(rows, [](const Row& r) { return QByteArray::number(r.id).rightJustified(10); }));
  EXPECT_EQ(walk(t, "DateName"), sortedBy(rows, [](const Row& r) {
              return (r.bought.trimmed().isEmpty() ? QByteArray(8, ' ') : r.bought) + r.name;
            }));
  EXPECT_EQ(walk(t, "PRICEDESC"),
            sortedBy(rows, [](const Row& r) { return numKey(r.price); }, nullptr, false, true));
  EXPECT_EQ(walk(t, "COUNTRY"), sortedBy(rows, [](const Row& r) { return asciiUpper(r.country); }, nullptr, true));
  EXPECT_EQ(walk(t, "ACTIVENAME"),
            sortedBy(rows, [](const Row& r) { return asciiUpper(r.name); }, [](const Row& r) { return r.active; }));
  EXPECT_EQ(walk(t, "LIVE"), sortedBy(rows, [](const Row& r) { return QByteArray::number(r.id).rightJustified(10); },
                                      [](const Row& r) { return !r.deleted; }));
  const auto info = t.orderInfo(t.orderNames().indexOf("PRICEDESC") + 1);
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->descending);
  EXPECT_EQ(info->keyType, 'N');
  EXPECT_EQ(info->valueWidth, 10);
  EXPECT_EQ(info->key, "PRICE");
}

TEST_P(FixtureTable, DeletedRecordsAreHiddenByDefault) {
  Table t;
  ASSERT_TRUE(t.open(path));
  std::vector<quint32> natural;
  for (t.goTop(); !t.eof(); t.skip()) natural.push_back(t.recNo());
  EXPECT_EQ(natural, (std::vector<quint32>{1, 2, 3, 4, 6, 7, 8}));
  t.setOrder("ID");
  EXPECT_FALSE(t.seek(rt::Value("         5"), false));
  EXPECT_TRUE(t.eof());
}

TEST_P(FixtureTable, ChangedRecordsKeepEveryTagConsistent) {
  {
    Table t;
    ASSERT_TRUE(t.open(path)) << t.status().toStdString();
    ASSERT_TRUE(t.goTo(4));
    ASSERT_TRUE(t.fieldPut(1, rt::Value("Müller Neu")));
    ASSERT_TRUE(t.fieldPut(3, rt::Value(7.5)));
    ASSERT_TRUE(t.fieldPut(6, rt::Value("Neuer Text mit ä")));
    ASSERT_TRUE(t.commit()) << t.status().toStdString();
    ASSERT_TRUE(t.goTo(3));
    ASSERT_TRUE(t.deleteRecord());
    ASSERT_TRUE(t.goTo(1));
    ASSERT_TRUE(t.fieldPut(5, rt::Value(false)));
    ASSERT_TRUE(t.fieldPut(2, rt::Value("Zypern")));
    ASSERT_TRUE(t.commit());
    ASSERT_TRUE(t.append());
    ASSERT_TRUE(t.fieldPut(0, rt::Value(9)));
    ASSERT_TRUE(t.fieldPut(1, rt::Value("Neu")));
    ASSERT_TRUE(t.fieldPut(5, rt::Value(true)));
    ASSERT_TRUE(t.commit());
  }
  CdxFile cdx;
  ASSERT_TRUE(cdx.open(dir.filePath(QString::fromLatin1(GetParam()) + ".CDX"), true));
  EXPECT_EQ(cdx.validate(), QString());
  Table t;
  engineSettings().hideDeleted = false;
  ASSERT_TRUE(t.open(path, true, true));
  // Every tag holds each record once, under the key the record has now.
  for (int i = 0; i < cdx.tagCount(); ++i) {
    CdxTag* tag = cdx.tag(i);
    const QString name = cdx.tagNames()[i];
    if (name == "NAME" || name == "ACTIVENAME" || name == "COUNTRY") tag->setKeyType('C');
    if (name == "PRICEDESC") tag->setKeyType('N');
    const auto entries = tag->entries();
    std::vector<quint32> recnos;
    for (const auto& e : entries) recnos.push_back(e.recno);
    std::vector<quint32> sorted = recnos;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_TRUE(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) << name.toStdString();
    if (name == "NAME" || name == "ID" || name == "DATENAME" || name == "PRICEDESC") {
      EXPECT_EQ(sorted, (std::vector<quint32>{1, 2, 3, 4, 5, 6, 7, 8, 9})) << name.toStdString();
    }
    if (name == "LIVE") {
      EXPECT_EQ(sorted, (std::vector<quint32>{1, 2, 4, 6, 7, 8, 9}));
    }
    if (name == "ACTIVENAME") {
      EXPECT_EQ(sorted, (std::vector<quint32>{2, 3, 4, 6, 7, 8, 9}));
    }
    if (name == "NAME") {
      for (const auto& e : entries) {
        if (e.recno == 4) {
          EXPECT_EQ(e.key, rt::toAnsi(QStringLiteral("MÜLLER NEU")).leftJustified(30, ' '));
        }
      }
    }
  }
  t.goTo(4);
  EXPECT_EQ(t.fieldGet(6).toString(), QStringLiteral("Neuer Text mit ä"));
  EXPECT_DOUBLE_EQ(t.fieldGet(3).toNumber(), 7.5);
  expectSameAsPython(t, path);
}

INSTANTIATE_TEST_SUITE_P(Variants, FixtureTable, ::testing::Values("SAMPLE", "VFP"));

// --- python3-dbf as writer and reader -------------------------------------------

TEST(PythonCrossRead, TablesWrittenByPythonReadFieldForField) {
  QTemporaryDir dir;
  const QString path = dir.filePath("PYT.DBF");
  const QString out = python(QStringLiteral(R"PY(
import dbf, sys, datetime
t = dbf.Table(sys.argv[1], 'NAME C(20); MENGE N(8,2); DATUM D; OK L; NOTIZ M', dbf_type='fp', codepage='cp1252')
t.open(dbf.READ_WRITE)
t.append(('Grüner Veltliner', 12.25, datetime.date(2024, 2, 29), True, 'Öl und Süße\r\nzweite Zeile ' + 'x' * 300))
t.append(('Äpfel', -3.5, None, False, ''))
t.append(('€uro', 0, datetime.date(1999, 12, 31), True, 'ß'))
t.close()
)PY"),
                             {path});
  ASSERT_FALSE(out.startsWith("ERROR")) << out.toStdString();
  Table t;
  ASSERT_TRUE(t.open(path)) << t.status().toStdString();
  ASSERT_EQ(t.recCount(), 3u);
  expectSameAsPython(t, path);
  t.goTo(1);
  EXPECT_EQ(rt::RTrim(t.fieldGet(0).toString()), QStringLiteral("Grüner Veltliner"));
  EXPECT_TRUE(t.fieldGet(4).toString().startsWith(QStringLiteral("Öl und Süße\r\n")));
  t.goTo(3);
  EXPECT_EQ(rt::RTrim(t.fieldGet(0).toString()), QStringLiteral("€uro"));
}

TEST(PythonCrossRead, TablesWeWriteArePythonReadable) {
  QTemporaryDir dir;
  const QString path = dir.filePath("OURS.DBF");
  QString error;
  ASSERT_TRUE(Table::create(path,
                            {{"NAME", 'C', 20, 0}, {"MENGE", 'N', 8, 2}, {"DATUM", 'D', 8, 0}, {"OK", 'L', 1, 0},
                             {"NOTIZ", 'M', 10, 0}},
                            {{"NAME", "UPPER(NAME)", "", false, false}}, &error))
      << error.toStdString();
  {
    Table t;
    ASSERT_TRUE(t.open(path)) << t.status().toStdString();
    const QString longText = QStringLiteral("Süßer Wein ") + QString(500, u'ä');
    struct R {
      const char* name;
      double menge;
      rt::Date date;
      bool ok;
      QString memo;
    };
    for (const R& r : {R{"Müller", 12.345, rt::Date::fromYmd(2024, 1, 15), true, longText},
                       R{"Ökonomierat", -0.5, rt::Date(), false, QString()}, R{"Straße", 99999.99, rt::Date::fromYmd(1900, 1, 1), true, "kurz"}}) {
      ASSERT_TRUE(t.append());
      ASSERT_TRUE(t.fieldPut(0, rt::Value(QString::fromUtf8(r.name))));
      ASSERT_TRUE(t.fieldPut(1, rt::Value(r.menge)));
      ASSERT_TRUE(t.fieldPut(2, rt::Value(r.date)));
      ASSERT_TRUE(t.fieldPut(3, rt::Value(r.ok)));
      ASSERT_TRUE(t.fieldPut(4, rt::Value(r.memo)));
      ASSERT_TRUE(t.commit()) << t.status().toStdString();
    }
    // A memo rewritten after the record was first stored.
    ASSERT_TRUE(t.goTo(3));
    ASSERT_TRUE(t.fieldPut(4, rt::Value(QStringLiteral("länger als vorher ") + QString(100, u'x'))));
    ASSERT_TRUE(t.commit());
    ASSERT_TRUE(t.goTo(2));
    ASSERT_TRUE(t.deleteRecord());
  }
  const QByteArray bytes = testutil::fileBytes(path);
  EXPECT_EQ(quint8(bytes[0]), 0xF5);
  EXPECT_EQ(quint8(bytes[29]), 0x03);
  EXPECT_EQ(quint8(bytes[28]), 0x01);
  // The shared commits' counter sits in reserved header bytes 20-23, which
  // python3-dbf (like other readers) ignores.
  EXPECT_GT(quint8(bytes[20]), 0);
  EXPECT_EQ(quint8(bytes.back()), 0x1A);
  Table t;
  ASSERT_TRUE(t.open(path, true, true));
  expectSameAsPython(t, path);
  t.goTo(1);
  EXPECT_DOUBLE_EQ(t.fieldGet(1).toNumber(), 12.35);
}

}  // namespace
