#include "launcher/launcher.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// QApplication keeps references to argc and argv, so both are static. The object is made on the
// first call and shared by later ones.
QApplication& app() {
  static int argc = 1;
  static char name[] = "launcher_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* a = new QApplication(argc, argv);
  return *a;
}

// A failed ASSERT here leaves only this helper; the calling test is marked failed but runs on.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// A stand-in main program: appends its path, argument count and start time
// (milliseconds since the epoch) to `record`.
void writeStandIn(const QString& path, const QString& record) {
  // arg() replaces only the lowest-numbered marker, %1, so the %3N meant for date stays in the
  // script.
  writeFile(path, QStringLiteral("#!/bin/sh\necho \"$0|$#|$(date +%s%3N)\" >> '%1'\n").arg(record).toUtf8());
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QStringList linesOf(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

// The shifts work on the unsigned value, so a negative number keeps its two's complement bytes: -7
// becomes F9 FF FF FF.
QByteArray bmpHeader(qint32 width, qint32 height) {
  QByteArray b(54, '\0');
  b[0] = 'B';
  b[1] = 'M';
  for (int i = 0; i < 4; ++i) {
    b[18 + i] = char((quint32(width) >> (8 * i)) & 0xFF);
    b[22 + i] = char((quint32(height) >> (8 * i)) & 0xFF);
  }
  return b;
}

TEST(Launcher, PictureSizeFromTheInfoHeader) {
  QTemporaryDir dir;
  const QString p = dir.filePath("KLLOGO.BMP");
  writeFile(p, bmpHeader(400, 300));
  EXPECT_EQ(GETBMPDIM(p), (std::array<int, 2>{400, 300}));
  writeFile(p, bmpHeader(401, -7));
  EXPECT_EQ(GETBMPDIM(p), (std::array<int, 2>{401, -7}));
  writeFile(p, QByteArray(20, 'x'));  // too short for the width
  EXPECT_EQ(GETBMPDIM(p), (std::array<int, 2>{0, 0}));
  EXPECT_EQ(GETBMPDIM(dir.filePath("fehlt.bmp")), (std::array<int, 2>{0, 0}));
}

TEST(Launcher, SplashIsCentredWithHalvesRoundedDown) {
  EXPECT_EQ(splashPlacement(1024, 768, 400, 300), QRect(312, 234, 400, 300));
  // Each half is rounded before subtracting: 512 - 200 = 312, while halving the difference, 623 /
  // 2, would give 311.
  EXPECT_EQ(splashPlacement(1024, 768, 401, 300).left(), 312);
  EXPECT_EQ(splashPlacement(1024, 768, 0, 0), QRect(512, 384, 0, 0));
}

// Our own splash picture, read by an independent reader.
TEST(Launcher, GeneratedPictureIsAValidBmp) {
  EXPECT_EQ(GETBMPDIM(KLLOGO_FILE), (std::array<int, 2>{400, 300}));
  QProcess py;
  py.start("/usr/bin/python3",
           {"-c", "import sys; from PIL import Image; im = Image.open(sys.argv[1]); im.load(); "
                  "print(im.format, im.size[0], im.size[1])",
            KLLOGO_FILE});
  ASSERT_TRUE(py.waitForFinished(30000));
  EXPECT_EQ(QString::fromUtf8(py.readAllStandardOutput()).trimmed(), "BMP 400 300");
}

// The real program in a directory of its own, started from elsewhere with a
// decoy main program in its working directory and on the search path.
TEST(Launcher, StartsTheMainProgramOnceFromItsOwnDirectoryThenEnds) {
  QTemporaryDir install, elsewhere;
  const QString launcher = install.filePath("kellaris");
  // The launcher looks for its files beside its own executable, so the binary itself is copied
  // into the install directory.
  ASSERT_TRUE(QFile::copy(KELLARIS_BINARY, launcher));
  QFile::setPermissions(launcher, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  ASSERT_TRUE(QFile::copy(KLLOGO_FILE, install.filePath("KLLOGO.BMP")));
  const QString record = install.filePath("started.txt");
  const QString decoyRecord = elsewhere.filePath("decoy.txt");
  writeStandIn(install.filePath("kell53"), record);
  writeStandIn(elsewhere.filePath("kell53"), decoyRecord);

  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("PATH", elsewhere.path() + ":" + env.value("PATH"));
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(elsewhere.path());
  const qint64 launched = QDateTime::currentMSecsSinceEpoch();
  p.start(launcher, {});
  ASSERT_TRUE(p.waitForStarted(10000));
  ASSERT_TRUE(p.waitForFinished(30000));
  const qint64 ended = QDateTime::currentMSecsSinceEpoch();
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0);

  QStringList lines;
  for (int i = 0; i < 50 && lines.isEmpty(); ++i) {
    lines = linesOf(record);
    if (lines.isEmpty()) QTest::qSleep(100);
  }
  ASSERT_EQ(lines.size(), 1) << lines.join(" / ").toStdString();
  const QStringList fields = lines[0].split('|');
  ASSERT_EQ(fields.size(), 3);
  EXPECT_EQ(fields[0], install.filePath("kell53"));
  EXPECT_EQ(fields[1], "0");  // no arguments
  const qint64 started = fields[2].toLongLong();
  // Qt's default coarse timers may fire 5 percent early, which for 2000 ms means 1900.
  EXPECT_GE(started - launched, 1900) << "the first wait of two seconds";
  EXPECT_GE(ended - started, 2800) << "the launcher ends after thirty ticks";
  EXPECT_TRUE(linesOf(decoyRecord).isEmpty());
}

TEST(Launcher, MissingPictureAndMissingMainProgramStillEnd) {
  app();
  QTemporaryDir dir;  // neither KLLOGO.BMP nor kell53
  LAUNCHER l(dir.path());
  EXPECT_EQ(l.START(), 0);
  EXPECT_FALSE(l.mainProgramStarted());
  // Without a picture GETBMPDIM gives {0, 0}, which becomes the window's size.
  EXPECT_EQ(l.splash()->size(), QSize(0, 0));
}

TEST(Launcher, ClosingTheSplashEarlyStartsTheProgramAndEnds) {
  app();
  QTemporaryDir dir;
  ASSERT_TRUE(QFile::copy(KLLOGO_FILE, dir.filePath("KLLOGO.BMP")));
  const QString record = dir.filePath("started.txt");
  writeStandIn(dir.filePath("kell53"), record);
  LAUNCHER l(dir.path());
  // The timer fires inside START's first wait, and only then is splash() evaluated, when the
  // window exists.
  QTimer::singleShot(100, [&] { l.splash()->close(); });
  QElapsedTimer t;
  t.start();
  EXPECT_EQ(l.START(), 0);
  EXPECT_LT(t.elapsed(), LAUNCHER::kFirstWaitMs) << "ended without the waits";
  EXPECT_TRUE(l.mainProgramStarted());
  // The closed splash can still be asked for its size because SPLASH turns WA_DeleteOnClose off.
  EXPECT_EQ(l.splash()->size(), QSize(400, 300));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !linesOf(record).isEmpty(); }, 5000));
  EXPECT_EQ(linesOf(record).size(), 1);
}

}  // namespace
