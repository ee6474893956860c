// Painting DIBs and bitmaps into a QImage through a QPainter, compared pixel
// by pixel, and screen and window capture on the headless display.
#include "bitmaplib/tests/helpers.h"

#include <QCoreApplication>
#include <QPainter>
#include <QWidget>

using namespace bktest;

namespace {

constexpr QRgb kBack = 0xFF123456;

// A 4×3 picture whose every pixel differs: red = 40·x, green = 60·y.
QImage picture() {
  QImage img(4, 3, QImage::Format_RGB32);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) img.setPixel(x, y, qRgb(40 * x + 10, 60 * y + 10, 99));
  return img;
}

HDIB pictureDib() {
  QImage img = picture();
  return BitmapToDIB(&img, nullptr);
}

QImage canvas(int w = 12, int h = 10) {
  QImage c(w, h, QImage::Format_RGB32);
  c.fill(kBack);
  return c;
}

// What a painting should give: the background, with the picture's pixel
// (sx, sy) at each target pixel that `at` maps.
template <class F>
QImage expected(int w, int h, F at) {
  QImage e = canvas(w, h);
  const QImage p = picture();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      QPoint s;
      if (at(x, y, s)) e.setPixel(x, y, p.pixel(s));
    }
  return e;
}

int paintDib(QImage& target, HDIB dib, BILDKIT_RECT dest, BILDKIT_RECT source) {
  QPainter painter(&target);
  return PaintDIB(&painter, &dest, dib, &source, nullptr);
}

}  // namespace

TEST(PaintDib, SameSizeDrawsTheSourceRectangle) {
  HDIB dib = pictureDib();
  QImage c = canvas();
  // Source columns 1..2, rows 1..2 (top-down) at (5, 4).
  EXPECT_EQ(paintDib(c, dib, {5, 4, 7, 6}, {1, 1, 3, 3}), 2);
  EXPECT_TRUE(samePixels(c, expected(12, 10, [](int x, int y, QPoint& s) {
    if (x < 5 || x >= 7 || y < 4 || y >= 6) return false;
    s = QPoint(x - 5 + 1, y - 4 + 1);
    return true;
  })));
  DestroyDIB(dib);
}

TEST(PaintDib, StretchingDrawsTheSameRegion) {
  HDIB dib = pictureDib();
  QImage c = canvas();
  // The same source rectangle, twice as large: each pixel becomes 2×2.
  EXPECT_EQ(paintDib(c, dib, {2, 2, 6, 6}, {1, 1, 3, 3}), 2);
  EXPECT_TRUE(samePixels(c, expected(12, 10, [](int x, int y, QPoint& s) {
    if (x < 2 || x >= 6 || y < 2 || y >= 6) return false;
    s = QPoint((x - 2) / 2 + 1, (y - 2) / 2 + 1);
    return true;
  })));
  // One pixel wider: stretched, still from the same rows.
  QImage d = canvas();
  EXPECT_EQ(paintDib(d, dib, {0, 0, 5, 3}, {0, 0, 4, 3}), 3);
  for (int y = 0; y < 3; ++y) {
    EXPECT_EQ(d.pixel(0, y), picture().pixel(0, y));
    EXPECT_EQ(d.pixel(4, y), picture().pixel(3, y));
  }
  EXPECT_EQ(d.pixel(0, 3), kBack);
  DestroyDIB(dib);
}

TEST(PaintDib, SourceOutsideThePictureIsClipped) {
  HDIB dib = pictureDib();
  QImage c = canvas();
  // Source (-1,-1)-(5,4) is one pixel larger than the picture on every side.
  EXPECT_EQ(paintDib(c, dib, {3, 3, 9, 8}, {-1, -1, 5, 4}), 3);
  EXPECT_TRUE(samePixels(c, expected(12, 10, [](int x, int y, QPoint& s) {
    if (x < 4 || x >= 8 || y < 4 || y >= 7) return false;
    s = QPoint(x - 4, y - 4);
    return true;
  })));
  // Entirely outside: nothing.
  QImage d = canvas();
  EXPECT_EQ(paintDib(d, dib, {0, 0, 2, 2}, {10, 10, 12, 12}), 0);
  EXPECT_TRUE(samePixels(d, canvas()));
  DestroyDIB(dib);
}

TEST(PaintDib, MirroredDestination) {
  HDIB dib = pictureDib();
  QImage c = canvas();
  EXPECT_EQ(paintDib(c, dib, {4, 0, 0, 3}, {0, 0, 4, 3}), 3);
  EXPECT_TRUE(samePixels(c, expected(12, 10, [](int x, int y, QPoint& s) {
    if (x >= 4 || y >= 3) return false;
    s = QPoint(3 - x, y);
    return true;
  })));
  DestroyDIB(dib);
}

TEST(PaintDib, EveryStoredFormatPaintsTheSame) {
  const QList<QRgb> table = {picture().pixel(0, 0), picture().pixel(1, 1), picture().pixel(2, 2),
                             picture().pixel(3, 0)};
  QImage img(6, 4, QImage::Format_RGB32);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) img.setPixel(x, y, table[(x + y / 2) % 4]);
  BildkitPalette pal{table};
  const std::pair<int, std::uint32_t> formats[] = {{4, 0}, {4, 2}, {8, 0}, {8, 1}, {24, 0}};
  for (auto [bits, compression] : formats) {
    HDIB dib = ChangeBitmapFormat(&img, std::uint16_t(bits), compression, &pal);
    ASSERT_NE(dib, nullptr);
    QImage c(6, 4, QImage::Format_RGB32);
    c.fill(kBack);
    QPainter painter(&c);
    const BILDKIT_RECT r{0, 0, 6, 4};
    EXPECT_EQ(PaintDIB(&painter, &r, dib, &r, &pal), 4);
    painter.end();
    EXPECT_TRUE(samePixels(c, img)) << bits << "/" << compression;
    DestroyDIB(dib);
  }
}

TEST(PaintDib, NullAndEmptyArgumentsDrawNothing) {
  HDIB dib = pictureDib();
  QImage c = canvas();
  QPainter painter(&c);
  const BILDKIT_RECT r{0, 0, 4, 3}, empty{2, 2, 2, 5};
  EXPECT_EQ(PaintDIB(&painter, &r, nullptr, &r, nullptr), 0);
  EXPECT_EQ(PaintDIB(nullptr, &r, dib, &r, nullptr), 0);
  EXPECT_EQ(PaintDIB(&painter, nullptr, dib, &r, nullptr), 0);
  EXPECT_EQ(PaintDIB(&painter, &r, dib, &empty, nullptr), 0);
  EXPECT_EQ(PaintDIB(&painter, &empty, dib, &r, nullptr), 0);
  painter.end();
  EXPECT_TRUE(samePixels(c, canvas()));
  DestroyDIB(dib);
}

TEST(PaintBitmap, SameRulesAsPaintDib) {
  QImage bmp = picture();
  QImage a = canvas(), b = canvas();
  HDIB dib = pictureDib();
  const BILDKIT_RECT cases[][2] = {{{5, 4, 7, 6}, {1, 1, 3, 3}}, {{2, 2, 6, 6}, {1, 1, 3, 3}},
                                   {{3, 3, 9, 8}, {-1, -1, 5, 4}}, {{4, 0, 0, 3}, {0, 0, 4, 3}}};
  for (const auto& rc : cases) {
    a.fill(kBack);
    b.fill(kBack);
    {
      QPainter p(&a);
      EXPECT_NE(PaintBitmap(&p, &rc[0], &bmp, &rc[1], nullptr), 0);
    }
    paintDib(b, dib, rc[0], rc[1]);
    EXPECT_TRUE(samePixels(a, b));
  }
  QPainter p(&a);
  EXPECT_EQ(PaintBitmap(&p, &cases[0][0], nullptr, &cases[0][1], nullptr), 0);
  DestroyDIB(dib);
}

namespace {

// A shown top-level window filled with one colour.
class Solid : public QWidget {
 public:
  explicit Solid(QColor c) : colour_(c) {}

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour_); }

 private:
  QColor colour_;
};

}  // namespace

TEST(Capture, WindowAndScreenRectangles) {
  Solid w(QColor(10, 200, 30));
  w.setGeometry(0, 0, 120, 80);
  w.show();
  w.repaint();
  QCoreApplication::processEvents();

  HBITMAP client = CopyWindowToBitmap(&w, BILDKIT_PW_CLIENT);
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(client->size(), QSize(120, 80));
  EXPECT_EQ(client->pixel(60, 40), qRgb(10, 200, 30));
  DeleteObject(client);

  HDIB dib = CopyWindowToDIB(&w, BILDKIT_PW_WINDOW);
  ASSERT_NE(dib, nullptr);
  EXPECT_EQ(pixelsOf(dib).pixel(5, 5), qRgb(10, 200, 30));
  DestroyDIB(dib);

  EXPECT_EQ(CopyWindowToDIB(&w, 3), nullptr);
  EXPECT_EQ(CopyWindowToBitmap(nullptr, BILDKIT_PW_CLIENT), nullptr);

  // Clipped at the screen's top-left corner.
  const BILDKIT_RECT corner{-10, -10, 20, 20};
  HBITMAP part = CopyScreenToBitmap(&corner);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->size(), QSize(20, 20));
  DeleteObject(part);

  const BILDKIT_RECT empty{5, 5, 5, 9}, outside{-50, -50, -10, -10};
  EXPECT_EQ(CopyScreenToBitmap(&empty), nullptr);
  EXPECT_EQ(CopyScreenToBitmap(&outside), nullptr);  // empty after clipping
  EXPECT_EQ(CopyScreenToDIB(&outside), nullptr);
  EXPECT_EQ(CopyScreenToBitmap(nullptr), nullptr);
}
