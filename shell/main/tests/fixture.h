#pragma once
// A program tree and an empty settings store in temporary folders, recording
// seams for boxes, sounds, the desktop and file dialogs, and a fixed screen.
#include "platform/outside/desktop.h"
#include "platform/outside/screenmetrics.h"
#include "platform/outside/sound.h"
#include "platform/settings/registry.h"
#include "runtime/core/messages.h"
#include "runtime/gui/capabilities.h"
#include "runtime/gui/childappwindow.h"
#include "runtime/gui/classregistry.h"
#include "runtime/gui/filedialogs.h"
#include "shell/main/startwindow.h"
#include "shell/services/globals.h"
#include "shell/services/shellreg.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

inline QApplication* testApp() {
  static int argc = 1;
  static char name[] = "shell_main_tests";
  static char* argv[] = {name, nullptr};
  if (auto* a = qobject_cast<QApplication*>(QCoreApplication::instance())) return a;
  return new QApplication(argc, argv);
}

inline void touchFile(const QString& path, const QByteArray& bytes = "x") {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

// A form that registers with its owner and logs what it receives.
class TestForm : public rt::CHILDAPPWINDOW, public rt::BroadcastReceiver {
 public:
  TestForm(rt::SHELLWINDOW* owner, const QString& nameSym, QStringList* log = nullptr)
      : CHILDAPPWINDOW(owner), log_(log) {
    setNAMESYM(nameSym);
    setCAPTION(nameSym);
    if (auto* host = dynamic_cast<rt::ChildWindowHost*>(owner)) host->ADDCHILDWINDOW(this);
    resize(200, 120);
  }
  ~TestForm() override {
    if (auto* host = dynamic_cast<rt::ChildWindowHost*>(OWNER())) host->DELETECHILDWINDOW(this);
  }
  void RECEIVEBROADCASTMESSAGE(const QString& message) override {
    if (log_) *log_ << NAMESYM() + ":" + message;
  }

 private:
  QStringList* log_;
};

class ShellFixture : public ::testing::Test {
 protected:
  QTemporaryDir store, tree, dataHome;
  rt::ScopedRecordingMessages boxes;
  platform::ScopedRecordingSound sound;
  platform::ScopedRecordingDesktop desktop;
  rt::ScopedScriptedFileDialogs dialogs;
  QString W;  // the install tree
  QString U;  // the user's data directory ($XDG_DATA_HOME/Kellaris/)

  void SetUp() override {
    testApp();
    qputenv("KELL_SETTINGS_DIR", store.path().toUtf8());
    platform::resetRegistryCacheForTests();
    platform::overrideScreenSize(1280, 1024);
    W = tree.path() + "/";
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    U = dataHome.path() + "/Kellaris/";
    HAUPTFENSTERHANDLE = nullptr;
    KLANGEIN = false;
  }
  void TearDown() override {
    platform::overrideScreenSize(0, 0);
    qunsetenv("KELL_SETTINGS_DIR");
    qunsetenv("XDG_DATA_HOME");
  }

  // A complete installation: program, all 47 table files and every probe.
  void installTree(bool tables = true) {
    touchFile(W + "kell53");
    touchFile(W + "BILDER/CH_GENF.BMP");
    touchFile(W + "KLANG/KLING.WAV");
    touchFile(W + "HILFE/KELLARIS.CHM");
    touchFile(W + "Labels/CRISTALLO.BMP");
    QDir().mkpath(W + "Export");
    QDir().mkpath(W + "DEGUEX");
    QDir().mkpath(W + "DBF");
    if (tables)
      for (const QString& f : STARTWINDOW::tableFileList()) touchFile(W + "DBF/" + f);
    // Every table with its index (the start-up check rebuilds when one is missing).
    if (tables)
      for (const QString& f : STARTWINDOW::tableFileList())
        if (f.endsWith(".DBF")) touchFile(W + "DBF/" + f.left(f.size() - 3) + "CDX");
  }

  std::unique_ptr<STARTWINDOW> start() {
    StartEnvironment env;
    env.workingDirectory = W;
    return std::make_unique<STARTWINDOW>(env);
  }

  QString product() const { return REGKEYROOT + "Kellaris"; }
  void setOwner(const QString& name) { shellRegWriteString(REGKEYROOT + "User", "NAME", name); }
};
