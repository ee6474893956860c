// Two programs on one cellar: another program (a child process writing
// through the table engine) changes the wine that the wine window shows
// while the user is renaming it there. No window is told of the other
// program's write; neither write is lost.
#include "sweep_fixture.h"

#include "cellarbook/wwein.h"
#include "runtime/dbf/table.h"

#include <iostream>
#include <string>

namespace {

using rt::Value;

// The other program: reads commands on stdin and answers each with "@@ok"
// or "@@fail <status>".
TEST(OtherProgram, RunsCommands) {
  if (qgetenv("KELL_SWEEP_OTHER_PROGRAM") != "1") GTEST_SKIP() << "runs only as the other program of TwoPrograms";
  rt::dbf::Table t;
  std::string line;
  while (std::getline(std::cin, line)) {
    const QString cmd = QString::fromStdString(line);
    const QString verb = cmd.section(' ', 0, 0), arg = cmd.section(' ', 1, 1), rest = cmd.section(' ', 2);
    bool good = false;
    if (verb == "open") good = t.open(cmd.section(' ', 1));
    else if (verb == "goto") good = t.goTo(arg.toUInt());
    else if (verb == "putn") good = t.fieldPut(t.fieldIndex(arg), Value(rest.toDouble()));
    else if (verb == "commit") good = t.commit();
    else if (verb == "close") good = t.close();
    std::cout << "@@" << (good ? std::string("ok") : "fail " + t.status().toStdString()) << std::endl;
  }
}

class TwoPrograms : public SweepRoad {
 protected:
  QProcess other;
  void SetUp() override {
    SweepRoad::SetUp();
    other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KELL_SWEEP_OTHER_PROGRAM", "1");
    other.setProcessEnvironment(env);
    other.start(QFileInfo("/proc/self/exe").canonicalFilePath(), {"--gtest_filter=OtherProgram.RunsCommands"});
    ASSERT_TRUE(other.waitForStarted(10000));
  }
  void TearDown() override {
    other.closeWriteChannel();
    if (!other.waitForFinished(10000)) other.kill();
    SweepRoad::TearDown();
  }
  QString run(const QString& command) {
    other.write(command.toUtf8() + '\n');
    other.waitForBytesWritten(10000);
    for (;;) {
      while (!other.canReadLine())
        if (!other.waitForReadyRead(30000)) return QStringLiteral("dead");
      const QString line = QString::fromUtf8(other.readLine()).trimmed();
      if (line.startsWith(QLatin1String("@@"))) return line.mid(2);
    }
  }
};

TEST_F(TwoPrograms, AnotherProgramsChangeOfTheShownWineSurvivesTwoSavesHere) {
  start();
  addRows("WEINSTAM", {{{"W_ID", Value(1)}, {"NAME", Value("Erster")}, {"MINMENGE", Value(6)}}});
  w->dispatchCommand(16873, "WWEIN");
  settle();
  auto* wine = qobject_cast<WWEIN*>(w->IFCHILDWINDOW("_WWEIN"));
  ASSERT_TRUE(wine);
  type(wine, "NAME", "Erster neu");
  // The other program raises the wished minimum of the same wine.
  ASSERT_EQ(run("open " + w->DBSERVERPFAD() + "WEINSTAM.DBF"), "ok");
  ASSERT_EQ(run("goto 1"), "ok");
  ASSERT_EQ(run("putn MINMENGE 12"), "ok");
  ASSERT_EQ(run("commit"), "ok");
  w->dispatchCommand(16877, "SAVE");
  settle();
  EXPECT_EQ(pythonRows("WEINSTAM", {"W_ID", "NAME", "MINMENGE"}), QStringList{"1 Erster neu 12"});
  EXPECT_EQ(wine->MINMENGE().asString().trimmed(), "12");
  // A second rename here writes the name only.
  type(wine, "NAME", "Erster drei");
  w->dispatchCommand(16877, "SAVE");
  settle();
  EXPECT_EQ(pythonRows("WEINSTAM", {"W_ID", "NAME", "MINMENGE"}), QStringList{"1 Erster drei 12"});
  ASSERT_EQ(run("close"), "ok");
  EXPECT_TRUE(boxes.shown.empty()) << boxTexts();
}

}  // namespace
