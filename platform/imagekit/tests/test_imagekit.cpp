#include "platform/imagekit/fabpaintlib.h"
#include "platform/imagekit/imagekit.h"
#include "runtime/core/messages.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace platform;

namespace {

QApplication* app() {
  static int argc = 1;
  static char name[] = "imagekit_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* a = new QApplication(argc, argv);
  return a;
}

// Writes the pictures with PIL: one 9 x 6 pattern in every format, and
// beside each file the pixels PIL itself reads back from it (raw RGB).
const char* kMakeFixtures = R"PY(
import sys
from PIL import Image
d = sys.argv[1]
w, h = 9, 6
img = Image.new("RGB", (w, h))
for y in range(h):
    for x in range(w):
        img.putpixel((x, y), (x * 28, y * 45, (x * 13 + y * 29) % 256))
def save(name, im, **kw):
    path = d + "/" + name
    im.save(path, **kw)
    Image.open(path).convert("RGB").tobytes()
    open(path + ".rgb", "wb").write(Image.open(path).convert("RGB").tobytes())
save("rgb.bmp", img)
save("pal.bmp", img.convert("P", palette=Image.ADAPTIVE, colors=16))
save("rgb.png", img)
save("rgba.png", img.convert("RGBA"))
save("pal.gif", img.convert("P", palette=Image.ADAPTIVE, colors=32))
save("rgb.tif", img)
save("rgb.jpg", img, quality=95)
save("rgb.pcx", img)
save("pal.pcx", img.convert("P", palette=Image.ADAPTIVE, colors=64))
save("grey.pcx", img.convert("L"))
save("mono.pcx", img.convert("1"))
big = Image.new("RGB", (1600, 1200), (200, 30, 60))
big.save(d + "/big.jpg", quality=80)
)PY";

class ImageKit : public ::testing::Test {
 protected:
  void SetUp() override {
    app();
    ASSERT_TRUE(dir.isValid());
    QProcess py;
    py.start("/usr/bin/python3", {"-c", kMakeFixtures, dir.path()});
    ASSERT_TRUE(py.waitForFinished(60000));
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  }
  QString path(const QString& name) const { return dir.filePath(name); }
  QTemporaryDir dir;
};

int maxDifference(const QImage& image, const QByteArray& rgb) {
  int worst = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      const auto* e = reinterpret_cast<const unsigned char*>(rgb.constData()) + 3 * (y * image.width() + x);
      worst = std::max({worst, std::abs(qRed(c) - e[0]), std::abs(qGreen(c) - e[1]), std::abs(qBlue(c) - e[2])});
    }
  return worst;
}

}  // namespace

TEST_F(ImageKit, EveryFormatDecodesToThePixelsPilWrote) {
  const struct {
    const char* file;
    int tolerance;
  } cases[] = {{"rgb.bmp", 0},  {"pal.bmp", 0}, {"rgb.png", 0},  {"rgba.png", 0},  {"pal.gif", 0},  {"rgb.tif", 0},
               {"rgb.jpg", 6},  {"rgb.pcx", 0}, {"pal.pcx", 0},  {"grey.pcx", 0}, {"mono.pcx", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    HGLOBAL dib = FabDIBCreateFromFile(path(c.file));
    ASSERT_NE(dib, nullptr) << FabPaintLastErrorMsg().toStdString();
    EXPECT_EQ(FabPaintLastError(), 0);
    BITMAPINFOHEADER info;
    ASSERT_TRUE(FabDIBGetInfo(dib, &info));
    EXPECT_EQ(info.biSize, 40u);
    EXPECT_EQ(info.biWidth, 9);
    EXPECT_EQ(info.biHeight, 6);
    EXPECT_EQ(info.biBitCount, 24);
    EXPECT_EQ(GlobalSize(dib), std::size_t(40 + 28 * 6));  // 27 bytes a row, padded to 28
    const QImage image = fabImageFromDib(dib);
    QFile rgb(path(c.file) + ".rgb");
    ASSERT_TRUE(rgb.open(QIODevice::ReadOnly));
    EXPECT_LE(maxDifference(image, rgb.readAll()), c.tolerance);
    EXPECT_TRUE(FabDIBDelete(dib));
  }
}

TEST_F(ImageKit, FormatIsDecidedByContentNotExtension) {
  ASSERT_TRUE(QFile::copy(path("rgb.pcx"), path("disguised.jpg")));
  ASSERT_TRUE(QFile::copy(path("rgb.png"), path("disguised.bmp")));
  for (const char* name : {"disguised.jpg", "disguised.bmp"}) {
    HGLOBAL dib = FabDIBCreateFromFile(path(name));
    EXPECT_NE(dib, nullptr) << name;
    FabDIBDelete(dib);
  }
}

TEST_F(ImageKit, ErrorsHaveNumbersTextsAndOptionalBoxes) {
  rt::ScopedRecordingMessages boxes;
  QFile text(path("notes.txt"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("nur Text, kein Bild\n");
  text.close();

  FabPaintShowErrors(false);
  EXPECT_EQ(FabDIBCreateFromFile(path("missing.bmp")), nullptr);
  EXPECT_EQ(FabPaintLastError(), FAB_ERR_OPEN);
  EXPECT_EQ(FabDIBCreateFromFile(path("notes.txt")), nullptr);
  EXPECT_EQ(FabPaintLastError(), FAB_ERR_FORMAT);
  EXPECT_TRUE(boxes.shown.empty());

  FabPaintShowErrors(true);
  EXPECT_EQ(FabDIBCreateFromFile(path("missing.bmp")), nullptr);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, FabPaintLastErrorMsg());
  EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("Die Bilddatei kann nicht geöffnet werden")));
  FabPaintShowErrors(false);

  HGLOBAL ok = FabDIBCreateFromFile(path("rgb.png"));
  EXPECT_EQ(FabPaintLastError(), 0);
  EXPECT_TRUE(FabPaintLastErrorMsg().isEmpty());
  FabDIBDelete(ok);

  BITMAPINFOHEADER info;
  EXPECT_FALSE(FabDIBGetInfo(nullptr, &info));
  EXPECT_EQ(info.biWidth, 0);
  EXPECT_TRUE(FabDIBDelete(nullptr));
}

TEST_F(ImageKit, TruncatedAndDamagedFilesGiveErrorsNotCrashes) {
  rt::ScopedRecordingMessages boxes;
  FabPaintShowErrors(true);
  int refused = 0, total = 0;
  for (const char* name : {"rgb.bmp", "pal.bmp", "rgb.png", "pal.gif", "rgb.tif", "rgb.jpg", "rgb.pcx", "pal.pcx",
                           "mono.pcx"}) {
    QFile f(path(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    QList<QByteArray> variants;
    for (qsizetype cut : {qsizetype(0), qsizetype(1), qsizetype(10), qsizetype(50), qsizetype(127),
                          qsizetype(128), qsizetype(130), whole.size() / 2, whole.size() - 1})
      if (cut < whole.size()) variants.append(whole.left(cut));
    QByteArray huge = whole;  // header claims an enormous picture
    if (QByteArray(name).endsWith(".pcx")) {
      huge[8] = char(0xFF), huge[9] = char(0xFF), huge[10] = char(0xFF), huge[11] = char(0xFF);
      variants.append(huge);
      QByteArray zeroLine = whole;
      zeroLine[66] = 0, zeroLine[67] = 0;
      variants.append(zeroLine);
    }
    for (const QByteArray& bytes : variants) {
      const QString file = path(QStringLiteral("cut_%1_%2").arg(total).arg(name));
      QFile out(file);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      out.write(bytes);
      out.close();
      ++total;
      HGLOBAL dib = FabDIBCreateFromFile(file);
      if (!dib) {
        ++refused;
        EXPECT_GT(FabPaintLastError(), 0) << file.toStdString();
      } else {
        BITMAPINFOHEADER info;
        EXPECT_TRUE(FabDIBGetInfo(dib, &info));
        FabDIBDelete(dib);
      }
      FABPAINTLIB image(file);  // the display object must cope as well
      (void)image.displayImage(QSize(4, 4));
    }
  }
  FabPaintShowErrors(false);
  // Cuts inside the header or the data of every format are refused; only
  // formats whose readers fill in missing rows may still give a picture.
  EXPECT_GE(refused, total * 3 / 4);
  EXPECT_EQ(int(boxes.shown.size()), refused);
}

// A bitmap cut short keeps the rows it holds; the rows it lacks are white,
// never another picture's leftover pixels.
TEST_F(ImageKit, ABitmapCutShortShowsItsMissingRowsWhite) {
  struct Case {
    const char* name;
    QImage::Format format;
    bool topDown;
  } cases[] = {{"acht.bmp", QImage::Format_Indexed8, false}, {"voll.bmp", QImage::Format_RGB888, false},
               {"oben.bmp", QImage::Format_RGB888, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QImage source(40, 40, c.format);
    if (c.format == QImage::Format_Indexed8) {
      source.setColorCount(256);
      for (int i = 0; i < 256; ++i) source.setColor(i, qRgb(200, 30, 60));
      source.fill(1);
    } else {
      source.fill(QColor(200, 30, 60));
    }
    ASSERT_TRUE(source.save(path(c.name), "BMP"));
    QFile f(path(c.name));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    const int stride = (40 * source.depth() + 31) / 32 * 4;
    if (c.topDown) {  // the same rows stored from the top: a negative height
      const qint32 h = -40;
      std::memcpy(bytes.data() + 22, &h, 4);
    }
    bytes.chop(20 * stride);
    f.resize(0);
    f.seek(0);
    f.write(bytes);
    f.close();
    // Memory that held other pixels before.
    for (int i = 0; i < 8; ++i) QImage(40, 40 + i, QImage::Format_RGB32).fill(qRgb(171, 171, 171));
    const QImage image = fabReadImage(path(c.name));
    ASSERT_EQ(image.size(), QSize(40, 40));
    const int missing = c.topDown ? 30 : 10, present = c.topDown ? 10 : 30;
    EXPECT_EQ(QColor(image.pixel(20, missing)), QColor(Qt::white));
    EXPECT_EQ(QColor(image.pixel(20, present)), QColor(200, 30, 60));
  }
}

TEST_F(ImageKit, PcxStreamsAreCheckedAgainstTheFile) {
  // A hand-made 2 x 1 PCX, 8 bits, one plane, its palette after the data.
  QByteArray pcx(128, '\0');
  pcx[0] = 0x0A, pcx[1] = 5, pcx[2] = 1, pcx[3] = 8;
  pcx[8] = 1;  // xmax 1 → width 2
  pcx[65] = 1, pcx[66] = 2;
  pcx.append(char(0xC2)).append(char(3));  // run of two bytes of colour 3
  pcx.append(char(0x0C));
  QByteArray palette(768, '\0');
  palette[9] = char(10), palette[10] = char(20), palette[11] = char(30);
  pcx.append(palette);
  int error = -1;
  QImage image = decodePcx(pcx, &error);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(error, 0);
  EXPECT_EQ(image.size(), QSize(2, 1));
  EXPECT_EQ(image.pixel(1, 0), qRgb(10, 20, 30));
  // The run's count byte at the very end of the file.
  QByteArray cut = pcx.left(129);
  EXPECT_TRUE(decodePcx(cut, &error).isNull());
  EXPECT_EQ(error, FAB_ERR_DAMAGED);
  // Two planes of 8 bits is no PCX kind that exists.
  QByteArray planes = pcx;
  planes[65] = 2;
  EXPECT_TRUE(decodePcx(planes, &error).isNull());
  EXPECT_EQ(error, FAB_ERR_FORMAT);
}

// Headers that claim more than their file can hold. These tests also run on
// their own under a memory limit (platform/imagekit/CMakeLists.txt), where
// reserving what a header claims would abort them.
TEST_F(ImageKit, HostilePcxHeadersReserveNothingTheFileCannotHold) {
  // 144 bytes: four planes of 65535 bytes a line and 65536 lines claim 17 GB
  // of lines, within the pixel limit (1831 x 65536).
  QByteArray pcx(128, '\0');
  pcx[0] = 0x0A, pcx[1] = 5, pcx[2] = 1, pcx[3] = 8;
  pcx[8] = char(1830 & 0xFF), pcx[9] = char(1830 >> 8);  // xmax
  pcx[10] = char(0xFF), pcx[11] = char(0xFF);            // ymax
  pcx[65] = 4, pcx[66] = char(0xFF), pcx[67] = char(0xFF);
  pcx.append(QByteArray(16, char(0xFF)));
  ASSERT_EQ(pcx.size(), 144);
  int error = -1;
  EXPECT_TRUE(decodePcx(pcx, &error).isNull());
  EXPECT_EQ(error, FAB_ERR_DAMAGED);
  const QString file = path("hostile.pcx");
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(pcx);
  out.close();
  EXPECT_EQ(FabDIBCreateFromFile(file), nullptr);
  EXPECT_EQ(FabPaintLastError(), FAB_ERR_DAMAGED);

  // A file that could hold its lines (16 MB of the longest runs) but no sane
  // picture needs that many: the kit's "too large".
  QByteArray big = pcx.left(128);
  big[8] = char(999 & 0xFF), big[9] = char(999 >> 8);     // width 1000
  big[10] = char(1899 & 0xFF), big[11] = char(1899 >> 8);  // 1900 lines of 4 x 65535 bytes
  big.append(QByteArray(16 << 20, char(0xFF)));
  EXPECT_TRUE(decodePcx(big, &error).isNull());
  EXPECT_EQ(error, FAB_ERR_MEMORY);
}

// Mutations of real PCX files (header fields, stream bytes, cuts): each gives
// a picture or an error, never more memory than its file can hold.
TEST_F(ImageKit, HostilePcxMutationsGiveAPictureOrAnError) {
  std::mt19937 random(20240521);
  auto any = [&](int n) { return int(random() % unsigned(n)); };
  int pictures = 0, errors = 0;
  for (const char* name : {"rgb.pcx", "pal.pcx", "grey.pcx", "mono.pcx"}) {
    QFile f(path(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    for (int i = 0; i < 500; ++i) {
      QByteArray m = whole;
      for (int k = 1 + any(4); k > 0; --k) {
        static const int fields[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 65, 66, 67};
        const int at = any(3) ? fields[any(12)] : 128 + any(int(m.size()) - 128);
        m[at] = char(any(2) ? 0xFF : any(256));
      }
      if (any(4) == 0) m.truncate(128 + any(int(m.size()) - 128));
      int error = -1;
      const QImage image = decodePcx(m, &error);
      if (image.isNull()) {
        EXPECT_GT(error, 0);
        ++errors;
      } else {
        EXPECT_EQ(error, 0);
        EXPECT_LE(qint64(image.width()) * image.height(), 8 * 32 * qint64(m.size()));
        ++pictures;
      }
    }
  }
  EXPECT_GT(pictures, 100);
  EXPECT_GT(errors, 100);
}

TEST_F(ImageKit, DrawingPlacesThePicture) {
  HGLOBAL dib = FabDIBCreateFromFile(path("rgb.png"));
  ASSERT_NE(dib, nullptr);
  QImage canvas(40, 30, QImage::Format_RGB32);
  canvas.fill(Qt::black);
  {
    QPainter p(&canvas);
    EXPECT_TRUE(FabDIBShow(dib, &p));
  }
  EXPECT_EQ(canvas.pixel(8, 5), qRgb(8 * 28, 5 * 45, (8 * 13 + 5 * 29) % 256));
  EXPECT_EQ(canvas.pixel(9, 5), qRgb(0, 0, 0));
  canvas.fill(Qt::black);
  {
    QPainter p(&canvas);
    EXPECT_TRUE(FabDIBStretchDrawDC(dib, &p, 10, 10, 18, 12));
    EXPECT_TRUE(FabDIBStretch(dib, &p, 9, 6, 0.5));
  }
  EXPECT_NE(canvas.pixel(27, 21), qRgb(0, 0, 0));
  EXPECT_EQ(canvas.pixel(28, 22), qRgb(0, 0, 0));
  EXPECT_EQ(canvas.pixel(9, 9), qRgb(0, 0, 0));
  EXPECT_NE(canvas.pixel(4, 2), qRgb(0, 0, 0));  // the half-size copy at the origin
  EXPECT_EQ(canvas.pixel(6, 4), qRgb(0, 0, 0));
  FabDIBDelete(dib);
}

TEST_F(ImageKit, LargeJpegsShowScaledFromACacheButReportTheirRealSize) {
  FABPAINTLIB::clearDisplayCache();
  FABPAINTLIB image(path("big.jpg"));
  EXPECT_EQ(image.WIDTH(), 1600);
  EXPECT_EQ(image.HEIGHT(), 1200);
  const int before = FABPAINTLIB::displayDecodes();
  const QImage shown = image.displayImage(QSize(200, 150));
  EXPECT_LE(shown.width(), 400);  // decoded small, not at 1600
  EXPECT_GE(shown.width(), 200);
  FABPAINTLIB again(path("big.jpg"));
  (void)again.displayImage(QSize(200, 150));
  EXPECT_EQ(FABPAINTLIB::displayDecodes(), before + 1);
  EXPECT_EQ(image.image().size(), QSize(1600, 1200));  // full pixels when asked

  FABPAINTLIBCTRL control(nullptr);
  control.resize(200, 150);
  control.setIMAGE(std::make_shared<FABPAINTLIB>(path("big.jpg")));
  const QImage grab = control.grab().toImage();
  const QRgb c = grab.pixel(100, 75);
  EXPECT_NEAR(qRed(c), 200, 6);
  EXPECT_NEAR(qGreen(c), 30, 6);
  EXPECT_EQ(FABPAINTLIB::displayDecodes(), before + 1);
}

TEST_F(ImageKit, MissingFileGivesAnEmptyImageObject) {
  FABPAINTLIB image(path("missing.jpg"));
  EXPECT_EQ(image.WIDTH(), 0);
  EXPECT_EQ(image.HEIGHT(), 0);
  EXPECT_TRUE(image.image().isNull());
}
