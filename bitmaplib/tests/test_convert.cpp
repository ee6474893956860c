// Format changes, palettes and the conversions between bitmaps and DIBs.
#include "bitmaplib/tests/helpers.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

using namespace bktest;

namespace {

const QList<QRgb> kFour = {qRgb(200, 10, 10), qRgb(10, 200, 10), qRgb(10, 10, 200), qRgb(250, 250, 250)};

// A 9×5 picture in the four colours above.
QImage fourColours() {
  QImage img(9, 5, QImage::Format_RGB32);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 9; ++x) img.setPixel(x, y, kFour[(x / 2 + y) % 4]);
  return img;
}

struct Format {
  int bits;
  std::uint32_t compression;
};

Format formatOf(HDIB dib) {
  return {int(field32(dib, 14) & 0xFFFF), field32(dib, 16)};
}

// A DIB of `bits` holding fourColours() with kFour as its table.
HDIB dibOf(int bits) {
  QImage img = fourColours();
  BildkitPalette pal{kFour};
  return ChangeBitmapFormat(&img, std::uint16_t(bits), 0, bits == 24 ? nullptr : &pal);
}

}  // namespace

struct FormatCase {
  const char* name;
  int sourceBits;  // 0: ChangeBitmapFormat of a bitmap, else ChangeDIBFormat of a DIB of these bits
  std::uint16_t bits;
  std::uint32_t compression;
  int madeBits;  // 0: null expected
  std::uint32_t madeCompression;
};

class FormatChanges : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatChanges, MakeTheFormatOrNull) {
  const FormatCase c = GetParam();
  HDIB made;
  if (c.sourceBits == 0) {
    QImage img = fourColours();
    BildkitPalette pal{kFour};
    made = ChangeBitmapFormat(&img, c.bits, c.compression, &pal);
  } else {
    HDIB source = dibOf(c.sourceBits);
    ASSERT_NE(source, nullptr);
    made = ChangeDIBFormat(source, c.bits, c.compression);
    // The source is not changed.
    EXPECT_EQ(formatOf(source).bits, c.sourceBits);
    DestroyDIB(source);
  }
  if (c.madeBits == 0) {
    EXPECT_EQ(made, nullptr);
    return;
  }
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(formatOf(made).bits, c.madeBits);
  EXPECT_EQ(formatOf(made).compression, c.madeCompression);
  // Every format that can hold the four colours shows the same picture.
  if (c.madeBits >= 4) {
    EXPECT_TRUE(samePixels(pixelsOf(made), fourColours()));
  }
  DestroyDIB(made);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FormatChanges,
    ::testing::Values(
        FormatCase{"Bitmap0None", 0, 0, 0, 0, 0}, FormatCase{"Bitmap0Rle4", 0, 0, 2, 4, 2},
        FormatCase{"Bitmap0Rle8", 0, 0, 1, 8, 1}, FormatCase{"Bitmap1None", 0, 1, 0, 1, 0},
        FormatCase{"Bitmap1Rle8", 0, 1, 1, 0, 0}, FormatCase{"Bitmap4None", 0, 4, 0, 4, 0},
        FormatCase{"Bitmap4Rle4", 0, 4, 2, 4, 2}, FormatCase{"Bitmap4Rle8", 0, 4, 1, 0, 0},
        FormatCase{"Bitmap8None", 0, 8, 0, 8, 0}, FormatCase{"Bitmap8Rle8", 0, 8, 1, 8, 1},
        FormatCase{"Bitmap8Rle4", 0, 8, 2, 0, 0}, FormatCase{"Bitmap24None", 0, 24, 0, 24, 0},
        FormatCase{"Bitmap24Rle8", 0, 24, 1, 0, 0}, FormatCase{"Bitmap16", 0, 16, 0, 0, 0},
        FormatCase{"Bitmap32", 0, 32, 0, 0, 0}, FormatCase{"BitmapCompression3", 0, 8, 3, 0, 0},
        FormatCase{"Dib8Keep", 8, 0, 0, 8, 0}, FormatCase{"Dib8KeepRle8", 8, 0, 1, 8, 1},
        FormatCase{"Dib8KeepRle4", 8, 0, 2, 0, 0}, FormatCase{"Dib8To4Rle4", 8, 4, 2, 4, 2},
        FormatCase{"Dib8To1", 8, 1, 0, 1, 0}, FormatCase{"Dib8To24", 8, 24, 0, 24, 0},
        FormatCase{"Dib4KeepRle4", 4, 0, 2, 4, 2}, FormatCase{"Dib4KeepRle8", 4, 0, 1, 0, 0},
        FormatCase{"Dib4To8Rle8", 4, 8, 1, 8, 1}, FormatCase{"Dib24Keep", 24, 0, 0, 0, 0},
        FormatCase{"Dib24To8", 24, 8, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormatChanges, NullArguments) {
  EXPECT_EQ(ChangeBitmapFormat(nullptr, 8, 0, nullptr), nullptr);
  EXPECT_EQ(ChangeDIBFormat(nullptr, 8, 0), nullptr);
  EXPECT_EQ(BitmapToDIB(nullptr, nullptr), nullptr);
  EXPECT_EQ(DIBToBitmap(nullptr, nullptr), nullptr);
  QImage empty;
  EXPECT_EQ(BitmapToDIB(&empty, nullptr), nullptr);
}

TEST(FormatChanges, DeeperToShallowerUsesTheStandardTable) {
  // An 8-bit DIB of 256 colours cannot keep its table at 4 bits: the 16
  // standard colours take its place and each pixel its nearest one.
  QImage img(16, 16, QImage::Format_RGB32);
  QList<QRgb> grey;
  for (int i = 0; i < 256; ++i) grey.append(qRgb(i, i, i));
  for (int i = 0; i < 256; ++i) img.setPixel(i % 16, i / 16, grey[i]);
  BildkitPalette pal{grey};
  HDIB eight = ChangeBitmapFormat(&img, 8, 0, &pal);
  ASSERT_NE(eight, nullptr);
  EXPECT_TRUE(samePixels(pixelsOf(eight), img));
  HDIB four = ChangeDIBFormat(eight, 4, 0);
  ASSERT_NE(four, nullptr);
  const QImage got = pixelsOf(four);
  EXPECT_EQ(got.pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(got.pixel(15, 15), qRgb(255, 255, 255));
  EXPECT_EQ(got.pixel(0, 8), qRgb(128, 128, 128));  // 128 is nearest to VGA grey
  EXPECT_EQ(got.pixel(0, 12), qRgb(192, 192, 192));
  HDIB one = ChangeDIBFormat(eight, 1, 0);
  EXPECT_EQ(pixelsOf(one).pixel(15, 7), qRgb(0, 0, 0));
  EXPECT_EQ(pixelsOf(one).pixel(0, 8), qRgb(255, 255, 255));
  DestroyDIB(one);
  DestroyDIB(four);
  DestroyDIB(eight);
}

TEST(BitmapToDib, TrueColourAndIndexedBitmaps) {
  QImage rgb = fourColours();
  HDIB dib = BitmapToDIB(&rgb, nullptr);
  ASSERT_NE(dib, nullptr);
  EXPECT_EQ(formatOf(dib).bits, 24);
  EXPECT_EQ(field32(dib, 20), 5u * 28);  // 27 bytes a row, padded to 28
  EXPECT_TRUE(samePixels(pixelsOf(dib), rgb));
  DestroyDIB(dib);

  QImage indexed = fourColours().convertToFormat(QImage::Format_Indexed8, kFour);
  HDIB eight = BitmapToDIB(&indexed, nullptr);
  ASSERT_NE(eight, nullptr);
  EXPECT_EQ(formatOf(eight).bits, 8);
  EXPECT_TRUE(samePixels(pixelsOf(eight), fourColours()));
  DestroyDIB(eight);

  QImage mono(3, 1, QImage::Format_Mono);
  mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  mono.setPixel(0, 0, 1);
  mono.setPixel(1, 0, 0);
  mono.setPixel(2, 0, 1);
  HDIB one = BitmapToDIB(&mono, nullptr);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(formatOf(one).bits, 1);
  EXPECT_TRUE(samePixels(pixelsOf(one), mono.convertToFormat(QImage::Format_RGB32)));
  DestroyDIB(one);
}

TEST(Palettes, FromTheColourTable) {
  EXPECT_EQ(CreateDIBPalette(nullptr), nullptr);
  HDIB rgb = dibOf(24);
  EXPECT_EQ(CreateDIBPalette(rgb), nullptr);
  DestroyDIB(rgb);

  // An 8-bit DIB whose biClrUsed says 17.
  Files files;
  BmpSpec s;
  s.width = 1;
  s.height = 1;
  s.clrUsed = 17;
  for (int i = 0; i < 17; ++i) s.table.append(qRgb(i, 2 * i, 3 * i));
  s.pixels = paddedRows({QByteArray(1, '\x10')});
  HDIB dib = load(files.write("p.bmp", bmpBytes(s)));
  ASSERT_NE(dib, nullptr);
  HPALETTE pal = CreateDIBPalette(dib);
  ASSERT_NE(pal, nullptr);
  EXPECT_EQ(pal->entries, s.table);
  DeleteObject(pal);
  DestroyDIB(dib);

  HDIB one = CreateDIB(2, 2, 1);
  HPALETTE two = CreateDIBPalette(one);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->entries.size(), 2);
  DeleteObject(two);
  DestroyDIB(one);
}

TEST(Palettes, EntriesOnDevice) {
  EXPECT_EQ(PalEntriesOnDevice(nullptr), 1);  // no device: no bits
  const struct {
    QImage::Format format;
    int entries;
  } cases[] = {{QImage::Format_RGB32, 1}, {QImage::Format_ARGB32, 1}, {QImage::Format_RGB16, 65536},
               {QImage::Format_RGB888, 1 << 24}};
  for (const auto& c : cases) {
    QImage target(4, 4, c.format);
    QPainter painter(&target);
    EXPECT_EQ(PalEntriesOnDevice(&painter), c.entries) << int(c.format);
  }
}

TEST(Palettes, SystemPaletteOfTheDisplay) {
  HPALETTE pal = GetSystemPalette();
  const int depth = QGuiApplication::primaryScreen()->depth();
  const unsigned count = (1u << (depth % 32)) & 0xFFFF;
  if (count == 0) {
    EXPECT_EQ(pal, nullptr);
  } else {
    ASSERT_NE(pal, nullptr);
    EXPECT_EQ(pal->entries.size(), qsizetype(count));
  }
  DeleteObject(pal);
}

TEST(DibToBitmap, EveryDepthDecodes) {
  for (int bits : {4, 8, 24}) {
    HDIB dib = dibOf(bits);
    ASSERT_NE(dib, nullptr);
    HBITMAP bmp = DIBToBitmap(dib, nullptr);
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(bmp->size(), QSize(9, 5));
    EXPECT_TRUE(samePixels(*bmp, fourColours())) << bits;
    DeleteObject(bmp);
    DestroyDIB(dib);
  }
}
