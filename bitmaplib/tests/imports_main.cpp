// Uses exactly the six functions the main program imports, the way it uses
// them: load a file, read its size, build its palette, paint it, free it.
// Linked against the shared library, so it does not start without it.
#include "bitmaplib/bildkit.h"
#include "platform/globalmem/globalmem.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>

namespace {

int fail(const char* what) {
  std::fprintf(stderr, "bildkit_imports: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QTemporaryDir dir;
  if (!dir.isValid()) return fail("no temporary directory");
  // A 2×1 picture with 24 bits: a red and a blue pixel.
  const unsigned char bmp[] = {
      'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
      40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 8, 0, 0, 0,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // info header
      0, 0, 255, 255, 0, 0, 0, 0};                     // red, blue, padding
  const QString file = dir.filePath("zwei.bmp");
  QFile f(file);
  if (!f.open(QIODevice::WriteOnly) || f.write(reinterpret_cast<const char*>(bmp), sizeof bmp) != sizeof bmp)
    return fail("cannot write the test file");
  f.close();

  HDIB dib = LoadDIB(QFile::encodeName(file).constData());
  if (!dib) return fail("LoadDIB gave null");
  void* p = platform::GlobalLock(dib);
  const int w = DIBWidth(p), h = DIBHeight(p);
  platform::GlobalUnlock(dib);
  if (w != 2 || h != 1) return fail("wrong size");
  HPALETTE pal = CreateDIBPalette(dib);  // 24 bits: none
  QImage target(2, 1, QImage::Format_RGB32);
  target.fill(Qt::white);
  QPainter painter(&target);
  const BILDKIT_RECT r{0, 0, 2, 1};
  const int lines = PaintDIB(&painter, &r, dib, &r, pal);
  painter.end();
  DeleteObject(pal);
  DestroyDIB(dib);
  // A null DIB gives no palette and draws nothing.
  if (CreateDIBPalette(nullptr) || PaintDIB(nullptr, &r, nullptr, &r, nullptr) != 0 || DestroyDIB(nullptr) != 0)
    return fail("null DIB not harmless");
  if (lines != 1 || target.pixel(0, 0) != qRgb(255, 0, 0) || target.pixel(1, 0) != qRgb(0, 0, 255))
    return fail("painted wrong pixels");
  std::puts("bildkit_imports: ok");
  return 0;
}
