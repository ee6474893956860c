#pragma once
// The FPT memo file: a 512-byte header (next free block and block size,
// big-endian) and memos on consecutive blocks, each starting with its type
// (1 text, 0 picture/binary) and its length (both big-endian 32-bit).
//
// A changed memo that no longer fits its old blocks goes to new blocks at
// the end of the file; the old blocks are left (a pack of the table writes
// a new, compact memo file). Writes to the end of the file are undone by
// truncation when the write fails, so a failed write leaves the file as it
// was.
#include "runtime/dbf/rawfile.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace rt::dbf {

enum class MemoType : quint32 { Binary = 0, Text = 1 };

struct Memo {
  MemoType type = MemoType::Text;
  QByteArray data;  // the raw bytes (Windows-1252 for text)
};

class MemoFile {
 public:
  static constexpr int kHeaderSize = 512;
  static constexpr int kDefaultBlockSize = 64;

  // Creates an empty memo file (fails when the file exists).
  static bool create(const QString& path, int blockSize = kDefaultBlockSize, QString* error = nullptr);

  bool open(const QString& path, bool writable, QString* error);
  void close() { file_.close(); }
  bool isOpen() const { return file_.isOpen(); }
  RawFile& file() { return file_; }

  // Re-reads the header (another process may have added blocks).
  bool refresh(QString* error);
  // The header may have changed since it was read: it is read again before
  // the next write or root read (reads of memos do not depend on it).
  void headerMayHaveChanged() { headerStale_ = true; }

  int blockSize() const { return blockSize_; }
  quint32 nextFreeBlock() const { return nextFree_; }

  // Reads the memo at `block`; block 0 is "no memo" (an empty text). A block
  // number or length outside the file gives nullopt and a message.
  std::optional<Memo> read(quint32 block, QString* error) const;

  // Writes a memo and gives its first block: into the blocks of `oldBlock`
  // when it fits there, otherwise at the end of the file. An empty memo
  // gives block 0. `appendedFrom` receives the file size before the write,
  // so a caller that has to undo the whole record can truncate back to it.
  std::optional<quint32> write(quint32 oldBlock, const Memo& memo, QString* error);

  // The root value: the memo whose block number the header keeps at byte 16 (reserved space that other writers leave zero).
  std::optional<Memo> root(QString* error);
  bool setRoot(const Memo& memo, QString* error);

  // Restores the header and size as they were before a failed write.
  struct Snapshot {
    quint32 nextFree = 0;
    std::int64_t size = 0;
  };
  Snapshot snapshot() {
    if (headerStale_) refresh(nullptr);
    return {nextFree_, size_};
  }
  void restore(const Snapshot& s);

 private:
  bool writeHeader(QString* error);
  quint32 blocksFor(qint64 bytes) const;

  // The header read for a file of `size` bytes.
  bool readHeader(qint64 size, QString* error);
  RawFile file_;
  int blockSize_ = kDefaultBlockSize;
  quint32 nextFree_ = 0;
  quint32 rootBlock_ = 0;
  bool headerStale_ = false;
  // The size as of the header's last read and this object's writes: memo
  // writes go by it (whoever shares the file with other writers refreshes
  // the header first, under their lock); a read past it asks the file.
  mutable qint64 size_ = 0;
};

}  // namespace rt::dbf
