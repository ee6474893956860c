// JPEG and PNG pictures, with fixtures made by Debian's PIL.
#include "pdftools.h"

#include "runtime/core/messages.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

using pdftest::TestPdf;

namespace {

// Python script that writes all the pictures into the directory given as its first argument. The
// noise in big.jpg hardly compresses, which keeps that file large. Byte 28 of a PNG is the
// interlace field: 8 bytes of signature, 8 of chunk length and type, then 12 bytes of IHDR data
// before it. The chunk's checksum is not renewed, so the interlacing message expected below has to
// come without a checksum test stopping the file first.
const char* kFixtures = R"PY(
import random, struct, sys, zlib
from PIL import Image
d = sys.argv[1] + '/'
Image.new('L', (20, 10), 90).save(d + 'grey.png')
Image.new('RGB', (300, 30), (10, 200, 30)).save(d + 'rgb.png')
pal = Image.new('P', (16, 8), 3)
pal.putpalette([v for i in range(16) for v in (i * 16, 255 - i * 16, 0)])
pal.save(d + 'pal16.png')
# Left half opaque blue (entry 0), right half transparent (entry 1, alpha 0).
pm = Image.new('P', (40, 20), 0)
pm.putpalette([0, 0, 255, 255, 0, 0])
for x in range(20, 40):
    for y in range(20):
        pm.putpixel((x, y), 1)
pm.save(d + 'palmask.png', transparency=b'\xff\x00')
gm = Image.new('L', (40, 20), 0)
for x in range(20, 40):
    for y in range(20):
        gm.putpixel((x, y), 255)
gm.save(d + 'greymask.png', transparency=255)
rm = Image.new('RGB', (40, 20), (0, 0, 255))
for x in range(20, 40):
    for y in range(20):
        rm.putpixel((x, y), (255, 0, 128))
rm.save(d + 'rgbmask.png', transparency=(255, 0, 128))
Image.new('RGB', (200, 50), (200, 30, 30)).save(d + 'photo.jpg', quality=90)
Image.new('L', (30, 40), 128).save(d + 'grey.jpg')
Image.new('CMYK', (40, 20), (0, 255, 255, 0)).save(d + 'cmyk.jpg')
random.seed(7)
noise = Image.frombytes('RGB', (400, 400), bytes(random.getrandbits(8) for _ in range(400 * 400 * 3)))
noise.save(d + 'big.jpg', quality=95)
Image.new('RGBA', (4, 4), (1, 2, 3, 4)).save(d + 'alpha.png')
Image.new('I;16', (4, 4), 1000).save(d + 'deep.png')
raw = open(d + 'grey.png', 'rb').read()
interlaced = bytearray(raw); interlaced[28] = 1
open(d + 'interlaced.png', 'wb').write(bytes(interlaced))
# The IDAT chunk's length made far larger than the file.
i = raw.index(b'IDAT') - 4
open(d + 'damaged.png', 'wb').write(raw[:i] + struct.pack('>I', 0x7ffffff0) + raw[i + 4:])
open(d + 'nopng.png', 'wb').write(b'GIF89a not a png file')
open(d + 'noext', 'wb').write(raw)
open(d + 'broken.jpg', 'wb').write(b'\xff\xd8\xff\xe0' + b'\x00' * 40)
)PY";

// Each test gets a fresh directory with its own set of pictures, so files that a test adds or
// damages cannot disturb another test. The directory is removed with the fixture object.
class PdfImages : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
    // missing or partial set of pictures.
    ASSERT_TRUE(dir.isValid());
    const pdftest::Run r = pdftest::python(kFixtures, {dir.path()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The slash at the end lets a bare file name be appended directly, which the tests do both for
    // the writer's picture directory and for the expected messages.
    prefix = dir.path() + "/";
  }
  // The colour of one pixel of page 1 rendered at 72 dpi (1 pixel per point).
  QList<int> pixel(const QString& pdf, int x, int y) {
    // With -singlefile pdftoppm adds no page number to the name, only the extension, so the result
    // is render.png and the next call overwrites it.
    const QString base = dir.filePath("render");
    pdftest::run("pdftoppm", {"-r", "72", "-f", "1", "-l", "1", "-png", "-singlefile", pdf, base});
    const pdftest::Run r = pdftest::python(
        "import sys\nfrom PIL import Image\n"
        "print(*Image.open(sys.argv[1]).convert('RGB').getpixel((int(sys.argv[2]), int(sys.argv[3]))))",
        {base + ".png", QString::number(x), QString::number(y)});
    QList<int> rgb;
    // If rendering or reading failed, the output is empty and splits into one empty part, giving a
    // list of one zero. Callers therefore assert a size of 3 before they use the values.
    for (const QByteArray& v : r.out.trimmed().split(' ')) rgb << v.toInt();
    return rgb;
  }
  QTemporaryDir dir;
  QString prefix;
};

TEST_F(PdfImages, EveryKindEmbedsWithItsColourSpace) {
  rt::ScopedRecordingMessages boxes;
  TestPdf pdf("P", "pt", QStringLiteral(KELL_FTB_DIR), prefix);
  pdf.OPEN();
  pdf.ADDPAGE();
  pdf.SETFONT("Times", "I", 11);  // one font object before the pictures
  pdf.CELL(50, 10, "Etiketten", 0, 1, "", 0);
  // The order matters: the expected table, the object numbers and the names /I1 to /I7 below all
  // follow it.
  const char* files[] = {"grey.png", "rgb.png", "pal16.png", "photo.jpg", "grey.jpg", "cmyk.jpg", "big.jpg"};
  float y = 10;
  for (const char* f : files) {
    pdf.IMAGE(f, 10, y, 40);
    // At width 40 the tallest picture is grey.jpg, 30 × 40 pixels and so 53.3 points high; a step
    // of 60 keeps the pictures apart.
    y += 60;
  }
  EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join('\n').toStdString();
  // Guards the fixture: the file must be larger than 64 KiB, or the check of its length and data
  // further down would not cover a size beyond 16 bits.
  ASSERT_GT(QFile(prefix + "big.jpg").size(), 65536);
  const QString path = pdftest::writeAndCheck(pdf, dir, "images.pdf");
  const QString list = QString::fromUtf8(pdftest::run("pdfimages", {"-list", path}).out);
  // The first two lines of the list are the column titles and a rule, so one line per picture is
  // left.
  const QStringList lines = list.split('\n', Qt::SkipEmptyParts).mid(2);
  ASSERT_EQ(lines.size(), 7) << list.toStdString();
  struct Expect { int w, h; const char* color; int comp; int bpc; const char* enc; };
  const Expect expected[] = {{20, 10, "gray", 1, 8, "image"}, {300, 30, "rgb", 3, 8, "image"},
                             {16, 8, "index", 1, 4, "image"}, {200, 50, "rgb", 3, 8, "jpeg"},
                             {30, 40, "gray", 1, 8, "jpeg"},  {40, 20, "cmyk", 4, 8, "jpeg"},
                             {400, 400, "rgb", 3, 8, "jpeg"}};
  for (int i = 0; i < 7; ++i) {
    // The columns are page, number, type, width, height, colour, components, bits and encoding,
    // hence the indexes 3 to 8.
    const QStringList c = lines[i].split(' ', Qt::SkipEmptyParts);
    const Expect& e = expected[i];
    EXPECT_EQ(c[3].toInt(), e.w) << lines[i].toStdString();
    EXPECT_EQ(c[4].toInt(), e.h) << lines[i].toStdString();
    EXPECT_EQ(c[5], e.color) << lines[i].toStdString();
    EXPECT_EQ(c[6].toInt(), e.comp) << lines[i].toStdString();
    EXPECT_EQ(c[7].toInt(), e.bpc) << lines[i].toStdString();
    EXPECT_EQ(c[8], e.enc) << lines[i].toStdString();
  }
  const QByteArray doc = pdf.documentBytes();
  // PNG rows keep their filter bytes, so the reader needs the predictor with the exact row layout:
  // 3 colours of 8 bits and 300 pixels for rgb.png, one 4-bit index and 16 pixels for the palette
  // picture.
  EXPECT_TRUE(doc.contains("/DecodeParms << /Predictor 15 /Colors 3 /BitsPerComponent 8 /Columns 300 >>"));
  EXPECT_TRUE(doc.contains("/DecodeParms << /Predictor 15 /Colors 1 /BitsPerComponent 4 /Columns 16 >>"));
  // One page (objects 2 to 4) and one font (5): the pictures begin at
  // object 6, the palette of the third one is object 9.
  EXPECT_TRUE(doc.contains("/Font <<\n/F1 5 0 R\n>>\n"));
  // 15 is the highest palette index, not the number of entries, which is 16. The palette takes the
  // number right after its picture, and so /I4 continues at object 10.
  EXPECT_TRUE(doc.contains("/ColorSpace [/Indexed /DeviceRGB 15 9 0 R]\n")) << doc.left(3000).toStdString();
  EXPECT_TRUE(doc.contains("/XObject <<\n/I1 6 0 R\n/I2 7 0 R\n/I3 8 0 R\n/I4 10 0 R\n/I5 11 0 R\n"
                           "/I6 12 0 R\n/I7 13 0 R\n>> >> >>\n"));
  // The seven pictures and the palette fill objects 6 to 13, followed by Info as 14 and the root
  // as 15. Size is the highest number plus one, because object 0 counts too.
  EXPECT_TRUE(doc.contains("trailer\n<< /Size 16\n/Root 15 0 R\n/Info 14 0 R >>\n"));
  // The big JPEG's data is the whole file, with its true length.
  QFile big(prefix + "big.jpg");
  ASSERT_TRUE(big.open(QIODevice::ReadOnly));
  const QByteArray bigBytes = big.readAll();
  EXPECT_TRUE(doc.contains("/Length " + QByteArray::number(bigBytes.size()) + " >>\nstream\n" + bigBytes +
                           "\nendstream\n"));
  // 200 × 50 pixels at width 40 and height 0: height 10.
  EXPECT_TRUE(doc.contains("q 40 0 0 10 10 -200 cm /I4 Do Q\n"));
}

// The Decode array maps each component from 1 down to 0 and so turns the stored values round.
// Checking the dictionary alone would not show whether the direction is right, so the page is
// rendered as well and its middle pixel read.
TEST_F(PdfImages, AdobeCmykIsInvertedByItsDecodeArray) {
  TestPdf pdf("P", "pt", {}, prefix);
  pdf.OPEN();
  pdf.ADDPAGE();
  pdf.IMAGE("cmyk.jpg", 100, 100, 200, 100);
  const QString path = pdftest::writeAndCheck(pdf, dir, "cmyk.pdf");
  EXPECT_TRUE(pdf.documentBytes().contains("/ColorSpace /DeviceCMYK\n/BitsPerComponent 8\n"
                                           "/Filter /DCTDecode\n/Decode [1 0 1 0 1 0 1 0]\n"));
  // Magenta and yellow full, no cyan and black: red, not nearly black.
  const QList<int> rgb = pixel(path, 200, 150);
  ASSERT_EQ(rgb.size(), 3);
  EXPECT_GT(rgb[0], 180);
  EXPECT_LT(rgb[1], 90);
  EXPECT_LT(rgb[2], 90);
}

// A mask lists the lowest and highest masked value for each component: one pair for a palette
// index or a grey value, three pairs for RGB. The picture covers x from 100 to 300, so its opaque
// left half is read at 150 and its masked right half at 250.
TEST_F(PdfImages, ColourKeyMasks) {
  struct Case { const char* file; const char* mask; };
  const Case cases[] = {{"palmask.png", "/Mask [1 1 ]"},
                        {"greymask.png", "/Mask [255 255 ]"},
                        {"rgbmask.png", "/Mask [255 255 0 0 128 128]"}};
  for (const Case& c : cases) {
    TestPdf pdf("P", "pt", {}, prefix);
    pdf.OPEN();
    pdf.ADDPAGE();
    pdf.SETFILLCOLOR(0, 200, 0);
    pdf.RECT(50, 50, 300, 200, "F");  // green behind the picture
    pdf.IMAGE(c.file, 100, 100, 200, 100);
    const QString path = pdftest::writeAndCheck(pdf, dir, QString(c.file) + ".pdf");
    EXPECT_TRUE(pdf.documentBytes().contains(QByteArray(c.mask) + "\n")) << c.file;
    // The right half is the masked colour: the green shows through.
    const QList<int> masked = pixel(path, 250, 150);
    ASSERT_EQ(masked.size(), 3);
    EXPECT_LT(masked[0], 60) << c.file;
    EXPECT_GT(masked[1], 150) << c.file;
    EXPECT_LT(masked[2], 60) << c.file;
    const QList<int> opaque = pixel(path, 150, 150);
    // The left half of the grey picture is black, so a low green value tells it from the
    // background; the other two are blue there.
    if (QByteArray(c.file) == "greymask.png")
      EXPECT_LT(opaque[1], 60) << c.file;  // black
    else
      EXPECT_GT(opaque[2], 180) << c.file;  // blue
  }
  // A palette without a fully transparent entry gets no mask.
  TestPdf pdf("P", "pt", {}, prefix);
  pdf.OPEN();
  pdf.ADDPAGE();
  pdf.IMAGE("pal16.png", 0, 0, 10);
  pdf.CLOSE();
  EXPECT_FALSE(pdf.documentBytes().contains("/Mask"));
}

// All three placements, two on the first page and one on the second, must refer to /I1, while the
// document holds a single picture object.
TEST_F(PdfImages, OnePictureObjectPerFileHoweverOftenPlaced) {
  TestPdf pdf("P", "pt", {}, prefix);
  pdf.OPEN();
  pdf.ADDPAGE();
  pdf.IMAGE("rgb.png", 0, 0, 30);
  pdf.IMAGE(prefix + "RGB.PNG", 0, 50, 30, 0, "png");  // other letter case: the same file
  pdf.ADDPAGE();
  pdf.IMAGE("rgb.png", 0, 0, 30);
  pdf.CLOSE();
  const QByteArray doc = pdf.documentBytes();
  EXPECT_EQ(doc.count("/Subtype /Image"), 1);
  EXPECT_EQ(doc.count("/I1 Do Q"), 3);
  EXPECT_EQ(pdf.IMAGES.size(), 1u);
}

// An upper-case extension is recognised, and a type passed by the caller serves for a file whose
// extension names no picture format.
TEST_F(PdfImages, TypeFromTheExtensionOrGiven) {
  rt::ScopedRecordingMessages boxes;
  QFile::copy(prefix + "grey.png", prefix + "logo.PNG");
  QFile::copy(prefix + "photo.jpg", prefix + "photo.bild");
  TestPdf pdf("P", "pt", {}, prefix);
  pdf.OPEN();
  pdf.ADDPAGE();
  pdf.IMAGE("logo.PNG", 0, 0, 10);
  pdf.IMAGE("photo.bild", 0, 20, 10, 0, "jpeg");
  EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join('\n').toStdString();
  ASSERT_EQ(pdf.IMAGES.size(), 2u);
  EXPECT_EQ(pdf.IMAGES[1].filter, "DCTDecode");
}

// Each refused picture stands between two good ones. It must add nothing to the page, to the
// picture list or to the numbering, so the second good picture is still number 2 and the document
// stays valid.
TEST_F(PdfImages, RefusedPicturesAreLeftOutWithoutGaps) {
  struct Case { const char* file; const char* type; QStringList messages; };
  const Case cases[] = {
      {"alpha.png", "", {"Alpha channel not supported: %1alpha.png"}},
      {"deep.png", "", {"16-bit depth not supported: %1deep.png"}},
      {"interlaced.png", "", {"Interlacing not supported: %1interlaced.png"}},
      {"damaged.png", "", {"Incorrect PNG file: %1damaged.png"}},
      {"nopng.png", "", {"Not a PNG file: %1nopng.png"}},
      {"missing.png", "", {"Cant open image file: %1missing.png"}},
      {"broken.jpg", "", {"Missing or incorrect image file: %1broken.jpg"}},
      {"missing.jpg", "", {"Missing or incorrect image file: %1missing.jpg"}},
      {"grey.gif", "", {"Unsupported image file type: gif"}},
      {"noext", "", {"Image file has no extension and no type was specified: %1noext",
                     "Unsupported image file type: %2noext"}},
  };
  for (const Case& c : cases) {
    rt::ScopedRecordingMessages boxes;
    TestPdf pdf("P", "pt", {}, prefix);
    pdf.OPEN();
    pdf.ADDPAGE();
    pdf.IMAGE("grey.png", 0, 0, 10);
    // Empties the output of the first picture, so that the next take shows only what the refused
    // one wrote.
    pdf.take();
    pdf.IMAGE(c.file, 0, 0, 10, 0, c.type);
    EXPECT_EQ(pdf.take(), QByteArray()) << c.file;
    pdf.IMAGE("rgb.png", 0, 0, 10);
    QStringList expected;
    // The message is copied because replace changes it in place. %1 stands for the directory as
    // given and %2 for its lower-case form: without an extension the whole path, in lower case,
    // ends up as the type in the second message.
    for (QString m : c.messages)
      expected << "KVPDF error: " + m.replace("%1", prefix).replace("%2", prefix.toLower());
    EXPECT_EQ(boxes.texts(), expected) << c.file;
    ASSERT_EQ(pdf.IMAGES.size(), 2u) << c.file;
    EXPECT_EQ(pdf.IMAGES[1].number, 2);
    const QString path = pdftest::writeAndCheck(pdf, dir, QString("refused_%1.pdf").arg(c.file));
    const QByteArray doc = pdf.documentBytes();
    EXPECT_TRUE(doc.contains("/I2 Do Q")) << c.file;
    // No font is used here, so the pictures follow the page's objects 2 to 4 directly, as 5 and 6.
    EXPECT_TRUE(doc.contains("/XObject <<\n/I1 5 0 R\n/I2 6 0 R\n>>")) << c.file;
  }
}

TEST_F(PdfImages, MissingPaletteIsRefused) {
  // A palette PNG whose PLTE chunk is removed.
  const pdftest::Run r = pdftest::python(
      "import sys\nraw = open(sys.argv[1] + 'pal16.png', 'rb').read()\n"
      "i = raw.index(b'PLTE') - 4\nn = int.from_bytes(raw[i:i + 4], 'big')\n"
      "open(sys.argv[1] + 'nopal.png', 'wb').write(raw[:i] + raw[i + 12 + n:])\n",
      {prefix});
  // The chunk starts 4 bytes before its type, at the length field. With n data bytes it takes 12 +
  // n bytes in all: length, type, data and checksum.
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  rt::ScopedRecordingMessages boxes;
  TestPdf pdf("P", "pt", {}, prefix);
  pdf.OPEN();
  pdf.ADDPAGE();
  pdf.IMAGE("nopal.png", 0, 0, 10);
  EXPECT_EQ(boxes.texts(), QStringList{"KVPDF error: Missing palette in: " + prefix + "nopal.png"});
  EXPECT_TRUE(pdf.IMAGES.empty());
}

}  // namespace

namespace {

// Feeds the reader many broken forms of one small PNG with a palette and transparency, and
// requires a definite outcome for each one.
TEST_F(PdfImages, DamagedPngFilesNeverReadPastTheirEnd) {
  QFile in(prefix + "palmask.png");
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QByteArray good = in.readAll();
  std::vector<QByteArray> variants;
  // Every shorter beginning of the file is tried, from the empty file to the one that lacks just
  // its last byte.
  for (qsizetype cut = 0; cut < good.size(); ++cut) variants.push_back(good.left(cut));
  // The fixed seed and the wrapping 32-bit arithmetic give the same variants on every run, so an
  // index reported by a failure can be reproduced.
  quint32 seed = 12345;
  auto next = [&seed]() { return seed = seed * 1103515245u + 12345u; };
  for (int i = 0; i < 300; ++i) {
    QByteArray v = good;
    // Three bytes are overwritten at pseudo-random positions. The positions may coincide or the
    // new value may equal the old one, so a variant can differ in fewer than three bytes.
    for (int k = 0; k < 3; ++k) v[qsizetype(next() % quint32(v.size()))] = char(next() >> 16);
    variants.push_back(v);
  }
  int accepted = 0;
  for (size_t i = 0; i < variants.size(); ++i) {
    const QString name = prefix + QString("v%1.png").arg(i);
    QFile out(name);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(variants[i]);
    // Closing flushes the data, which has to be on disk before IMAGE opens the file by name.
    out.close();
    rt::ScopedRecordingMessages boxes;
    TestPdf pdf("P", "pt", {}, prefix);
    pdf.OPEN();
    pdf.ADDPAGE();
    pdf.IMAGE(name, 0, 0, 10);
    pdf.CLOSE();
    // Either refused with one message and left out, or taken in whole.
    EXPECT_EQ(boxes.shown.size() + pdf.IMAGES.size(), 1u) << i;
    accepted += int(pdf.IMAGES.size());
  }
  // At least one variant must be accepted; otherwise a reader that refused everything would pass
  // the loop as well.
  EXPECT_GT(accepted, 0);
}

}  // namespace
