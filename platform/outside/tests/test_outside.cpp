#include "platform/outside/desktop.h"
#include "platform/outside/profile.h"
#include "platform/outside/screenmetrics.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}
}  // namespace

TEST(Desktop, ProgramOfADesktopEntryComesFromItsExecLine) {
  QTemporaryDir dir;
  struct Case { QByteArray text; QString program; } cases[] = {
      {"[Desktop Entry]\nName=Browser\nExec=firefox-esr %u\n", "firefox-esr"},
      {"[Desktop Action new]\nExec=wrong\n[Desktop Entry]\nExec=\"/opt/My App/app\" --new %F\n", "/opt/My App/app"},
      {"[Desktop Entry]\nExec=env LANG=C libreoffice --calc %U\n", "libreoffice"},
      {"[Desktop Entry]\nName=No exec\n", ""},
  };
  int n = 0;
  for (const auto& c : cases) {
    const QString path = dir.filePath(QString("e%1.desktop").arg(n++));
    writeFile(path, c.text);
    EXPECT_EQ(platform::desktopFileProgram(path), c.program) << c.text.constData();
  }
  EXPECT_EQ(platform::desktopFileProgram(dir.filePath("missing.desktop")), "");
}

TEST(Desktop, DesktopEntriesAreFoundInTheApplicationsFolders) {
  QTemporaryDir a, b;
  writeFile(b.filePath("applications/viewer.desktop"), "[Desktop Entry]\nExec=viewer\n");
  writeFile(b.filePath("applications/kde/mail.desktop"), "[Desktop Entry]\nExec=mail\n");
  const QStringList dirs{a.path(), b.path()};
  EXPECT_EQ(platform::findDesktopFile("viewer.desktop", dirs), b.filePath("applications/viewer.desktop"));
  EXPECT_EQ(platform::findDesktopFile("kde-mail.desktop", dirs), b.filePath("applications/kde/mail.desktop"));
  EXPECT_EQ(platform::findDesktopFile("none.desktop", dirs), "");
  EXPECT_EQ(platform::findDesktopFile("../viewer.desktop", dirs), "");
}

TEST(Desktop, RecordingDesktopStandsInForTheRealOne) {
  {
    platform::ScopedRecordingDesktop rec;
    rec.executables["DUMMY.HTM"] = "/usr/bin/browser";
    EXPECT_EQ(&platform::desktop(), &rec);
    EXPECT_EQ(platform::desktop().findExecutable("dummy.htm", "/x"), "/usr/bin/browser");
    EXPECT_TRUE(platform::desktop().startDetached("/usr/bin/browser", {"http://example.org"}));
    platform::desktop().openHelp("/h/KELLARIS.CHM", 15, 13);
    ASSERT_EQ(rec.calls.size(), 2);
    EXPECT_EQ(rec.calls[0].what, "start");
    EXPECT_EQ(rec.calls[0].arguments, QStringList{"http://example.org"});
    EXPECT_EQ(rec.calls[1].arguments, QStringList({"15", "13"}));
  }
  EXPECT_NE(dynamic_cast<platform::SystemDesktop*>(&platform::desktop()), nullptr);
  EXPECT_FALSE(platform::SystemDesktop().startDetached("", {}));
}

TEST(Profile, ReadsAndWritesWithoutRegardToCase) {
  QTemporaryDir dir;
  const QString path = dir.filePath("WIN.INI");
  writeFile(path, "[windows]\r\nDevice=PDF-Datei,pdf,FILE:\r\n\r\n[Intl]\r\nsLanguage=deu\r\n");
  platform::Profile p(path);
  EXPECT_EQ(p.getString("Windows", "DEVICE"), "PDF-Datei,pdf,FILE:");
  EXPECT_EQ(p.getString("Windows", "none", "dflt"), "dflt");
  EXPECT_EQ(p.getInt("intl", "nothing", 7), 7);
  ASSERT_TRUE(p.writeString("WINDOWS", "device", "Laser,cups,lp0:"));
  ASSERT_TRUE(p.writeString("Windows", "BrowseGranularity", "8"));
  ASSERT_TRUE(p.writeString("PrinterPorts", "Laser", "cups,lp0:,15,45"));
  EXPECT_EQ(p.getString("windows", "Device"), "Laser,cups,lp0:");
  EXPECT_EQ(p.getInt("windows", "browsegranularity", 0), 8);
  EXPECT_EQ(p.getString("printerports", "LASER"), "cups,lp0:,15,45");
  EXPECT_EQ(p.getString("Intl", "sLanguage"), "deu");  // other sections untouched
  ASSERT_TRUE(p.writeString("Windows", "Device", QString()));
  EXPECT_EQ(p.getString("Windows", "Device", "weg"), "weg");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"WIN.INI"});  // no leftovers
}

TEST(Profile, LivesBesideTheSettingsStore) {
  QTemporaryDir dir;
  qputenv("KELL_SETTINGS_DIR", dir.path().toUtf8());
  EXPECT_EQ(platform::profilePath(), dir.path() + "/WIN.INI");
  EXPECT_TRUE(platform::WriteProfileString("Windows", "BrowseGranularity", "4"));
  EXPECT_EQ(platform::GetProfileInt("windows", "BROWSEGRANULARITY", 0), 4);
  EXPECT_TRUE(QFile::exists(dir.filePath("WIN.INI")));
  qunsetenv("KELL_SETTINGS_DIR");
}

TEST(ScreenMetrics, ScreenSizeAndFrameMeasures) {
  int argc = 1;
  char name[] = "t";
  char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);
  platform::overrideScreenSize(1280, 1024);
  EXPECT_EQ(platform::GetSystemMetrics(platform::SM_CXSCREEN), 1280);
  EXPECT_EQ(platform::GetSystemMetrics(platform::SM_CYSCREEN), 1024);
  EXPECT_GT(platform::GetSystemMetrics(platform::SM_CYCAPTION), 0);
  EXPECT_EQ(platform::GetSystemMetrics(9999), 0);
  platform::overrideScreenSize(0, 0);
  EXPECT_GT(platform::GetSystemMetrics(platform::SM_CXSCREEN), 0);
}

#include "platform/outside/sound.h"

TEST(Sound, OnlyRealWaveFilesGoToTheAudioSystem) {
  QTemporaryDir dir;
  writeFile(dir.filePath("EMPTY.WAV"), "");
  writeFile(dir.filePath("HEAD.WAV"), QByteArray(44, '\0'));
  writeFile(dir.filePath("PLOPP.WAV"), QByteArray(200, '\0'));
  EXPECT_FALSE(platform::isPlayableWave(dir.filePath("MISSING.WAV")));
  EXPECT_FALSE(platform::isPlayableWave(dir.filePath("EMPTY.WAV")));
  EXPECT_FALSE(platform::isPlayableWave(dir.filePath("HEAD.WAV")));
  EXPECT_FALSE(platform::isPlayableWave(dir.path()));
  EXPECT_TRUE(platform::isPlayableWave(dir.filePath("PLOPP.WAV")));
  platform::ScopedRecordingSound rec;
  platform::soundPlayer().play("/s/KLING.WAV", false);
  EXPECT_EQ(rec.played, QStringList{"/s/KLING.WAV"});
}
