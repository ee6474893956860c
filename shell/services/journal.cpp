#include "shell/services/journal.h"

#include "runtime/core/date.h"
#include "runtime/core/strings.h"
#include "runtime/core/win1252.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QStandardPaths>

#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct JournalState {
  QMutex mutex;
  bool on = false;
  quint32 lines = 0;
  qint64 startHundredths = 0;
};

JournalState& state() {
  static JournalState s;
  return s;
}

const char kFileName[] = "JOLOG.TXT";

qint64 nowHundredths() { return qint64(std::llround(rt::secondsSinceMidnight() * 100.0)); }

// Opens the journal file below its folder without following a symbolic link,
// neither for the folder nor for the file. -1 when that is not possible.
int openJournal(bool create) {
  const QString dir = journal::directory();
  if (dir.isEmpty()) return -1;
  QDir().mkpath(dir);
  QByteArray dirName = QFile::encodeName(dir);
  int dirFd = ::open(dirName.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dirFd < 0) return -1;
  int flags = O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_APPEND;
  if (create) flags |= O_CREAT | O_TRUNC;
  int fd = ::openat(dirFd, kFileName, flags, 0600);
  ::close(dirFd);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool writeAll(int fd, const QByteArray& bytes) {
  const char* p = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, size_t(left));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= n;
  }
  return true;
}

QString hundredthsText(qint64 h) {
  QString s = QString::number(std::llabs(h) / 100) + u'.' + QStringLiteral("%1").arg(std::llabs(h) % 100, 2, 10, QChar(u'0'));
  return h < 0 ? u'-' + s : s;
}

}  // namespace

namespace journal {

QString directory() {
  const QString env = qEnvironmentVariable("KELL_JOURNAL_DIR");
  if (!env.isEmpty()) return env;
  QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  return cache.isEmpty() ? QString() : cache + QStringLiteral("/Kellaris");
}

QString filePath() { return directory() + u'/' + QLatin1String(kFileName); }

bool isOn() {
  QMutexLocker lock(&state().mutex);
  return state().on;
}

void resetForTests() {
  QMutexLocker lock(&state().mutex);
  state().on = false;
  state().lines = 0;
  state().startHundredths = 0;
}

void setLineCounterForTests(quint32 lines) {
  QMutexLocker lock(&state().mutex);
  state().lines = lines;
}

}  // namespace journal

void AKTIVATEDEBUG(const QString& commandLine) {
  {
    QMutexLocker lock(&state().mutex);
    state().on = commandLine.endsWith(QStringLiteral(" D"));
  }
  WRITEDEBUGLOG(QStringLiteral("Journalisierung aktiviert"));
}

void WRITEDEBUGLOG(const QString& text) {
  if (journal::isOn()) WRITELOG(text);
}

void WRITELOG(const QString& text) {
  JournalState& s = state();
  QMutexLocker lock(&s.mutex);
  int fd;
  if (s.lines == 0) {
    fd = openJournal(true);
    if (fd >= 0)
      writeAll(fd, rt::toAnsi(QStringLiteral("Testlauf ") + rt::DToC(rt::today()) + u' ' + rt::timeOfDay() +
                              QStringLiteral("\r\n")));
    s.startHundredths = nowHundredths();
  } else {
    fd = openJournal(false);
  }
  if (fd >= 0) {
    // Fields widen for numbers that need more room.
    QString line = rt::PadL(QString::number(s.lines), std::max<int>(6, int(QString::number(s.lines).size())));
    QString secs = hundredthsText(nowHundredths() - s.startHundredths);
    line += u':' + rt::PadL(secs, std::max<int>(7, int(secs.size()))) + u':' + text + QStringLiteral("\r\n");
    writeAll(fd, rt::toAnsi(line));
    ::close(fd);
  }
  ++s.lines;
}
