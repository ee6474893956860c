#include "platform/settings/registry.h"

#include "runtime/core/win1252.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    qputenv("KELL_SETTINGS_DIR", dir.path().toLocal8Bit());
    qunsetenv("KELL_MACHINE_SETTINGS_DIR");
    setMachineSettingsDirectory(QString());
    resetRegistryCacheForTests();
  }
  void TearDown() override {
    setBeforeCommitHookForTests({});
    resetRegistryCacheForTests();
  }
  QString userFile() const { return dir.path() + "/HKEY_CURRENT_USER.reg"; }
  static QByteArray readAll(const QString& f) {
    QFile file(f);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  QTemporaryDir dir;
};

constexpr RegRoot HKCU = RegRoot::CurrentUser;

}  // namespace

TEST_F(RegistryTest, WriteSurvivesReopenAndNamesAreCaseInsensitive) {
  EXPECT_EQ(regKeyExists(HKCU, "SOFTWARE\\Kellaris\\53\\Counters"), kRegNotFound);
  ASSERT_EQ(regCreateKey(HKCU, "SOFTWARE\\Kellaris\\53\\Counters"), kRegOk);
  ASSERT_EQ(regSetValue(HKCU, "SOFTWARE\\Kellaris\\53\\Counters", "Degu", regDword(17)), kRegOk);
  resetRegistryCacheForTests();  // as a new process would see it
  RegData d;
  ASSERT_EQ(regQueryValue(HKCU, "software\\KELLARIS\\53\\COUNTERS", "DEGU", &d), kRegOk);
  EXPECT_EQ(d, regDword(17));
  EXPECT_EQ(regKeyExists(HKCU, "Software"), kRegOk);  // parents were created
  EXPECT_EQ(regSubKeys(HKCU, "software\\kellaris\\53"), QStringList({"Counters"}));
  // A second write under another spelling keeps the first spelling.
  ASSERT_EQ(regSetValue(HKCU, "SOFTWARE\\KELLARIS\\53\\COUNTERS", "degu", regDword(18)), kRegOk);
  EXPECT_EQ(regValueNames(HKCU, "SOFTWARE\\Kellaris\\53\\Counters"), QStringList({"Degu"}));
  EXPECT_TRUE(readAll(userFile()).contains("[HKEY_CURRENT_USER\\SOFTWARE\\Kellaris\\53\\Counters]\r\n\"Degu\"=dword:00000012\r\n"));
}

TEST_F(RegistryTest, HandWrittenStoreFileIsRead) {
  QFile f(userFile());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(rt::toAnsi(u"REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Kellaris\\53\\User]\r\n"
                     u"\"Vorname\"=\"Jörg\"\r\n\"Alt\"=dword:00000005\r\n"
                     u"[HKEY_LOCAL_MACHINE\\Fremd]\r\n\"x\"=\"y\"\r\n"));
  f.close();
  RegData d;
  ASSERT_EQ(regQueryValue(HKCU, "SOFTWARE\\KELLARIS\\53\\USER", "vorname", &d), kRegOk);
  EXPECT_EQ(d, regString(QStringLiteral("Jörg")));
  EXPECT_EQ(regKeyExists(HKCU, "Fremd"), kRegNotFound);  // another root's key does not belong here
  // A change made by another program is seen without a restart.
  QFile g(userFile());
  ASSERT_TRUE(g.open(QIODevice::WriteOnly));
  g.write("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Kellaris\\53\\User]\r\n\"Vorname\"=\"Anna Maria\"\r\n");
  g.close();
  ASSERT_EQ(regQueryValue(HKCU, "Software\\Kellaris\\53\\User", "Vorname", &d), kRegOk);
  EXPECT_EQ(d, regString("Anna Maria"));
}

TEST_F(RegistryTest, RootsWithoutHive) {
  for (RegRoot r : {RegRoot::ClassesRoot, RegRoot::CurrentConfig, RegRoot::Users, RegRoot::DynData,
                    RegRoot::LocalMachine}) {
    EXPECT_EQ(regKeyExists(r, "Software"), kRegNotFound);
    EXPECT_NE(regOpenKey(r, "Software"), kRegOk);
    EXPECT_NE(regCreateKey(r, "Software"), kRegOk);
  }
  QTemporaryDir machine;
  setMachineSettingsDirectory(machine.path());
  EXPECT_EQ(regCreateKey(RegRoot::LocalMachine, "SOFTWARE\\Alt"), kRegOk);
  EXPECT_EQ(regOpenKey(RegRoot::LocalMachine, "software\\alt"), kRegOk);
  EXPECT_TRUE(QFile::exists(machine.path() + "/HKEY_LOCAL_MACHINE.reg"));
  EXPECT_EQ(regRootFromName("hkey_current_user"), RegRoot::CurrentUser);
  EXPECT_FALSE(regRootFromName("HKCU").has_value());
}

TEST_F(RegistryTest, DeleteKeyAndValues) {
  ASSERT_EQ(regCreateKey(HKCU, "A\\B"), kRegOk);
  ASSERT_EQ(regSetValue(HKCU, "A\\B", "v", regString("x")), kRegOk);
  EXPECT_EQ(regDeleteKey(HKCU, "A"), kRegAccessDenied);  // has a subkey
  EXPECT_EQ(regDeleteValue(HKCU, "A\\B", "missing"), kRegNotFound);
  EXPECT_EQ(regDeleteValue(HKCU, "A\\B", "V"), kRegOk);
  EXPECT_EQ(regDeleteKey(HKCU, "a\\b"), kRegOk);
  EXPECT_EQ(regKeyExists(HKCU, "A\\B"), kRegNotFound);
  EXPECT_EQ(regSetValue(HKCU, "A\\B", "v", regString("x")), kRegKeyDeleted);
  EXPECT_EQ(regKeyExists(HKCU, "A"), kRegOk);
}

TEST_F(RegistryTest, ReadOnlyHiveCannotBeOpenedForFullAccess) {
  ASSERT_EQ(regCreateKey(HKCU, "Fest"), kRegOk);
  QFile::setPermissions(userFile(), QFileDevice::ReadOwner);
  EXPECT_EQ(regKeyExists(HKCU, "Fest"), kRegOk);
  EXPECT_EQ(regOpenKey(HKCU, "Fest"), kRegAccessDenied);
  EXPECT_NE(regSetValue(HKCU, "Fest", "x", regDword(1)), kRegOk);
  QFile::setPermissions(userFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(RegistryTest, CrashBetweenTempWriteAndRenameLeavesOldFile) {
  ASSERT_EQ(regCreateKey(HKCU, "K"), kRegOk);
  ASSERT_EQ(regSetValue(HKCU, "K", "v", regString("alt")), kRegOk);
  const QByteArray before = readAll(userFile());
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setBeforeCommitHookForTests([] { ::kill(::getpid(), SIGKILL); });
    regSetValue(HKCU, "K", "v", regString("neu"));
    _exit(0);  // not reached
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(readAll(userFile()), before);
  RegData d;
  resetRegistryCacheForTests();
  ASSERT_EQ(regQueryValue(HKCU, "K", "v", &d), kRegOk);
  EXPECT_EQ(d, regString("alt"));
  // The dead writer's lock does not block the next write.
  EXPECT_EQ(regSetValue(HKCU, "K", "v", regString("danach")), kRegOk);
}

TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing) {
  ASSERT_EQ(regCreateKey(HKCU, "Parallel"), kRegOk);
  constexpr int kProcesses = 3, kWrites = 15;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int failures = 0;
      for (int i = 0; i < kWrites; ++i)
        if (regSetValue(HKCU, "Parallel", QStringLiteral("p%1_%2").arg(p).arg(i), regDword(quint32(i))) != kRegOk)
          ++failures;
      _exit(failures);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  resetRegistryCacheForTests();
  EXPECT_EQ(regValueNames(HKCU, "Parallel").size(), kProcesses * kWrites);
}

TEST_F(RegistryTest, ImportOfAnExportFile) {
  QString text = QStringLiteral(
      "Windows Registry Editor Version 5.00\r\n\r\n"
      "[HKEY_CURRENT_USER\\Software\\Kellaris\\53\\Pfad]\r\n\"Daten\"=\"D:\\\\Wein\\\\\"\r\n"
      "[HKEY_USERS\\S-1-5\\X]\r\n\"a\"=\"b\"\r\n");
  QByteArray bytes("\xFF\xFE", 2);
  bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  QString file = dir.path() + "/export.reg";
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  f.close();
  EXPECT_EQ(regImportFile(file), 1);
  RegData d;
  ASSERT_EQ(regQueryValue(HKCU, "Software\\Kellaris\\53\\Pfad", "Daten", &d), kRegOk);
  EXPECT_EQ(d, regString("D:\\Wein\\"));
  EXPECT_EQ(regImportFile(dir.path() + "/none.reg"), -1);
}
