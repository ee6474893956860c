// The table engine's benchmark jobs on the one benchmark table: create,
// append, reindex, seek-name, seek-wj, walk-id, walk-name, walk-wj, open,
// keyappend. Each job checks its result and fails the run when it is wrong.
// Besides Google Benchmark's report, one line per job is printed:
//   <job> <count> <seconds> <ns/op>
// What is timed: walks hide deleted records and read one field (NAME) of
// each record, as a list does; append, keyappend and reindex include the
// close; open opens the table with its three tags and closes it; a seek
// finds the record and reads it.
// The files each writing job leaves are checked byte for byte against
// digests of what the engine wrote before its speed work (default record
// count only).
// Environment: ENGINE_BENCH_N overrides the record count (default 100000).
#include "runtime/core/strings.h"
#include "runtime/dbf/table.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

using namespace rt::dbf;

namespace {

// The sample rand() of the C standard.
class Rand {
 public:
  explicit Rand(quint32 seed) : x_(seed) {}
  int operator()() {
    x_ = x_ * 1103515245u + 12345u;
    return int((x_ >> 16) & 0x7FFF);
  }

 private:
  quint32 x_;
};

const std::array<const char*, 64> kWords = {
    "Riesling", "Silvaner", "Mueller", "Thurgau", "Spaetburgunder", "Dornfelder", "Lemberger", "Trollinger",
    "Weissburgunder", "Grauburgunder", "Gewuerztraminer", "Scheurebe", "Kerner", "Bacchus", "Elbling", "Portugieser",
    "Regent", "Schwarzriesling", "Kabinett", "Spaetlese", "Auslese", "Beerenauslese", "Eiswein", "Trocken",
    "Halbtrocken", "Feinherb", "Lieblich", "Qualitaetswein", "Landwein", "Winzer", "Weingut", "Lage",
    "Steillage", "Mosel", "Rheingau", "Pfalz", "Franken", "Baden", "Nahe", "Ahr",
    "Saale", "Unstrut", "Rheinhessen", "Wuerttemberg", "Sekt", "Rotwein", "Weisswein", "Rose",
    "Schorle", "Fass", "Barrique", "Keller", "Lese", "Traube", "Rebe", "Hang",
    "Berg", "Sonnenuhr", "Domprobst", "Goldtroepfchen", "Juffer", "Himmelreich", "Kirchberg", "Schlossberg"};

std::vector<std::string> makeNames(int count) {
  Rand r(1);
  std::vector<std::string> names;
  names.reserve(size_t(count));
  for (int i = 0; i < count; ++i) {
    const int words = 2 + r() % 2;
    std::string n;
    for (int w = 0; w < words; ++w) {
      if (w) n += ' ';
      n += kWords[size_t(r() % 64)];
    }
    if (n.size() > 30) n.resize(30);
    names.push_back(n);
  }
  return names;
}

std::vector<int> seekTargets(quint32 seed, int count, int n) {
  Rand r(seed);
  std::vector<int> out;
  out.reserve(size_t(count));
  for (int i = 0; i < count; ++i) {
    const int hi = r();
    const int lo = r();
    out.push_back(1 + int((qint64(hi) * 32768 + lo) % n));
  }
  return out;
}

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return s;
}

std::string wjKey(int id) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%05d%04d", id % 20000 + 1, 1950 + id % 70);
  return buf;
}

// The generator checked against the published digest.
bool generatorMatches() {
  const int k = 101000, n = 100000;
  const auto names = makeNames(k);
  QCryptographicHash md5(QCryptographicHash::Md5);
  for (int i = 0; i < k; ++i) md5.addData(QByteArray::fromStdString("name " + std::to_string(i + 1) + " " + names[size_t(i)] + "\n"));
  const auto byName = seekTargets(2, k, n);
  for (int i = 0; i < k; ++i) {
    std::string key = upper(names[size_t(byName[size_t(i)] - 1)]);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    md5.addData(QByteArray::fromStdString("seek-name " + std::to_string(i + 1) + " " + std::to_string(byName[size_t(i)]) + " " + key + "\n"));
  }
  const auto byWj = seekTargets(3, k, n);
  for (int i = 0; i < k; ++i)
    md5.addData(QByteArray::fromStdString("seek-wj " + std::to_string(i + 1) + " " + std::to_string(byWj[size_t(i)]) + " " + wjKey(byWj[size_t(i)]) + "\n"));
  return md5.result().toHex() == "db47047bc7d5ee66b320e9282d1a97d7";
}

struct Fixture {
  QTemporaryDir dir;
  int n = 100000;
  std::vector<std::string> names;
  QString path() const { return dir.filePath("BENCH.DBF"); }
};

Fixture& fx() {
  static Fixture f;
  return f;
}

const std::vector<DbfField> kFields = {{"ID", 'N', 8, 0},   {"W_ID", 'N', 5, 0},  {"JAHR", 'N', 4, 0},
                                       {"NAME", 'C', 30, 0}, {"PRICE", 'N', 8, 2}, {"NOTES", 'M', 10, 0}};
const std::vector<TagSpec> kTags = {{"ID", "ID", "", false, false},
                                    {"NAME", "UPPER(NAME)", "", false, false},
                                    {"WJ", "STRZERO(W_ID,5)+STRZERO(JAHR,4)", "", false, false}};

using Clock = std::chrono::steady_clock;

struct Line {
  std::string job;
  long long count;
  double seconds;
};
std::vector<Line>& lines() {
  static std::vector<Line> l;
  return l;
}

void report(benchmark::State& state, const char* job, long long count, double seconds) {
  state.SetIterationTime(seconds);
  state.counters["count"] = double(count);
  state.counters["ns/op"] = seconds * 1e9 / double(count);
  lines().push_back({job, count, seconds});
}

void failIf(benchmark::State& state, bool bad, const std::string& what) {
  if (bad) {
    state.SkipWithError(what.c_str());
    std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    std::exit(1);
  }
}

// The files as a job leaves them, as MD5 digests (the DBF with its date,
// bytes 1-3, left out): every job's files must stay byte for byte what the
// engine wrote before any of its speed work, for the default record count.
// ENGINE_BENCH_DIGESTS=1 prints them instead of checking.
std::string fileDigest(const QString& name, bool skipDate) {
  QFile f(fx().dir.filePath(name));
  if (!f.open(QIODevice::ReadOnly)) return "missing";
  QByteArray bytes = f.readAll();
  if (skipDate && bytes.size() > 4) bytes.replace(1, 3, QByteArray(3, '\0'));
  return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toStdString();
}

const std::vector<std::string> kJobs = {"create",  "append",    "reindex", "seek-name", "seek-wj",
                                         "walk-id", "walk-name", "walk-wj", "open",      "keyappend"};

void checkFiles(benchmark::State& state, const char* job, const std::map<std::string, std::string>& expected) {
  // (Only after the jobs before this one, all of them in their order.)
  if (fx().n != 100000 || lines().size() >= kJobs.size() || kJobs[lines().size()] != job) return;
  for (size_t i = 0; i < lines().size(); ++i)
    if (lines()[i].job != kJobs[i]) return;
  for (const auto& [file, digest] : expected) {
    const std::string now = fileDigest(QString::fromStdString(file), file == "BENCH.DBF");
    if (std::getenv("ENGINE_BENCH_DIGESTS")) std::printf("%s %s %s\n", job, file.c_str(), now.c_str());
    else failIf(state, now != digest, std::string(job) + ": " + file + " is not as before");
  }
}

bool fillRecord(Table& t, int id) {
  const auto& name = fx().names[size_t(id - 1)];
  bool ok = t.fieldPut(0, rt::Value(id)) && t.fieldPut(1, rt::Value(id % 20000 + 1)) &&
            t.fieldPut(2, rt::Value(1950 + id % 70)) && t.fieldPut(3, rt::Value(QString::fromStdString(name))) &&
            t.fieldPut(4, rt::Value(double(id % 50000) / 100.0));
  if (ok && id % 10 == 0) ok = t.fieldPut(5, rt::Value(QStringLiteral("Notiz %1").arg(id)));
  return ok && t.commit();
}

void Create(benchmark::State& state) {
  for (auto _ : state) {
    const int rounds = 100;
    double seconds = 0;
    for (int i = 0; i < rounds; ++i) {
      QFile::remove(fx().path());
      QFile::remove(fx().dir.filePath("BENCH.FPT"));
      QFile::remove(fx().dir.filePath("BENCH.CDX"));
      QString error;
      const auto t0 = Clock::now();
      const bool ok = Table::create(fx().path(), kFields, kTags, &error);
      seconds += std::chrono::duration<double>(Clock::now() - t0).count();
      failIf(state, !ok, "create: " + error.toStdString());
    }
    report(state, "create", rounds, seconds);
  }
}

void Append(benchmark::State& state) {
  for (auto _ : state) {
    Table t;
    failIf(state, !t.open(fx().path(), false), "open");
    const auto t0 = Clock::now();
    for (int id = 1; id <= fx().n; ++id) {
      if (!t.append() || !fillRecord(t, id)) failIf(state, true, "append: " + t.status().toStdString());
    }
    t.close();
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    Table check;
    failIf(state, !check.open(fx().path(), false) || check.recCount() != quint32(fx().n), "append count");
    check.close();
    checkFiles(state, "append", {{"BENCH.DBF", "4c66208b536ed769470e8b865e41e833"}, {"BENCH.FPT", "cbc95de4989489c108ee39b26f829336"}, {"BENCH.CDX", "3dec0a1df2240fa61c40cd3c5e99ad09"}});
    report(state, "append", fx().n, s);
  }
}

void Reindex(benchmark::State& state) {
  for (auto _ : state) {
    Table t;
    failIf(state, !t.open(fx().path(), false), "open");
    const auto t0 = Clock::now();
    const bool ok = t.reindex();
    const QString status = t.status();
    const bool closed = t.close();
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    failIf(state, !ok || !closed, "reindex: " + status.toStdString());
    Table check;
    failIf(state, !check.open(fx().path(), false), "reindex open");
    check.setOrder("ID");
    failIf(state, check.orderKeyCount() != fx().n, "reindex count");
    check.close();
    checkFiles(state, "reindex", {{"BENCH.CDX", "c0a752f097dfaa039206827d0d0bea2d"}});
    report(state, "reindex", fx().n, s);
  }
}

void seekJob(benchmark::State& state, const char* job, const char* order, quint32 seed) {
  for (auto _ : state) {
    Table t;
    failIf(state, !t.open(fx().path(), false), "open");
    t.setOrder(order);
    const auto targets = seekTargets(seed, fx().n, fx().n);
    std::vector<rt::Value> keys;
    keys.reserve(targets.size());
    for (int id : targets)
      keys.emplace_back(QString::fromStdString(seed == 2 ? upper(fx().names[size_t(id - 1)]) : wjKey(id)));
    long long hits = 0;
    const auto t0 = Clock::now();
    for (const auto& k : keys) hits += t.seek(k, false) ? 1 : 0;
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    failIf(state, hits != fx().n, std::string(job) + ": misses");
    // The first target must land on a record with that key.
    t.seek(keys[0], false);
    failIf(state, t.orderKeyValue().toString().trimmed() != keys[0].toString().trimmed(), std::string(job) + ": wrong record");
    report(state, job, fx().n, s);
  }
}

void SeekName(benchmark::State& state) { seekJob(state, "seek-name", "NAME", 2); }
void SeekWj(benchmark::State& state) { seekJob(state, "seek-wj", "WJ", 3); }

void walkJob(benchmark::State& state, const char* job, const char* order) {
  for (auto _ : state) {
    Table t;
    failIf(state, !t.open(fx().path(), false), "open");
    t.setOrder(order);
    // Hides deleted records and reads one field of each record, as a list does.
    long long count = 0, chars = 0;
    const auto t0 = Clock::now();
    for (t.goTop(); !t.eof(); t.skip()) {
      ++count;
      chars += t.fieldGet(3).toString().size();
    }
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    failIf(state, count != fx().n, std::string(job) + ": count");
    failIf(state, chars != 30LL * fx().n, std::string(job) + ": field");
    report(state, job, count, s);
  }
}

void WalkId(benchmark::State& state) { walkJob(state, "walk-id", "ID"); }
void WalkName(benchmark::State& state) { walkJob(state, "walk-name", "NAME"); }
void WalkWj(benchmark::State& state) { walkJob(state, "walk-wj", "WJ"); }

void Open(benchmark::State& state) {
  for (auto _ : state) {
    const int rounds = 1000;
    const auto t0 = Clock::now();
    for (int i = 0; i < rounds; ++i) {
      Table t;
      if (!t.open(fx().path(), false) || t.orderCount() != 3) failIf(state, true, "open: " + t.status().toStdString());
      t.close();
    }
    report(state, "open", rounds, std::chrono::duration<double>(Clock::now() - t0).count());
  }
}

void KeyAppend(benchmark::State& state) {
  for (auto _ : state) {
    Table t;
    failIf(state, !t.open(fx().path(), false), "open");
    const int rounds = 1000;
    const auto t0 = Clock::now();
    for (int i = 1; i <= rounds; ++i) {
      quint32 key = 0;
      if (!t.appendWithNextKey(0, "ID", &key) || key != quint32(fx().n + i))
        failIf(state, true, "keyappend: " + t.status().toStdString());
      if (!fillRecord(t, int(key))) failIf(state, true, "keyappend fill: " + t.status().toStdString());
    }
    failIf(state, !t.close(), "keyappend close: " + t.status().toStdString());
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    Table check;
    failIf(state, !check.open(fx().path(), false) || check.recCount() != quint32(fx().n + rounds), "keyappend count");
    check.close();
    checkFiles(state, "keyappend", {{"BENCH.DBF", "d028c22a29903909939ab95379c7c18e"}, {"BENCH.FPT", "1e48329cf756d9801fb80ae2e1dfab38"}, {"BENCH.CDX", "db2f241584f1517f2eb5344f1bfcdc33"}});
    report(state, "keyappend", rounds, s);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* n = std::getenv("ENGINE_BENCH_N")) fx().n = std::max(1, std::atoi(n));
  if (!generatorMatches()) {
    std::fprintf(stderr, "FAILED: the data generator does not match its digest\n");
    return 1;
  }
  fx().names = makeNames(fx().n + 1000);
  engineSettings().hideDeleted = true;
  const std::vector<std::pair<const char*, void (*)(benchmark::State&)>> jobs = {
      {"create", Create},     {"append", Append},     {"reindex", Reindex}, {"seek-name", SeekName},
      {"seek-wj", SeekWj},    {"walk-id", WalkId},    {"walk-name", WalkName}, {"walk-wj", WalkWj},
      {"open", Open},         {"keyappend", KeyAppend}};
  for (const auto& [name, fn] : jobs)
    benchmark::RegisterBenchmark(name, fn)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\n%-10s %8s %10s %12s\n", "job", "count", "seconds", "ns/op");
  for (const auto& l : lines())
    std::printf("%-10s %8lld %10.4f %12.1f\n", l.job.c_str(), l.count, l.seconds, l.seconds * 1e9 / double(l.count));
  return 0;
}
