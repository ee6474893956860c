#include "runtime/dbf/rawfile.h"

#include "runtime/dbf/faults.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rt::dbf {

RawFile::~RawFile() { close(); }

void RawFile::touch() {
  static std::atomic<std::uint64_t> next{0};
  stamp_ = ++next;
}

RawFile::RawFile(RawFile&& other) noexcept
    : fd_(other.fd_), writable_(other.writable_), path_(std::move(other.path_)), openSize_(other.openSize_),
      writeBits_(other.writeBits_), dev_(other.dev_), ino_(other.ino_) {
  other.flushWrites();  // (through the descriptor both still name)
  other.fd_ = -1;
  touch();
  other.touch();
}

RawFile& RawFile::operator=(RawFile&& other) noexcept {
  if (this != &other) {
    close();
    other.flushWrites();
    fd_ = other.fd_;
    writable_ = other.writable_;
    path_ = std::move(other.path_);
    openSize_ = other.openSize_;
    writeBits_ = other.writeBits_;
    dev_ = other.dev_;
    ino_ = other.ino_;
    other.fd_ = -1;
    touch();
    other.touch();
  }
  return *this;
}

bool RawFile::open(const QString& path, bool writable, bool create) {
  close();
  touch();
  int flags = writable ? O_RDWR : O_RDONLY;
  if (create) flags |= O_CREAT | O_EXCL;
  flags |= O_CLOEXEC;
  const QByteArray native = path.toLocal8Bit();
  fd_ = ::open(native.constData(), flags, 0666);
  if (fd_ < 0) {
    error_ = QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    error_ = QStringLiteral("keine reguläre Datei");
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  writable_ = writable;
  path_ = path;
  openSize_ = st.st_size;
  dev_ = quint64(st.st_dev);
  ino_ = quint64(st.st_ino);
  writeBits_ = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
  return true;
}

void RawFile::close() {
  flushWrites();
  pending_.clear();
  writeBehind_ = false;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  touch();
}

std::int64_t RawFile::size() const {
  flushWrites();
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
  return st.st_size;
}

std::int64_t RawFile::changeStamp() const {
  flushWrites();
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
  return (std::int64_t(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec) ^ (std::int64_t(st.st_size) << 40);
}

FileStamp fileStampOf(const struct ::stat& st) {
  return {quint64(st.st_dev), quint64(st.st_ino), std::int64_t(st.st_size),
          std::int64_t(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec};
}

FileStamp fileStampOf(int fd) {
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) return {};
  return fileStampOf(st);
}

FileStamp RawFile::stamp() const {
  flushWrites();
  return fileStampOf(fd_);
}

bool RawFile::readAt(std::int64_t offset, void* buffer, std::int64_t length) const {
  if (fd_ < 0 || offset < 0 || length < 0) return false;
  if (!flushWrites()) return false;
  char* p = static_cast<char*>(buffer);
  while (length > 0) {
    ssize_t n = ::pread(fd_, p, size_t(length), off_t(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_ = n < 0 ? QString::fromLocal8Bit(std::strerror(errno)) : QStringLiteral("Datei zu kurz");
      return false;
    }
    p += n;
    offset += n;
    length -= n;
  }
  return true;
}

std::int64_t RawFile::readUpTo(std::int64_t offset, void* buffer, std::int64_t length) const {
  if (fd_ < 0 || offset < 0 || length < 0) return -1;
  if (!flushWrites()) return -1;
  char* p = static_cast<char*>(buffer);
  std::int64_t done = 0;
  while (done < length) {
    ssize_t n = ::pread(fd_, p + done, size_t(length - done), off_t(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error_ = QString::fromLocal8Bit(std::strerror(errno));
      return -1;
    }
    if (n == 0) break;
    done += n;
  }
  return done;
}

QByteArray RawFile::readAt(std::int64_t offset, std::int64_t length, bool* ok) const {
  QByteArray out;
  if (length < 0 || length > (std::int64_t(1) << 31)) {
    if (ok) *ok = false;
    return out;
  }
  out.resize(qsizetype(length));
  const bool good = readAt(offset, out.data(), length);
  if (ok) *ok = good;
  if (!good) out.clear();
  return out;
}

bool RawFile::writeAt(std::int64_t offset, const void* data, std::int64_t length) {
  if (fd_ < 0 || !writable_ || offset < 0) {
    error_ = QStringLiteral("Datei ist nicht zum Schreiben geöffnet");
    return false;
  }
  touch();
  if (faults::failWrite() || faults::noSpace(fd_, offset + length)) {
    error_ = QString::fromLocal8Bit(std::strerror(ENOSPC));
    return false;
  }
  if (writeBehind_) {
    const std::int64_t end = pendingAt_ + pending_.size();
    if (pending_.isEmpty() || offset < pendingAt_ || offset > end) {
      if (!flushWrites()) return false;
      pendingAt_ = offset;
    }
    const std::int64_t at = offset - pendingAt_;
    if (at + length > pending_.size()) pending_.resize(qsizetype(at + length));
    std::memcpy(pending_.data() + at, data, size_t(length));
    return pending_.size() < (1 << 18) || flushWrites();
  }
  return writeThrough(offset, data, length);
}

void RawFile::setWriteBehind(bool on) {
  if (!on) flushWrites();
  writeBehind_ = on && writable_;
}

bool RawFile::flushWrites() const {
  if (pending_.isEmpty()) return true;
  const QByteArray bytes = std::exchange(pending_, QByteArray());
  return writeThrough(pendingAt_, bytes.constData(), bytes.size());
}

bool RawFile::writeThrough(std::int64_t offset, const void* data, std::int64_t length) const {
  const char* p = static_cast<const char*>(data);
  while (length > 0) {
    ssize_t n = ::pwrite(fd_, p, size_t(length), off_t(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_ = QString::fromLocal8Bit(std::strerror(n < 0 ? errno : ENOSPC));
      return false;
    }
    p += n;
    offset += n;
    length -= n;
  }
  return true;
}

bool RawFile::truncate(std::int64_t length) {
  if (fd_ < 0 || !writable_) return false;
  if (!flushWrites()) return false;
  touch();
  if (::ftruncate(fd_, off_t(length)) != 0) {
    error_ = QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  return true;
}

bool RawFile::sync() { return fd_ >= 0 && flushWrites() && ::fdatasync(fd_) == 0; }

bool RawFile::lock(std::int64_t offset, LockKind kind, bool wait) {
  if (fd_ < 0 || !flushWrites()) return false;
  struct flock fl {};
  // A read-only descriptor can only take read locks.
  fl.l_type = (kind == LockKind::Exclusive && writable_) ? F_WRLCK : F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = off_t(offset);
  fl.l_len = 1;
  for (;;) {
    if (::fcntl(fd_, wait ? F_SETLKW : F_SETLK, &fl) == 0) return true;
    if (errno == EINTR) continue;
    error_ = QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
}

void RawFile::unlock(std::int64_t offset) {
  if (fd_ < 0) return;
  struct flock fl {};
  fl.l_type = F_UNLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = off_t(offset);
  fl.l_len = 1;
  ::fcntl(fd_, F_SETLK, &fl);
}

void RawFile::unlockAll() {
  if (fd_ < 0) return;
  struct flock fl {};
  fl.l_type = F_UNLCK;
  fl.l_whence = SEEK_SET;  // l_start 0, l_len 0: the whole file
  ::fcntl(fd_, F_SETLK, &fl);
}

}  // namespace rt::dbf
