// The settings store at start-up: the shell reads every setting value by
// value through the registry classes; a window placement is written on close.
#include "platform/settings/registry.h"
#include "runtime/core/value.h"
#include "shell/services/nxreg.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const QString kKey = QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Kellaris\\53\\Kellaris");

struct Store {
  Store() {
    qputenv("KELL_SETTINGS_DIR", dir.path().toLocal8Bit());
    platform::resetRegistryCacheForTests();
    NXREGKEY key(kKey);
    for (int i = 0; i < 200; ++i)
      NXREGVALUE(&key, QStringLiteral("Wert%1").arg(i), rt::Value(QStringLiteral("Inhalt %1").arg(i))).WRITE();
  }
  QTemporaryDir dir;
};

void BM_ReadTwoHundredValues(benchmark::State& state) {
  Store store;
  for (auto _ : state) {
    NXREGKEY key(kKey);
    for (int i = 0; i < 200; ++i) {
      NXREGVALUE v(&key, QStringLiteral("Wert%1").arg(i));
      benchmark::DoNotOptimize(v.READ().DATA());
    }
    key.CLOSE();
  }
}
BENCHMARK(BM_ReadTwoHundredValues);

void BM_WritePlacement(benchmark::State& state) {
  Store store;
  QByteArray placement(44, '\x01');
  int n = 0;
  for (auto _ : state) {
    placement[0] = char(++n);
    NXREGKEY key(kKey + QStringLiteral("\\WINDOWSBEHAVIOR"));
    NXREGVALUE(&key, "WWEIN", rt::Value(placement), 3).WRITE(44);
  }
}
BENCHMARK(BM_WritePlacement);

}  // namespace
