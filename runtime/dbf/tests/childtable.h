#pragma once
// A table object in another process, driven line by line: the test binary
// runs itself with --gtest_filter=ChildTable.RunsCommands, writes one
// command per line and reads one answer line ("@@" and then "ok",
// "ok <text>" or "fail <status>"). Commands:
//   open PATH | append | goto N | putn FIELD NUMBER | putc FIELD TEXT |
//   putm FIELD TEXT | commit | delete | walk TAG (answers the record numbers) |
//   count | kill (the process kills itself, SIGKILL) | close |
//   appendmany N (appends and commits N records: field 0 its record number,
//   field 1 zero, field 2 "W<recno>/0")
// send() starts a command without waiting; answered() tells, without
// waiting, whether its answer has come.
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <optional>

namespace testutil {

class ChildTable {
 public:
  ChildTable() {
    p_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KELL_CHILD_TABLE"), QStringLiteral("1"));
    p_.setProcessEnvironment(env);
    p_.start(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(),
             {QStringLiteral("--gtest_filter=ChildTable.RunsCommands")});
    p_.waitForStarted(10000);
  }
  ~ChildTable() {
    if (p_.state() != QProcess::NotRunning) {
      p_.closeWriteChannel();
      if (!p_.waitForFinished(10000)) p_.kill();
      p_.waitForFinished(10000);
    }
  }
  // The answer line without its end; "dead" when the process has gone.
  QString run(const QString& command) {
    p_.write(command.toUtf8() + '\n');
    p_.waitForBytesWritten(10000);
    if (command == QLatin1String("kill")) {
      p_.waitForFinished(10000);
      return QStringLiteral("dead");
    }
    for (;;) {
      while (!p_.canReadLine()) {
        if (!p_.waitForReadyRead(30000)) return QStringLiteral("dead");
      }
      // The test framework's own lines come first: answers start with "@@".
      const QString line = QString::fromUtf8(p_.readLine()).trimmed();
      if (line.startsWith(QLatin1String("@@"))) return line.mid(2);
    }
  }
  bool ok(const QString& command) { return run(command).startsWith(QLatin1String("ok")); }
  void send(const QString& command) {
    p_.write(command.toUtf8() + '\n');
    p_.waitForBytesWritten(10000);
  }
  // The answer of a sent command (without its "@@"), or nullopt while it
  // has not come; "dead" when the process has gone.
  std::optional<QString> answered() {
    p_.waitForReadyRead(0);
    while (p_.canReadLine()) {
      const QString line = QString::fromUtf8(p_.readLine()).trimmed();
      if (line.startsWith(QLatin1String("@@"))) return line.mid(2);
    }
    if (p_.state() == QProcess::NotRunning) return QStringLiteral("dead");
    return std::nullopt;
  }

 private:
  QProcess p_;
};

}  // namespace testutil
