// Load, convert and paint a 3000×2000 picture with 24 bits per pixel.
#include "bitmaplib/bildkit.h"
#include "platform/globalmem/globalmem.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr int kW = 3000, kH = 2000;

// The test picture, written once: a smooth gradient with some noise, so
// that it neither compresses to nothing nor is pure noise.
struct Picture {
  QTemporaryDir dir;
  QByteArray file;
  Picture() {
    QImage img(kW, kH, QImage::Format_RGB32);
    unsigned seed = 1;
    for (int y = 0; y < kH; ++y) {
      QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < kW; ++x) {
        seed = seed * 1103515245u + 12345u;
        row[x] = qRgb(x * 255 / kW, y * 255 / kH, int((seed >> 16) & 31) + 100);
      }
    }
    HDIB dib = BitmapToDIB(&img, nullptr);
    file = QFile::encodeName(dir.filePath("gross.bmp"));
    SaveDIB(dib, file.constData());
    DestroyDIB(dib);
  }
};

Picture& picture() {
  static Picture p;
  return p;
}

void BM_LoadDIB(benchmark::State& state) {
  const char* name = picture().file.constData();
  for (auto _ : state) {
    HDIB dib = LoadDIB(name);
    benchmark::DoNotOptimize(dib);
    DestroyDIB(dib);
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t(kW) * kH * 3);
}
BENCHMARK(BM_LoadDIB)->Unit(benchmark::kMillisecond);

void BM_DIBToBitmap(benchmark::State& state) {
  HDIB dib = LoadDIB(picture().file.constData());
  for (auto _ : state) {
    HBITMAP b = DIBToBitmap(dib, nullptr);
    benchmark::DoNotOptimize(b);
    DeleteObject(b);
  }
  DestroyDIB(dib);
}
BENCHMARK(BM_DIBToBitmap)->Unit(benchmark::kMillisecond);

void BM_BitmapToDIB(benchmark::State& state) {
  HDIB dib = LoadDIB(picture().file.constData());
  HBITMAP b = DIBToBitmap(dib, nullptr);
  for (auto _ : state) {
    HDIB d = BitmapToDIB(b, nullptr);
    benchmark::DoNotOptimize(d);
    DestroyDIB(d);
  }
  DeleteObject(b);
  DestroyDIB(dib);
}
BENCHMARK(BM_BitmapToDIB)->Unit(benchmark::kMillisecond);

// To 8 bits with the standard table (nearest colour), plain and RLE8.
void BM_ChangeBitmapFormat8(benchmark::State& state) {
  HDIB dib = LoadDIB(picture().file.constData());
  HBITMAP b = DIBToBitmap(dib, nullptr);
  for (auto _ : state) {
    HDIB d = ChangeBitmapFormat(b, 8, std::uint32_t(state.range(0)), nullptr);
    benchmark::DoNotOptimize(d);
    DestroyDIB(d);
  }
  DeleteObject(b);
  DestroyDIB(dib);
}
BENCHMARK(BM_ChangeBitmapFormat8)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// PaintDIB of the whole picture: same size (arg 1) and stretched into a
// window of 1024×683 (arg 0) or 4500×3000 (arg 2).
void BM_PaintDIB(benchmark::State& state) {
  HDIB dib = LoadDIB(picture().file.constData());
  static const QSize sizes[] = {{1024, 683}, {kW, kH}, {4500, 3000}};
  const QSize target = sizes[state.range(0)];
  QImage canvas(target, QImage::Format_RGB32);
  const BILDKIT_RECT src{0, 0, kW, kH}, dst{0, 0, target.width(), target.height()};
  for (auto _ : state) {
    QPainter painter(&canvas);
    benchmark::DoNotOptimize(PaintDIB(&painter, &dst, dib, &src, nullptr));
  }
  DestroyDIB(dib);
}
BENCHMARK(BM_PaintDIB)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
