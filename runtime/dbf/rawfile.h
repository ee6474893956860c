#pragma once
// A thin POSIX file handle for the table files: positioned reads and writes
// that either complete or report failure, the file size, truncation and
// fcntl byte-range locks. The engine's files are opened once per path per
// process (see tablestate.h), so fcntl's per-process lock semantics hold.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <utility>

struct stat;

namespace rt::dbf {

// What fstat() tells of a file: which file it is, its size and its change
// time (raised by every write, truncation and change of its times or
// permissions, and not settable by programs). size -1: no answer.
struct FileStamp {
  quint64 dev = 0, ino = 0;
  std::int64_t size = -1;
  std::int64_t changedNs = 0;
  bool operator==(const FileStamp&) const = default;
};
FileStamp fileStampOf(const struct ::stat& st);
// fstat() of a descriptor; size -1 when it fails.
FileStamp fileStampOf(int fd);

class RawFile {
 public:
  RawFile() = default;
  ~RawFile();
  RawFile(const RawFile&) = delete;
  RawFile& operator=(const RawFile&) = delete;
  RawFile(RawFile&& other) noexcept;
  RawFile& operator=(RawFile&& other) noexcept;

  // Opens an existing file; `create` makes a new one (failing when it exists).
  bool open(const QString& path, bool writable, bool create = false);
  void close();
  bool isOpen() const { return fd_ >= 0; }
  bool writable() const { return writable_; }
  const QString& path() const { return path_; }
  int fd() const {
    flushWrites();
    return fd_;
  }

  std::int64_t size() const;
  // From the open: the size then, and whether any write permission bit was
  // set. A file whose write bits are all off is used read-only, also by a
  // user (root) whom the system would let write it: keepReadOnly() after
  // opening it for writing makes the handle refuse writes.
  std::int64_t sizeAtOpen() const { return openSize_; }
  bool writeBitsSet() const { return writeBits_; }
  // Device and inode of the open file.
  std::pair<quint64, quint64> fileId() const { return {dev_, ino_}; }
  void keepReadOnly() { writable_ = false; }
  // Reads exactly `length` bytes at `offset`; false when the file is shorter
  // or the read fails.
  bool readAt(std::int64_t offset, void* buffer, std::int64_t length) const;
  QByteArray readAt(std::int64_t offset, std::int64_t length, bool* ok) const;
  // Reads up to `length` bytes at `offset` (fewer at the end of the file);
  // the count read, -1 on an error.
  std::int64_t readUpTo(std::int64_t offset, void* buffer, std::int64_t length) const;
  bool writeAt(std::int64_t offset, const void* data, std::int64_t length);
  bool writeAt(std::int64_t offset, const QByteArray& data) { return writeAt(offset, data.constData(), data.size()); }
  bool truncate(std::int64_t length);
  bool sync();
  // Change stamp (size and modification time in nanoseconds), used to notice
  // another process's writes after a lock is taken.
  std::int64_t changeStamp() const;
  // The file as fstat() sees it now.
  FileStamp stamp() const;

  // fcntl locks on one byte far past any real data. `wait` blocks until the
  // lock is free; otherwise the call fails at once when another process
  // holds a conflicting lock.
  enum class LockKind { Shared, Exclusive };
  bool lock(std::int64_t offset, LockKind kind, bool wait);
  void unlock(std::int64_t offset);
  // Gives up every lock this process holds on the file (the descriptor
  // stays open).
  void unlockAll();

  QString lastError() const { return error_; }
  // Changes with every write, truncation, open and close through this
  // object (unique in the process): whatever was read from the file before
  // may be out of date when it differs.
  std::uint64_t writeStamp() const { return stamp_; }
  // Write-behind, for a file that only this object reads and that goes
  // with its run (a list's report data table): a write that continues or
  // overlaps the gathered ones joins them in memory; they reach the file in
  // one write when they grow large, before any other write, read, size,
  // stamp, lock or descriptor is handed out, and at the close. A gathered
  // write that fails there fails that call.
  void setWriteBehind(bool on);
  bool flushWrites() const;

 private:
  void touch();
  int fd_ = -1;
  bool writable_ = false;
  QString path_;
  std::int64_t openSize_ = 0;
  bool writeBits_ = false;
  quint64 dev_ = 0, ino_ = 0;
  std::uint64_t stamp_ = 0;
  mutable QString error_;
  bool writeBehind_ = false;
  mutable QByteArray pending_;  // gathered writes from pendingAt_ on
  mutable std::int64_t pendingAt_ = 0;
  bool writeThrough(std::int64_t offset, const void* data, std::int64_t length) const;
};

// Byte offsets of the lock regions on the DBF file.
inline constexpr std::int64_t kOpenLockOffset = 0x7FFFFFF0LL;   // shared: open; exclusive: opened exclusively
inline constexpr std::int64_t kWriteLockOffset = 0x7FFFFFF1LL;  // held during every write
// Held (shared) by every process whose appended records wait for their keys
// (see the marks in table_commit.cpp): whoever can take it exclusively
// knows that no live writer is waiting.
inline constexpr std::int64_t kKeysLockOffset = 0x7FFFFFF2LL;

}  // namespace rt::dbf
