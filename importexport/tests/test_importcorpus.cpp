// Import files from outside, malformed in every way the tests could think
// of, and a seeded mutation fuzz of a good file: the run never crashes,
// never blocks, refuses a file it cannot read without touching a table, and
// leaves tables whose rows belong together and whose tags are whole.
#include "importfixture.h"

#include <random>

#include <sys/stat.h>

namespace {

using V = rt::Value;

const QString kConditions = QString::fromUtf8(
    "Das Datenfile entspricht nicht den geforderten Konditionen.\n"
    "Schauen Sie im Excel-File Import.XLS unter Hinweise nach.\n"
    "Es könnte auch sein, dass eine andere Anwendung die Datei noch geöffnet hat.");

class ImportCorpusTest : public ImportFixture {
 protected:
  struct Outcome {
    bool refused = false;
    int purchases = 0;
    int notTaken = 0;
  };
  // One run of the file with every question closed.
  Outcome runFile(const QString& file, const std::function<void()>& check = {}) {
    boxes.clear();
    const auto before = snapshot();
    const QJsonObject start = stockStart();
    SilentAsker silent;
    ImportRun run(&silent, nullptr);
    Outcome o;
    o.refused = !run.START(file, false);
    o.purchases = int(run.counts().purchases);
    o.notTaken = int(run.notTakenLines().size());
    run.CLOSEDB();
    if (o.refused) {
      EXPECT_EQ(boxes.texts(), QStringList{kConditions});
      EXPECT_TRUE(snapshot() == before) << "a refused file changed the tables";
    }
    if (check) check();
    EXPECT_EQ(pythonInvariants(start), "OK");
    EXPECT_EQ(allTagFaults(), "");
    return o;
  }
  static QByteArray header() { return QByteArray(kImportHeader) + "\r\n"; }
  static QByteArray line(const ImportLine& l = ImportLine()) { return rt::toAnsi(l.text()); }
  QStringList names() { return rowTexts("WEINSTAM", {"NAME"}); }
};

struct CorpusCase {
  const char* what;
  QByteArray bytes;
  bool refused;
  int purchases;  // -1: any
  int notTaken;   // -1: any
};

QByteArray utf16le(const QString& text) {
  return QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

QByteArray randomBytes(int size, unsigned seed) {
  std::mt19937 random(seed);
  QByteArray out(size, '\0');
  for (char& c : out) c = char(random() & 0xFF);
  return out;
}

TEST_F(ImportCorpusTest, MalformedFiles) {
  const QByteArray h = header(), l = line();
  auto with = [](int column, const QString& text) { return line(ImportLine().set(column, text)); };
  QByteArray tabbed;
  for (int i = 0; i < 500; ++i) tabbed += "abcdefghi\t";
  const CorpusCase cases[] = {
      {"empty file", "", true, 0, 0},
      {"header only", h, false, 0, 0},
      {"lower-case header", "wein-name\ttyp\r\n" + l + "\r\n", false, 1, 0},
      {"blank for the hyphen", "WEIN NAME\r\n" + l + "\r\n", true, 0, 0},
      {"no hyphen", "WEINNAME\r\n" + l + "\r\n", true, 0, 0},
      {"short header", "WEIN-NAM\r\n" + l + "\r\n", true, 0, 0},
      {"UTF-8 with mark", "\xEF\xBB\xBF" + h + line(ImportLine().set(1, QString::fromUtf8("Grüner Veltliner"))).replace("\xFC", "\xC3\xBC") + "\n", false, 1, 0},
      {"UTF-16LE with mark",
       utf16le(QString::fromLatin1(kImportHeader) + "\r\n" + ImportLine().set(1, QString::fromUtf8("Blaufränkisch")).text() + "\r\n"),
       false, 1, 0},
      {"bad UTF-8 after the mark", "\xEF\xBB\xBF" + h + with(1, "Gr@@ner").replace("@@", "\xC3(") + "\n", false, 1, 0},
      {"CR line ends", QByteArray(h).replace("\r\n", "\r") + l + "\r" + with(1, "B") + "\r", false, 2, 0},
      {"LF line ends", QByteArray(h).replace("\r\n", "\n") + l + "\n" + with(1, "B") + "\n", false, 2, 0},
      {"mixed line ends", h + l + "\n" + with(1, "B") + "\r" + with(1, "C") + "\r\n", false, 3, 0},
      {"no final line end", h + l + "\r\n" + with(1, "B"), false, 2, 0},
      {"an empty line mid-file ends the data", h + l + "\r\n\r\n" + with(1, "B") + "\r\n", false, 1, 0},
      {"TAB-only lines are data", h + "\t\t\t\r\n\t\r\n" + l + "\r\n", false, 3, 0},
      {"30 columns", h + l + "\t7\t8\t9\t10\t11\t12\t13\r\n", false, 1, 0},
      {"5,000 characters without TABs", h + QByteArray(5000, 'x') + "\r\n" + l + "\r\n", false, 2, 0},
      {"5,000 characters with TABs", h + tabbed + "\r\n" + l + "\r\n", false, 2, 0},
      {"NUL and controls in a name", h + with(1, "A#B$C%D").replace('#', '\0').replace('$', '\x01').replace('%', '\x1B') + "\r\n", false, 1, 0},
      {"0x81 and 0xFF in names", h + with(1, "A#Z").replace('#', '\x81') + "\r\n" + with(1, "Y#").replace('#', '\xFF') + "\r\n", false, 2, 0},
      {"'abc' as quantity", h + with(23, "abc") + "\r\n", false, 1, 0},
      {"'-3' as quantity", h + with(23, "-3") + "\r\n", false, 0, 1},
      {"4294967296 as year", h + with(12, "4294967296") + "\r\n", false, 0, 1},
      {"'12,5' and '1.234,50' as prices", h + with(21, "12,5") + "\r\n" + line(ImportLine().set(1, "B").set(22, "1.234,50")) + "\r\n", false, 2, 0},
      {"'32.13.2000' as date", h + with(20, "32.13.2000") + "\r\n", false, 1, 0},
      {"'1.3.98 10:00' as date", h + with(20, "1.3.98 10:00") + "\r\n", false, 1, 0},
      {"a share of 5000 (of a new wine)", h + line(ImportLine().set(1, "Anteilig").set(8, "5000")) + "\r\n", false, 0, 1},
      {"a share of 5000 of an existing wine is not written", h + with(8, "5000") + "\r\n", false, 1, 0},
      {"a quantity of 20000", h + with(23, "20000") + "\r\n", false, 0, 1},
      {"a price of 1e9", h + with(21, "1000000000") + "\r\n" + with(22, "1e9") + "\r\n", false, 1, 1},
      {"cut mid-line", h + l + "\r\n" + l.left(40), false, 2, 0},
      {"64 KB of random bytes after the header", h + randomBytes(64 * 1024, 7), false, -1, -1},
  };
  for (const CorpusCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome o = runFile(writeBytes(c.bytes));
    EXPECT_EQ(o.refused, c.refused);
    if (c.purchases >= 0) {
      EXPECT_EQ(o.purchases, c.purchases);
    }
    if (c.notTaken >= 0) {
      EXPECT_EQ(o.notTaken, c.notTaken);
    }
  }
  // What the names became.
  const QStringList stored = names();
  for (const QString& name : {QString::fromUtf8("Grüner Veltliner"), QString::fromUtf8("Blaufränkisch"),
                              QString("Gr?(ner"), QString("A B C D"), QString("A Z"), QString::fromUtf8("Yÿ"),
                              QString(29, u'x')})
    EXPECT_TRUE(stored.contains(name)) << name.toStdString();
}

TEST_F(ImportCorpusTest, PathsThatAreNoFile) {
  QTemporaryDir dir;
  const QString fifo = dir.filePath("fifo");
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  for (const QString& p : {dir.path(), fifo, dir.filePath("missing.txt")}) {
    SCOPED_TRACE(p.toStdString());
    EXPECT_TRUE(runFile(p).refused);
  }
}

// A good file of six lines (known and unknown references, old and new
// wines), mutated a few hundred times.
TEST_F(ImportCorpusTest, SeededMutationFuzz) {
  addRows("WEINSTAM", {{{"W_ID", V(1)}, {"NAME", V("Testwein")}, {"WT_ID", V(1)}}});
  addRows("JAHRGANG", {{{"W_ID", V(1)}, {"JAHR", V(2001)}}});
  addRows("LAGER", {{{"W_ID", V(1)}, {"JAHR", V(2001)}, {"FL_ID", V(1)}, {"MENGE", V(9990)}}});
  const QByteArray good = fileBytes({ImportLine(), ImportLine().set(1, "Zweiter").set(4, "Spanien").set(23, "12"),
                                     ImportLine().set(12, "1850").set(15, "85"), ImportLine().set(19, "Magnum"),
                                     ImportLine().set(7, "Syrah").set(9, "Merlot").set(10, "20"),
                                     ImportLine().set(1, "Dritter").set(2, "Schaumwein").set(23, "9999")});
  const QJsonObject start = stockStart();
  std::mt19937 random(20240517);
  auto pick = [&](qsizetype n) { return qsizetype(random() % quint32(std::max<qsizetype>(n, 1))); };
  const char inserts[] = {'\t', '\r', '\n', '\0', '\xFF'};
  const int kMutants = 300;
  SilentAsker silent;
  int refused = 0;
  quint32 purchases = 0;
  for (int i = 0; i < kMutants; ++i) {
    QByteArray bytes = good;
    const int edits = 1 + int(random() % 4);
    for (int e = 0; e < edits; ++e) {
      switch (random() % 4) {
        case 0: bytes[pick(bytes.size())] ^= char(1 << (random() % 8)); break;
        case 1: bytes.insert(pick(bytes.size() + 1), inserts[random() % 5]); break;
        case 2: bytes.truncate(pick(bytes.size() + 1)); break;
        case 3: {
          const QList<QByteArray> lines = bytes.split('\n');
          const QByteArray repeated = lines[pick(lines.size())];
          bytes.insert(pick(bytes.size() + 1), repeated + "\n");
          break;
        }
      }
    }
    ImportRun run(&silent, nullptr);
    if (!run.START(writeBytes(bytes), false)) ++refused;
    purchases += run.counts().purchases;
  }
  // Some files lost their header, most were read.
  EXPECT_GT(refused, 0);
  EXPECT_LT(refused, kMutants / 2);
  EXPECT_GT(silent.questions, 0);
  EXPECT_GT(purchases, quint32(kMutants));
  EXPECT_EQ(pythonInvariants(start), "OK");
  EXPECT_EQ(allTagFaults(), "");
}

}  // namespace
