#include "platform/jpeginfo/jpeginfo.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Makes a JPEG with Debian's PIL so the fixture comes from another encoder.
QString makeJpeg(const QTemporaryDir& dir, const QString& name, const QString& mode, int w, int h) {
  const QString path = dir.filePath(name);
  const QString script = QStringLiteral(
                             "import sys\nfrom PIL import Image\n"
                             "Image.new(sys.argv[1], (int(sys.argv[2]), int(sys.argv[3])), 100)"
                             ".save(sys.argv[4], 'JPEG')\n");
  QProcess p;
  p.start("/usr/bin/python3", {"-c", script, mode, QString::number(w), QString::number(h), path});
  p.waitForFinished(60000);
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  return path;
}

QByteArray readAll(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

TEST(JpegInfo, ReadsSizeAndChannelsOfEachColourModel) {
  QTemporaryDir dir;
  struct Case { const char* mode; int w, h, components; bool adobe; };
  const Case cases[] = {{"RGB", 200, 50, 3, false}, {"L", 7, 9, 1, false}, {"CMYK", 33, 21, 4, true}};
  for (const Case& c : cases) {
    const QString path = makeJpeg(dir, QString("%1.jpg").arg(c.mode), c.mode, c.w, c.h);
    const auto info = platform::jpegInfoFromFile(path);
    ASSERT_TRUE(info) << c.mode;
    EXPECT_EQ(info->width, unsigned(c.w)) << c.mode;
    EXPECT_EQ(info->height, unsigned(c.h)) << c.mode;
    EXPECT_EQ(info->components, c.components) << c.mode;
    EXPECT_EQ(info->adobeMarker, c.adobe) << c.mode;
  }
}

TEST(JpegInfo, DamagedFilesFailWithoutEndingTheProcess) {
  QTemporaryDir dir;
  const QByteArray good = readAll(makeJpeg(dir, "a.jpg", "RGB", 20, 20));
  ASSERT_GT(good.size(), 200);
  QByteArray garbage = good;
  for (int i = 2; i < 200; ++i) garbage[i] = char(0x5A);
  EXPECT_FALSE(platform::jpegInfoFromBytes(QByteArray()));
  EXPECT_FALSE(platform::jpegInfoFromBytes(QByteArray("not a jpeg at all")));
  EXPECT_FALSE(platform::jpegInfoFromBytes(good.left(10)));
  EXPECT_FALSE(platform::jpegInfoFromBytes(garbage));
  EXPECT_FALSE(platform::jpegInfoFromFile(dir.filePath("missing.jpg")));
}

}  // namespace
