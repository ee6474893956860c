/*
 * Gathers small services of the shell: erasing and finding files, naming temporary tables,
 * handling picture names and sizes, and starting programs, addresses and help pages. Launching and
 * help go through platform::desktop(), and help that cannot be opened ends in a FEHLERWIN box. The
 * temporary names share one counter and one directory per process. File lookups go through
 * resolveCI, which lets names stored in another case be found on a case-sensitive file system;
 * choosePictureFile relies on it by way of pictureFileIn.
 */
#include "shell/services/helpers.h"

#include "platform/outside/desktop.h"
#include "runtime/core/strings.h"
#include "runtime/gui/filedialogs.h"
#include "shell/services/shellboxes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <cmath>
#include <memory>
#include <set>

void WAITWHILEWORKING() {
  // Pending events run here, so their handlers may re-enter the caller's objects before this
  // returns. Without an application object nothing happens.
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void DESTROYOBJECT(QObject* object) { delete object; }

// Blocks the thread without handling events. The cast comes before the multiplication, so with a
// 64-bit unsigned long 5,000,000 seconds become 5,000,000,000 ms instead of wrapping at 32 bits.
void WARTEN(unsigned seconds) { QThread::msleep(static_cast<unsigned long>(seconds) * 1000UL); }

bool isFileOpenInProcess(const QString& fileName) {
  // The canonical path has its symbolic links resolved, as the link targets under /proc/self/fd
  // do, so the two compare as text. It is empty for a missing file, which cannot match.
  const QString target = QFileInfo(fileName).canonicalFilePath();
  if (target.isEmpty()) return false;
  QDir fds("/proc/self/fd");
  // Descriptors of pipes and sockets look like broken links, which QDir lists only with the System
  // flag. Files held open by other processes are not seen.
  for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
    const QString link = QFile::symLinkTarget(fds.filePath(fd));
    if (!link.isEmpty() && link == target) return true;
  }
  return false;
}

bool AV_FERASE(const QString& fileName) {
  const QFileInfo fi(fileName);
  if (fileName.isEmpty() || !fi.exists() || !fi.isFile()) return false;
  // Windows refuses to erase read-only files and files in use; so do we.
  // (The owner's write bit stands for the read-only attribute; root could
  // write anyway.)
  if (!fi.isWritable() || !(fi.permissions() & QFile::WriteOwner)) return false;
  if (isFileOpenInProcess(fileName)) return false;
  return QFile::remove(fileName);
}

namespace {
quint32 g_tempCounter = 0;

// Created on first use and removed with its contents when the process exits normally, so temporary
// tables need no cleanup of their own.
QTemporaryDir& tempDir() {
  static QTemporaryDir dir(QDir::tempPath() + "/kellaris-XXXXXX");
  return dir;
}

// Expects a name with a four-character extension such as ".DBF". The index and memo files count
// too, in both spellings, so a new table cannot pick up leftovers of an old one.
bool tableNameTaken(const QString& dbfName) {
  const QString base = dbfName.left(dbfName.size() - 4);
  for (const char* ext : {".DBF", ".CDX", ".FPT", ".dbf", ".cdx", ".fpt"})
    if (QFileInfo::exists(base + QLatin1String(ext))) return true;
  return false;
}
}  // namespace

QString privateTempDir() {
  QTemporaryDir& d = tempDir();
  // An empty result means that the directory could not be created; GETTEMPDBF passes this on as an
  // empty name.
  return d.isValid() ? d.path() + "/" : QString();
}

void resetTempDbfCounter() { g_tempCounter = 0; }

// Only picks a name and creates no file. Successive calls differ because the counter moves on even
// if the earlier name was never used.
QString GETTEMPDBF() {
  const QString dir = privateTempDir();
  if (dir.isEmpty()) return {};
  g_tempCounter = g_tempCounter == 0 ? 1 : g_tempCounter + 1;
  // The unique number keeps its lower 16 bits, as the Windows name builder did.
  quint32 unique = g_tempCounter & 0xFFFF;
  // A counter of 65536 leaves 0 in the lower 16 bits and is numbered 1 instead.
  if (unique == 0) unique = 1;
  // The number is written in hexadecimal: counter 26 gives TM1A.DBF.
  QString name = dir + "TM" + QString::number(unique, 16).toUpper() + ".DBF";
  // Each round appends to the previous attempt: if TM1.DBF is taken, TM10.DBF is tried next, then
  // TM101.DBF.
  for (int i = 0; i <= 100 && tableNameTaken(name); ++i) name = name.left(name.size() - 4) + QString::number(i) + ".DBF";
  return name;
}

// Tells whether candidate lies above region by climbing the parents. With 7 below 3 and 3 below 0,
// region 7 and candidate 3 give true, the reverse false. A region does not count as its own
// parent.
bool ISOBERGEBIET(const std::function<std::optional<int>(int)>& parentOf, int region, int candidate) {
  std::set<int> visited;
  int current = region;
  // A region met twice ends the climb: with 5 and 6 as each other's parent, it stops after two
  // lookups instead of running forever.
  while (visited.insert(current).second) {
    const std::optional<int> parent = parentOf(current);
    if (!parent) return false;
    // Compared before the test for 0, so candidate 0 gives true once the chain reaches the top.
    if (*parent == candidate) return true;
    if (*parent == 0) return false;
    current = *parent;
  }
  return false;  // a cycle in the OG_ID chain
}

// The comparison is case-sensitive, and anything unlisted becomes "B"; GRAFIKTYP2ENDUNG likewise
// falls back to "BMP".
QString ENDUNG2GRAFIKTYP(const QString& e) {
  if (e == "JPG") return "J";
  if (e == "BMP") return "B";
  if (e == "PCX") return "P";
  if (e == "TIF") return "T";
  if (e == "GIF") return "G";
  return "B";
}

QString GRAFIKTYP2ENDUNG(const QString& t) {
  if (t == "T") return "TIF";
  if (t == "P") return "PCX";
  if (t == "G") return "GIF";
  if (t == "J") return "JPG";
  return "BMP";
}

QString exchangePictureFileName(double noteId, const QString& typeLetter) {
  return "DE" + rt::Str(noteId, 6).trimmed() + "." + GRAFIKTYP2ENDUNG(typeLetter.trimmed());
}

// An empty string passes. Signs, blanks, decimal points and digits of other scripts do not.
bool ISSTRINGNUMERIC(const QString& s) {
  for (QChar c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

namespace {
int roundHalfUp(double v) { return int(std::floor(v + 0.5)); }
}  // namespace

// Fits w by h into bw by bh, keeping the proportions and enlarging small pictures too. For 400 by
// 200 in 100 by 30, full width would need height 50, so the height becomes 30 and the width 30 /
// 0.5 = 60. Without a usable source size the box itself is returned.
rt::DIMENSION GETZOOMEDDIMENSION(int w, int h, int bw, int bh) {
  if (w == 0 || h == 0) return {bw, bh};
  const double wh = double(w) / double(h), hw = double(h) / double(w);
  int rw, rh;
  if (h < w) {
    rw = bw;
    rh = roundHalfUp(bw / wh);
    if (rh >= bh) {
      rw = roundHalfUp(bh / hw);
      rh = bh;
    }
  } else {
    // Upright and square pictures start from the full height and fall back to the full width if
    // that is too wide.
    rw = roundHalfUp(bh / hw);
    rh = bh;
    if (rw >= bw) {
      rw = bw;
      rh = roundHalfUp(bw / wh);
    }
  }
  if (rh < 0) rh = 0;
  if (rw < 0) rw = 0;
  return {rw, rh};
}

void STARTPROGRAMM(const QString& program, const QString& argument) {
  const QString prog = program.trimmed();
  const QFileInfo fi(prog);
  if (!prog.isEmpty() && fi.isFile() && fi.isExecutable()) {
    // The argument is passed as a single list entry, so blanks in a path do not split it.
    platform::desktop().startDetached(prog, argument.isEmpty() ? QStringList() : QStringList{argument});
    return;
  }
  if (argument.isEmpty()) return;
  // No program: hand the address or file to the desktop, never run it.
  const QUrl url = QFileInfo::exists(argument) ? QUrl::fromLocalFile(QFileInfo(argument).absoluteFilePath())
                                               : QUrl::fromUserInput(argument);
  if (url.isValid()) platform::desktop().openUrl(url);
}

QString homepageUrl(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty() || t.startsWith(u'-')) return {};
  // Besides blanks and control characters this rejects invisible format characters, which could
  // make an address read differently from where it leads.
  for (QChar c : t)
    if (c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) return {};
  static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
  // "www.x.de:8080" names a port, not a scheme.
  static const QRegularExpression hostAndPort(QStringLiteral("^[A-Za-z0-9.-]+:[0-9]+(/.*)?$"));
  QString candidate = t;
  if (scheme.match(t).hasMatch() && !hostAndPort.match(t).hasMatch()) {
    const bool web = t.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                     t.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    if (!web) return {};
  } else {
    candidate = QStringLiteral("http://") + t;
  }
  const QUrl url(candidate, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return {};
  if (url.scheme() != u"http" && url.scheme() != u"https") return {};
  return url.toString(QUrl::FullyEncoded);
}

bool STARTEMAIL(const QString& address) {
  // The address is the recipient and nothing else: every character that
  // would start headers ("?", "&"), a fragment or an escape is encoded.
  const QByteArray recipient = QUrl::toPercentEncoding(address.trimmed(), "@");
  return platform::desktop().openUrl(QUrl::fromEncoded("mailto:" + recipient, QUrl::StrictMode));
}

QString AVFINDEXECUTABLE(const QString& fileName, const QString& directory) {
  const QString program = platform::desktop().findExecutable(fileName, directory);
  return !program.isEmpty() && QFileInfo(program).isFile() ? program : QString();
}

void AVHTMLHELP(QWidget*, const QString& helpFile, unsigned command, unsigned long data) {
  if (helpFile.isEmpty() || !QFileInfo(helpFile).isFile()) return;
  if (helpFile.contains(".CHM")) {
    openHelpTopic(helpFile, command, data);
    return;
  }
  // Files without ".CHM" in their path use the older help commands, so both topic commands turn
  // into HELP_CONTEXT.
  unsigned winCommand = command;
  if (command == HH_DISPLAY_TOPIC || command == HH_HELP_CONTEXT) winCommand = HELP_CONTEXT;
  unsigned long winData = data;
  // Tests the command as passed in, not the translated one: zero for both asks for number 1.
  if (command == 0 && data == 0) winData = 1;
  openHelpTopic(helpFile, winCommand, winData);
}

void openHelpTopic(const QString& helpFile, unsigned command, unsigned long data) {
  if (platform::desktop().openHelp(helpFile, command, data)) return;
  const QString name = QFileInfo(helpFile).fileName();
  // The address is worked out only after the failure, to name its cause: no address means the page
  // is missing, otherwise the browser did not start.
  if (platform::helpPageUrl(helpFile, command, data).isEmpty())
    FEHLERWIN(QString::fromUtf8("Die Hilfe kann nicht angezeigt werden: Die Hilfeseite zu ") + name +
              QString::fromUtf8(" fehlt."));
  else
    FEHLERWIN(QString::fromUtf8("Die Hilfe kann nicht angezeigt werden: Es konnte kein Web-Browser "
                                "gestartet werden."));
}

void openHelpKeyword(const QString& helpFile, const QString& keyword) {
  if (platform::desktop().openHelpKeyword(helpFile, keyword)) return;
  const QString name = QFileInfo(helpFile).fileName();
  if (platform::helpKeywordUrl(helpFile, keyword).isEmpty())
    FEHLERWIN(QString::fromUtf8("Die Hilfe kann nicht angezeigt werden: Die Hilfeseite zu ") + name +
              QString::fromUtf8(" fehlt."));
  else
    FEHLERWIN(QString::fromUtf8("Die Hilfe kann nicht angezeigt werden: Es konnte kein Web-Browser "
                                "gestartet werden."));
}

// Resolves one path part at a time, preferring the exact spelling over a match that ignores case.
// With BILDER/HAUS.BMP on disk under /daten, "Bilder\Haus.bmp" gives "/daten/BILDER/HAUS.BMP". A
// part that is not found stays as written, so the result need not exist.
QString resolveCI(const QString& dir, const QString& relative) {
  QString current = dir;
  if (!current.isEmpty() && !current.endsWith('/')) current += '/';
  const QStringList parts = QString(relative).replace('\\', '/').split('/', Qt::SkipEmptyParts);
  for (int i = 0; i < parts.size(); ++i) {
    const QString& part = parts[i];
    QString next = current + part;
    if (!QFileInfo::exists(next)) {
      const QStringList entries = QDir(current.isEmpty() ? "." : current).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
      for (const QString& e : entries)
        if (e.compare(part, Qt::CaseInsensitive) == 0) {
          next = current + e;
          break;
        }
    }
    current = next;
    if (i + 1 < parts.size()) current += '/';
  }
  if (relative.endsWith('/') || relative.endsWith('\\')) current += '/';
  return current;
}

bool fileExistsCI(const QString& dir, const QString& relative) {
  // Without this test a blank directory would make the search run in the working directory.
  if (dir.trimmed().isEmpty()) return false;
  return QFileInfo(resolveCI(dir, relative)).isFile();
}

QString fileNameOfPath(const QString& path) {
  // Either separator counts. If neither occurs both searches give -1, and the whole text is
  // returned.
  const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
  return path.mid(cut + 1);
}

// Any path in name is dropped, so only files directly in directory are found. The result carries
// the spelling on disk.
QString pictureFileIn(const QString& directory, const QString& name) {
  QString bare = fileNameOfPath(name);
  while (bare.endsWith(u' ')) bare.chop(1);
  if (bare.isEmpty() || directory.trimmed().isEmpty()) return {};
  const QString path = resolveCI(directory, bare);
  return QFileInfo(path).isFile() ? path : QString();
}

const std::vector<PictureFilter>& pictureFilters() {
  static const std::vector<PictureFilter> filters{{"*.BMP", "BMP Bitmap"},
                                                  {"*.JPG", "JPG"},
                                                  {"*.TIF", "TIF"},
                                                  {"*.PCX", "PCX Paintbrush"}};
  return filters;
}

QString fileNameTooLongText(int maxLength) {
  return QStringLiteral("Der Dateiname darf höchstens ") + QString::number(maxLength) +
         QStringLiteral(" Zeichen lang sein !");
}

QString choosePictureFile(QWidget* owner, const QString& directory, const QString& caption,
                          const std::vector<PictureFilter>& filters, int maxLength) {
  QStringList filter;
  for (const PictureFilter& f : filters)
    filter << f.name + " (" + f.pattern.toUpper() + ' ' + f.pattern.toLower() + ')';
  const QString chosen = rt::fileDialogs().openFileName(owner, caption, directory, filter.join(";;"));
  const QString name = fileNameOfPath(chosen);
  // A cancelled dialog ends here without a message; the later refusals show one, and all return an
  // empty string.
  if (name.isEmpty()) return {};
  if (pictureFileIn(directory, name).isEmpty()) {
    FEHLERWIN("Bilder müssen im Verzeichnis " + directory + " liegen !");
    return {};
  }
  // A maxLength of 0 or less turns the limit off.
  if (maxLength > 0 && name.size() > maxLength) {
    FEHLERWIN(fileNameTooLongText(maxLength));
    return {};
  }
  // Only the name is returned, in upper case; pictureFileIn finds the file again whatever its case
  // on disk.
  return name.toUpper();
}
