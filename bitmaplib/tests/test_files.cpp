// Bitmap files: what we write is read by PIL, what PIL writes is read by us,
// and the header rules of loading, saving and creating.
#include "bitmaplib/internal.h"
#include "bitmaplib/tests/helpers.h"
#include "runtime/core/messages.h"

#include <QDir>

#include <cstring>

using namespace bktest;

namespace {

QList<QRgb> somePalette(int n) {
  QList<QRgb> t;
  for (int i = 0; i < n; ++i) t.append(qRgb((i * 37) & 255, (i * 91 + 13) & 255, (255 - i * 53) & 255));
  return t;
}

// An odd-sized picture (so that rows need padding) using every colour of the
// table in runs and single pixels.
QImage pattern(int w, int h, const QList<QRgb>& table) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int i = (x / 3 + y * 5 + (x % 7 == 0 ? x : 0)) % int(table.size());
      img.setPixel(x, y, table[i]);
    }
  return img;
}

QImage truecolour(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x * 7 & 255, y * 11 & 255, (x * y) & 255));
  return img;
}

}  // namespace

struct WriteCase {
  int bits;
  std::uint32_t compression;
  int colours;
};

class OurFilesReadByPil : public ::testing::TestWithParam<WriteCase> {};

TEST_P(OurFilesReadByPil, SamePixels) {
  const WriteCase c = GetParam();
  Files files;
  const QList<QRgb> table = c.bits == 24 ? QList<QRgb>{} : somePalette(c.colours);
  const QImage picture = c.bits == 24 ? truecolour(37, 23) : pattern(37, 23, table);
  BildkitPalette pal{table};
  HDIB dib = ChangeBitmapFormat(const_cast<QImage*>(&picture), std::uint16_t(c.bits), c.compression,
                                c.bits == 24 ? nullptr : &pal);
  ASSERT_NE(dib, nullptr);
  const QString file = files.path("ours.bmp");
  ASSERT_EQ(SaveDIB(dib, QFile::encodeName(file).constData()), 0);
  const QByteArray bytes = Files::read(file);
  const int tableBytes = c.bits == 24 ? 0 : 4 * std::min(c.colours, 1 << c.bits);
  EXPECT_EQ(bytes.left(2), "BM");
  EXPECT_EQ(get32(bytes, 2), std::uint32_t(bytes.size()));
  EXPECT_EQ(get32(bytes, 10), std::uint32_t(54 + tableBytes));
  EXPECT_EQ(get32(bytes, 14), 40u);
  EXPECT_EQ(get16(bytes, 28), c.bits);
  EXPECT_EQ(get32(bytes, 30), c.compression);
  EXPECT_EQ(get32(bytes, 34), std::uint32_t(bytes.size() - 54 - tableBytes));
  EXPECT_TRUE(samePixels(readWithPil(file), picture));
  // And back through our own reader.
  HDIB again = load(file);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(samePixels(pixelsOf(again), picture));
  DestroyDIB(again);
  DestroyDIB(dib);
}

INSTANTIATE_TEST_SUITE_P(Depths, OurFilesReadByPil,
                         ::testing::Values(WriteCase{1, 0, 2}, WriteCase{4, 0, 16}, WriteCase{8, 0, 256},
                                           WriteCase{8, 0, 17}, WriteCase{24, 0, 0}, WriteCase{8, 1, 200},
                                           WriteCase{4, 2, 16}),
                         [](const auto& info) {
                           return "Bits" + std::to_string(info.param.bits) + "Comp" +
                                  std::to_string(info.param.compression) + "Colours" +
                                  std::to_string(info.param.colours);
                         });

class PilFilesReadByUs : public ::testing::TestWithParam<const char*> {};

TEST_P(PilFilesReadByUs, SamePixels) {
  Files files;
  const QString file = files.path("pil.bmp");
  python(
      "import sys\n"
      "from PIL import Image\n"
      "mode = sys.argv[2]; w, h = 41, 19\n"
      "im = Image.new('RGB', (w, h))\n"
      "im.putdata([((x * 13) % 256, (y * 29) % 256, ((x ^ y) * 7) % 256) for y in range(h) for x in range(w)])\n"
      "if mode == '1': im = im.convert('L').point(lambda v: 255 if v > 100 else 0).convert('1')\n"
      "elif mode == 'P': im = im.convert('P', palette=Image.ADAPTIVE, colors=97)\n"
      "elif mode == 'L': im = im.convert('L')\n"
      "im.save(sys.argv[1], 'BMP')\n",
      {file, GetParam()});
  HDIB dib = load(file);
  ASSERT_NE(dib, nullptr);
  EXPECT_TRUE(samePixels(pixelsOf(dib), readWithPil(file)));
  DestroyDIB(dib);
}

INSTANTIATE_TEST_SUITE_P(Modes, PilFilesReadByUs, ::testing::Values("1", "P", "L", "RGB"));

TEST(BitmapFiles, CraftedFourBitFileWithTwoRowsOfPadding) {
  Files files;
  BmpSpec s;
  s.width = 5;
  s.height = 2;
  s.bits = 4;
  s.table = somePalette(16);
  // Top row indices 0 1 2 3 4, bottom row 15 14 13 12 11.
  s.pixels = paddedRows({raw("\x01\x23\x40"), raw("\xFE\xDC\xB0")});
  HDIB dib = load(files.write("vier.bmp", bmpBytes(s)));
  ASSERT_NE(dib, nullptr);
  EXPECT_TRUE(samePixels(pixelsOf(dib), fromIndices({{0, 1, 2, 3, 4}, {15, 14, 13, 12, 11}}, s.table)));
  EXPECT_EQ(field32(dib, 32), 16u);  // biClrUsed filled in
  DestroyDIB(dib);
}

TEST(BitmapFiles, CraftedRleFilesDecode) {
  Files files;
  const QList<QRgb> t = somePalette(16);
  {
    // RLE8, 6×3 (not compared with PIL, whose reader of this version
    // misreads deltas): bottom row a run and a literal, middle row a delta-skipped
    // gap, top row one run; then the end mark.
    BmpSpec s;
    s.width = 6;
    s.height = 3;
    s.bits = 8;
    s.compression = 1;
    s.clrUsed = 16;
    s.table = t;
    s.pixels = raw("\x03\x05" "\x00\x03\x07\x08\x09\x00" "\x00\x00"  // row 0
                          "\x02\x01" "\x00\x02\x02\x00" "\x02\x02" "\x00\x00"  // row 1: 1 1 . . 2 2
                          "\x06\x0A" "\x00\x01");
    s.sizeImage = std::uint32_t(s.pixels.size());
    HDIB dib = load(files.write("rle8.bmp", bmpBytes(s)));
    ASSERT_NE(dib, nullptr);
    EXPECT_TRUE(samePixels(pixelsOf(dib), fromIndices({{10, 10, 10, 10, 10, 10},
                                                        {1, 1, 0, 0, 2, 2},
                                                        {5, 5, 5, 7, 8, 9}}, t)));
    DestroyDIB(dib);
  }
  {
    // RLE4, 7×2: a two-colour run and an absolute run of three nibbles.
    BmpSpec s;
    s.width = 7;
    s.height = 2;
    s.bits = 4;
    s.compression = 2;
    s.table = t;
    s.pixels = raw("\x04\x12" "\x00\x03\x34\x50" "\x00\x00" "\x07\xFF" "\x00\x01");
    s.sizeImage = std::uint32_t(s.pixels.size());
    HDIB dib = load(files.write("rle4.bmp", bmpBytes(s)));
    ASSERT_NE(dib, nullptr);
    EXPECT_TRUE(samePixels(pixelsOf(dib), fromIndices({{15, 15, 15, 15, 15, 15, 15}, {1, 2, 1, 2, 3, 4, 5}}, t)));
    DestroyDIB(dib);
  }
}

TEST(BitmapFiles, LongerHeadersAndTopDownPicturesAreReadProperly) {
  Files files;
  const QList<QRgb> t = somePalette(4);
  const QImage expected = fromIndices({{0, 1, 2}, {3, 2, 1}}, t);
  for (std::uint32_t headerSize : {40u, 108u, 124u}) {
    for (bool topDown : {false, true}) {
      BmpSpec s;
      s.width = 3;
      s.height = topDown ? -2 : 2;
      s.bits = 8;
      s.clrUsed = 4;
      s.headerSize = headerSize;
      s.table = t;
      QList<QByteArray> rows{raw("\x00\x01\x02"), raw("\x03\x02\x01")};
      if (topDown) std::swap(rows[0], rows[1]);  // paddedRows writes bottom-up
      s.pixels = paddedRows(rows);
      HDIB dib = load(files.write("h.bmp", bmpBytes(s)));
      ASSERT_NE(dib, nullptr) << headerSize << " " << topDown;
      EXPECT_EQ(field32(dib, 0), 40u);
      auto* p = platform::GlobalLock(dib);
      EXPECT_EQ(DIBWidth(p), 3);
      EXPECT_EQ(DIBHeight(p), 2);
      EXPECT_EQ(DIBNumColors(p), 4);
      platform::GlobalUnlock(dib);
      EXPECT_TRUE(samePixels(pixelsOf(dib), expected)) << headerSize << " " << topDown;
      DestroyDIB(dib);
    }
  }
}

TEST(BitmapFiles, ColourCountsOfLoadedBlocks) {
  Files files;
  BmpSpec eight;
  eight.width = 2;
  eight.height = 1;
  eight.table = QList<QRgb>(256, qRgb(1, 2, 3));
  eight.pixels = paddedRows({QByteArray(2, '\0')});
  HDIB dib = load(files.write("8.bmp", bmpBytes(eight)));
  ASSERT_NE(dib, nullptr);
  EXPECT_EQ(field32(dib, 32), 256u);
  DestroyDIB(dib);

  for (std::uint16_t bits : {16, 24, 32}) {
    BmpSpec s;
    s.width = 2;
    s.height = 1;
    s.bits = bits;
    s.pixels = paddedRows({QByteArray(2 * bits / 8, '\x40')});
    HDIB d = load(files.write("t.bmp", bmpBytes(s)));
    ASSERT_NE(d, nullptr) << bits;
    auto* p = platform::GlobalLock(d);
    EXPECT_EQ(DIBNumColors(p), 0) << bits;
    EXPECT_EQ(PaletteSize(p), 0) << bits;
    EXPECT_EQ(static_cast<char*>(FindDIBBits(p)) - static_cast<char*>(p), 40) << bits;
    platform::GlobalUnlock(d);
    EXPECT_EQ(pixelsOf(d).pixel(0, 0), bits == 16 ? qRgb(0x84, 0x10, 0x00) : qRgb(0x40, 0x40, 0x40)) << bits;
    DestroyDIB(d);
  }
}

TEST(BitmapFiles, OffsetZeroMeansBitsRightAfterTheTable) {
  Files files;
  BmpSpec s;
  s.width = 1;
  s.height = 1;
  s.bits = 1;
  s.table = {qRgb(0, 0, 0), qRgb(255, 0, 0)};
  s.pixels = paddedRows({raw("\x80")});
  QByteArray bytes = bmpBytes(s);
  put32(bytes, 10, 0);
  HDIB dib = load(files.write("z.bmp", bytes));
  ASSERT_NE(dib, nullptr);
  EXPECT_EQ(pixelsOf(dib).pixel(0, 0), qRgb(255, 0, 0));
  DestroyDIB(dib);
}

TEST(BitmapFiles, MissingFileShowsFileNotFoundOnceOtherFailuresStayQuiet) {
  rt::ScopedRecordingMessages boxes;
  Files files;
  EXPECT_EQ(load(files.path("fehlt.bmp")), nullptr);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "File Not Found!");
  EXPECT_EQ(boxes.shown[0].caption, "Fehler");
  EXPECT_EQ(boxes.shown[0].icon, rt::MsgIcon::Error);
  EXPECT_EQ(boxes.shown[0].owner, nullptr);
  boxes.clear();
  EXPECT_EQ(load(files.write("kein.bmp", QByteArray("PK\x03\x04 no bitmap at all, but long enough to pass 54 bytes"))),
            nullptr);
  EXPECT_EQ(load(files.write("kurz.bmp", bmpBytes(BmpSpec{}).left(53))), nullptr);
  EXPECT_TRUE(boxes.shown.empty());
}

TEST(BitmapFiles, ErrorTexts) {
  EXPECT_EQ(bildkit::dibErrorText(0), "Not a Windows DIB file!");
  EXPECT_EQ(bildkit::dibErrorText(7), "Error creating Device Dependent Bitmap");
  EXPECT_EQ(bildkit::dibErrorText(12), "Printing: GetModuleHandle() couldn't find GDI!");
  EXPECT_EQ(bildkit::dibErrorText(19), "File Not Found!");
  EXPECT_EQ(bildkit::dibErrorText(20), "Invalid Handle");
  EXPECT_EQ(bildkit::dibErrorText(21), "General Error on call to DIB function");
  EXPECT_EQ(bildkit::dibErrorText(22), "Undefined Error!");
  EXPECT_EQ(bildkit::dibErrorText(-1), "Undefined Error!");
  rt::ScopedRecordingMessages boxes;
  bildkit::ShowDibError(5);
  EXPECT_EQ(boxes.texts(), QStringList{"Error creating palette!"});
}

TEST(SaveDib, EightBitRoundTripPutsBitsAt1078) {
  Files files;
  HDIB dib = CreateDIB(3, 2, 8);
  ASSERT_NE(dib, nullptr);
  ASSERT_EQ(SaveDIB(dib, QFile::encodeName(files.path("a.bmp")).constData()), 0);
  HDIB loaded = load(files.path("a.bmp"));
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(SaveDIB(loaded, QFile::encodeName(files.path("b.bmp")).constData()), 0);
  const QByteArray b = Files::read(files.path("b.bmp"));
  EXPECT_EQ(get32(b, 10), 1078u);
  EXPECT_EQ(b.size(), 1078 + 8);
  DestroyDIB(loaded);
  DestroyDIB(dib);
}

TEST(SaveDib, ComputesAndStoresTheImageSize) {
  Files files;
  HDIB dib = CreateDIB(5, 3, 24);
  ASSERT_NE(dib, nullptr);
  EXPECT_EQ(field32(dib, 20), 0u);
  ASSERT_EQ(SaveDIB(dib, QFile::encodeName(files.path("s.bmp")).constData()), 0);
  EXPECT_EQ(field32(dib, 20), 48u);  // 16 bytes a row, 3 rows
  EXPECT_EQ(get32(Files::read(files.path("s.bmp")), 34), 48u);
  DestroyDIB(dib);
}

TEST(SaveDib, FailuresLeaveAnExistingFileUntouched) {
  Files files;
  const QString target = files.write("alt.bmp", "alter Inhalt");
  const QByteArray name = QFile::encodeName(target);
  EXPECT_EQ(SaveDIB(nullptr, name.constData()), 20);

  // A core header is refused before the target is touched.
  HDIB core = platform::GlobalAlloc(platform::GHND, 12 + 6 + 4);
  auto* p = static_cast<unsigned char*>(platform::GlobalLock(core));
  p[0] = 12;
  p[4] = 1;
  p[6] = 1;
  p[8] = 1;
  p[10] = 1;
  platform::GlobalUnlock(core);
  EXPECT_EQ(SaveDIB(core, name.constData()), 21);
  DestroyDIB(core);

  // A header that promises more bits than the block holds.
  HDIB shortBlock = CreateDIB(4, 4, 8);
  auto* q = static_cast<unsigned char*>(platform::GlobalLock(shortBlock));
  q[8] = 200;  // height 200
  platform::GlobalUnlock(shortBlock);
  EXPECT_EQ(SaveDIB(shortBlock, name.constData()), 21);
  DestroyDIB(shortBlock);

  // Bit counts and sizes no bitmap file can hold.
  const struct {
    int at;
    unsigned char value;
  } broken[] = {{14, 0}, {14, 7}, {16, 3}, {4, 0}, {7, 0x80}, {8, 0}};
  for (const auto& b : broken) {
    HDIB dib = CreateDIB(4, 4, 8);
    auto* d = static_cast<unsigned char*>(platform::GlobalLock(dib));
    if (b.at == 8) std::memset(d + 8, 0, 4);  // height 0
    d[b.at] = b.value;
    platform::GlobalUnlock(dib);
    EXPECT_EQ(SaveDIB(dib, name.constData()), 21) << b.at << "=" << int(b.value);
    DestroyDIB(dib);
  }

  // A folder that does not exist.
  HDIB ok = CreateDIB(1, 1, 1);
  EXPECT_EQ(SaveDIB(ok, QFile::encodeName(files.path("nirgends/x.bmp")).constData()), 4);
  EXPECT_FALSE(QFile::exists(files.path("nirgends")));
  DestroyDIB(ok);

  EXPECT_EQ(Files::read(target), "alter Inhalt");
  EXPECT_EQ(QDir(files.path("")).entryList(QDir::Files), QStringList{"alt.bmp"});
}

TEST(CreateDib, BitCountRoundingAndZeroFilledBlock) {
  const struct {
    std::uint16_t asked;
    std::uint16_t made;
  } cases[] = {{0, 1}, {1, 1}, {2, 4}, {4, 4}, {5, 8}, {8, 8}, {9, 24}, {16, 24}, {24, 24}, {25, 4}, {32, 4}};
  for (const auto& c : cases) {
    HDIB dib = CreateDIB(7, 3, c.asked);
    ASSERT_NE(dib, nullptr);
    auto* p = static_cast<unsigned char*>(platform::GlobalLock(dib));
    const std::size_t size = platform::GlobalSize(dib);
    EXPECT_EQ(qFromLittleEndian<quint16>(p + 14), c.made) << c.asked;
    const std::size_t table = c.made == 24 ? 0 : (4u << c.made);
    EXPECT_EQ(size, 40 + table + ((7 * c.made + 31) / 32) * 4 * 3) << c.asked;
    bool zero = true;
    for (std::size_t i = 40; i < size; ++i) zero = zero && p[i] == 0;
    EXPECT_TRUE(zero);
    platform::GlobalUnlock(dib);
    DestroyDIB(dib);
  }
}

TEST(CreateDib, OverflowingSizesGiveNull) {
  EXPECT_EQ(CreateDIB(0xFFFFFFFFu, 0xFFFFFFFFu, 24), nullptr);
  EXPECT_EQ(CreateDIB(70000, 70000, 24), nullptr);  // more than 32 bits of bytes
  EXPECT_EQ(CreateDIB(0x80000000u, 1, 1), nullptr);
}

TEST(SizeFunctions, BothHeaderForms) {
  HDIB four = CreateDIB(3, 2, 4);
  auto* p = platform::GlobalLock(four);
  EXPECT_EQ(DIBNumColors(p), 16);
  EXPECT_EQ(PaletteSize(p), 64);
  EXPECT_EQ(static_cast<char*>(FindDIBBits(p)) - static_cast<char*>(p), 104);
  platform::GlobalUnlock(four);
  DestroyDIB(four);

  // 16 bits with biClrUsed 0: no table.
  unsigned char info[40] = {40, 0, 0, 0, 9, 0, 0, 0, 8, 0, 0, 0, 1, 0, 16};
  EXPECT_EQ(DIBNumColors(info), 0);
  // biClrUsed of 65536 + 3 is seen 16 bits wide.
  info[32] = 3;
  info[34] = 1;
  EXPECT_EQ(DIBNumColors(info), 3);

  unsigned char core[12] = {12, 0, 0, 0, 0x34, 0x82, 0x10, 0, 1, 0, 8, 0};
  EXPECT_EQ(DIBWidth(core), 0x8234);  // widened without sign
  EXPECT_EQ(DIBHeight(core), 16);
  EXPECT_EQ(DIBNumColors(core), 256);
  EXPECT_EQ(PaletteSize(core), 768);
}

TEST(DestroyDib, FreesAnyBlockAndAcceptsNull) {
  EXPECT_EQ(DestroyDIB(nullptr), 0);
  HDIB other = platform::GlobalAlloc(platform::GMEM_MOVEABLE, 10);  // not a DIB, e.g. the image kit's
  EXPECT_EQ(DestroyDIB(other), 0);
}
