#include "runtime/dbf/filenames.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <ctime>
#include <unordered_map>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/vfs.h>

namespace rt::dbf {

namespace {

// A name missing from a listing taken this soon after the directory's
// change time is looked for again (the time may not have moved since): the
// local Linux file systems keep times to the clock tick, FAT to two
// seconds, and on network and user-space file systems the server decides.
constexpr qint64 kYoungLocalNs = 100LL * 1000 * 1000;
constexpr qint64 kYoungOtherNs = 2500LL * 1000 * 1000;

qint64 youngFor(const QByteArray& dir) {
  struct statfs fs {};
  if (::statfs(dir.constData(), &fs) != 0) return kYoungOtherNs;
  switch (quint32(fs.f_type)) {
    case 0xEF53:      // ext2/3/4
    case 0x58465342:  // xfs
    case 0x9123683E:  // btrfs
    case 0x01021994:  // tmpfs
    case 0x794C7630:  // overlayfs
    case 0x2FC12FC1:  // zfs
    case 0xF2F52010:  // f2fs
      return kYoungLocalNs;
    default:
      return kYoungOtherNs;
  }
}
constexpr int kMaxListings = 64;

struct Listing {
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{};
  qint64 listedAt = 0;  // wall clock, ns; 0: never listed
  qint64 young = kYoungOtherNs;
  QSet<QString> exact;
  QHash<QString, quint64> inodes;  // regular files: their inode numbers
  QHash<QString, QString> folded;  // case-folded name -> first such entry
  quint64 version = 0;             // unique to this listing of the folder
};

// (Node-based: a listing stays where it is while others come and go.)
std::unordered_map<QString, Listing>& listings() {
  static std::unordered_map<QString, Listing> l;
  return l;
}

// The listing used last: a table and its companions are looked up in turn.
struct LastUsed {
  QString dir;
  Listing* listing = nullptr;
};
LastUsed& lastUsed() {
  static LastUsed last;
  return last;
}

void dropListing(const QString& dir) {
  listings().erase(dir);
  if (lastUsed().dir == dir) lastUsed() = {};
}

qint64 toNs(const timespec& t) { return qint64(t.tv_sec) * 1000000000LL + t.tv_nsec; }

qint64 nowNs() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return toNs(t);
}

void split(const QString& path, QString* dir, QString* name) {
  const qsizetype slash = path.lastIndexOf(u'/');
  if (slash < 0) {
    *dir = QStringLiteral(".");
    *name = path;
  } else {
    *dir = slash == 0 ? QStringLiteral("/") : path.left(slash);
    *name = path.mid(slash + 1);
  }
}

bool list(const QString& dir, const struct stat& st, Listing& l) {
  l.exact.clear();
  l.folded.clear();
  l.inodes.clear();
  l.dev = st.st_dev;
  l.ino = st.st_ino;
  l.mtime = st.st_mtim;
  l.listedAt = nowNs();
  static quint64 versions = 0;
  l.version = ++versions;
  const QByteArray native = QFile::encodeName(dir);
  l.young = youngFor(native);
  DIR* d = ::opendir(native.constData());
  if (!d) return false;
  while (const dirent* e = ::readdir(d)) {
    if (e->d_type == DT_DIR) continue;
    const QString name = QFile::decodeName(e->d_name);
    if (name == QLatin1String(".") || name == QLatin1String("..")) continue;
    l.exact.insert(name);
    if (e->d_type == DT_REG) l.inodes.insert(name, quint64(e->d_ino));
    const QString key = name.toCaseFolded();
    if (!l.folded.contains(key)) l.folded.insert(key, name);
  }
  ::closedir(d);
  return true;
}

}  // namespace

QString findFileCaseInsensitive(const QString& path, bool revalidate) {
  QString dir, name;
  split(path, &dir, &name);
  if (name.isEmpty()) return QString();
  auto& all = listings();
  LastUsed& last = lastUsed();
  if (!last.listing || last.dir != dir) {
    if (all.size() > kMaxListings && !all.count(dir)) all.clear();
    last = {dir, &all[dir]};
  }
  Listing& l = *last.listing;
  bool fresh = false;
  if (revalidate || l.listedAt == 0) {
    struct stat st {};
    if (::stat(QFile::encodeName(dir).constData(), &st) != 0) {
      dropListing(dir);
      return QString();
    }
    if (l.listedAt == 0 || st.st_dev != l.dev || st.st_ino != l.ino || toNs(st.st_mtim) != toNs(l.mtime)) {
      if (!list(dir, st, l)) {
        dropListing(dir);
        return QString();
      }
      fresh = true;
    }
  }
  for (int round = 0; round < 2; ++round) {
    if (l.exact.contains(name)) return path;
    const auto it = l.folded.constFind(name.toCaseFolded());
    if (it != l.folded.constEnd()) return QFileInfo(path).absolutePath() + u'/' + it.value();
    // Missing: trusted only from a listing taken well after the last change.
    if (fresh || l.listedAt - toNs(l.mtime) >= l.young) break;
    struct stat st {};
    if (::stat(QFile::encodeName(dir).constData(), &st) != 0 || !list(dir, st, l)) {
      dropListing(dir);
      return QString();
    }
    fresh = true;
  }
  return QString();
}

bool listedFileId(const QString& path, quint64* dev, quint64* ino) {
  QString dir, name;
  split(path, &dir, &name);
  const auto it = listings().find(dir);
  if (it == listings().end() || it->second.listedAt == 0 || it->second.listedAt - toNs(it->second.mtime) < it->second.young)
    return false;
  const auto found = it->second.inodes.constFind(name);
  if (found == it->second.inodes.constEnd()) return false;
  *dev = quint64(it->second.dev);
  *ino = found.value();
  return true;
}

bool fileListed(const QString& path) {
  QString dir, name;
  split(path, &dir, &name);
  auto& all = listings();
  auto it = all.find(dir);
  if (it != all.end() && it->second.listedAt != 0) {
    Listing& l = it->second;
    if (l.listedAt - toNs(l.mtime) >= l.young) return l.exact.contains(name);
    // A listing taken too soon after the change becomes one to trust when
    // it is taken again once that time has passed.
    struct stat st {};
    if (nowNs() - toNs(l.mtime) >= l.young && ::stat(QFile::encodeName(dir).constData(), &st) == 0 &&
        st.st_dev == l.dev && st.st_ino == l.ino && toNs(st.st_mtim) == toNs(l.mtime) && list(dir, st, l))
      return l.exact.contains(name);
  }
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0;
}

namespace {

bool trusted(const Listing& l) { return l.listedAt != 0 && l.listedAt - toNs(l.mtime) >= l.young; }

}  // namespace

quint64 listingVersion(const QString& path) {
  QString dir, name;
  split(path, &dir, &name);
  const auto it = listings().find(dir);
  return it != listings().end() && trusted(it->second) ? it->second.version : 0;
}

quint64 checkedListingVersion(const QString& path) {
  // (Opens come again and again with the same name: its folder is kept.)
  static QString lastPath, lastDir;
  static QByteArray lastNative;
  if (path != lastPath) {
    QString name;
    split(path, &lastDir, &name);
    lastNative = QFile::encodeName(lastDir);
    lastPath = path;
  }
  const auto it = listings().find(lastDir);
  if (it == listings().end() || !trusted(it->second)) return 0;
  Listing& l = it->second;
  struct stat st {};
  if (::stat(lastNative.constData(), &st) != 0) {
    dropListing(lastDir);
    return 0;
  }
  if (st.st_dev != l.dev || st.st_ino != l.ino || toNs(st.st_mtim) != toNs(l.mtime)) {
    if (!list(lastDir, st, l)) {
      dropListing(lastDir);
      return 0;
    }
    if (!trusted(l)) return 0;
  }
  return l.version;
}

qint64 localChangeTimeGrain(const QString& path) {
  QString dir, name;
  split(path, &dir, &name);
  const auto it = listings().find(dir);
  if (it == listings().end() || it->second.listedAt == 0 || it->second.young != kYoungLocalNs) return -1;
  return it->second.young;
}

void forgetDirectoryListing(const QString& path) {
  QString dir, name;
  split(path, &dir, &name);
  dropListing(dir);
}

}  // namespace rt::dbf
