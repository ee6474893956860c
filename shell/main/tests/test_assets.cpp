// The generated assets, read by independent readers (Python's wave module and PIL).
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

TEST(Assets, SoundsArePcmWavesAndProbePicturesAreBitmaps) {
  const QString dir = QString(KELL_BINARY_DIR) + "/shell/main/assets/";
  const QString script = R"(
import sys, wave
from PIL import Image
d = sys.argv[1]
for name in ("KLANG/PLOPP.WAV", "KLANG/KLING.WAV"):
    w = wave.open(d + name, "rb")
    assert w.getnchannels() == 1 and w.getsampwidth() == 2 and w.getframerate() == 22050, name
    assert w.getnframes() > 1000, name
    frames = w.readframes(w.getnframes())
    assert any(b != 0 for b in frames), name
for name, size in (("BILDER/CH_GENF.BMP", (64, 64)), ("Labels/CRISTALLO.BMP", (120, 160))):
    im = Image.open(d + name)
    assert im.format == "BMP" and im.size == size, (name, im.format, im.size)
    assert len(set(im.convert("RGB").getdata())) > 2, name
print("ok")
)";
  QProcess p;
  p.start("/usr/bin/python3", {"-c", script, dir});
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), "ok");
}
