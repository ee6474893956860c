#pragma once
// Read-ahead of whole records for walks: the records of a table are read in
// blocks of many records, so that a walk (in record order or in the order
// of an index) reads the deleted flag and the record from memory instead of
// with a system call each.
//
// The cache knows nothing of other processes: it only notices writes made
// through the RawFile it was filled from (RawFile::writeStamp) and a change
// of the table's geometry, and drops everything then. Whoever shares the
// file with other processes decides before each use whether the cache may
// serve (see TableState::cachedRecord) and clears it otherwise.
#include "runtime/dbf/rawfile.h"

#include <QtGlobal>

#include <cstdint>
#include <memory>
#include <vector>

namespace rt::dbf {

class RecordCache {
 public:
  // Bytes read at once (whole records), and the most one table keeps.
  static constexpr std::int64_t kBlockBytes = 16 * 1024;
  static constexpr std::int64_t kMaxBytes = 16 * 1024 * 1024;

  void clear();
  std::int64_t heldBytes() const { return held_; }
  // The bytes of record `recno` (recordLength of them) when a block holding
  // it is in the cache; nullptr otherwise.
  const char* find(const RawFile& file, std::int64_t dataStart, int recordLength, quint32 recno);
  // Reads the block holding `recno` (records past `lastRecno` are left
  // out) and gives the record's bytes; nullptr when the read fails or comes
  // back short, or when the cache is full and the access does not continue
  // a walk through the file (then one record read on its own is cheaper).
  // The first record read after the cache was emptied, and a record read
  // again, is read alone (an open, a seek, a refresh read one record; a
  // walk reads the next one).
  const char* fill(const RawFile& file, std::int64_t dataStart, int recordLength, quint32 recno, quint32 lastRecno);
  // Takes a record read along with something else (the first record comes
  // with the header) as if fill() had read it alone.
  void seed(const RawFile& file, std::int64_t dataStart, int recordLength, quint32 recno, const char* bytes);

 private:
  struct Block {
    std::unique_ptr<char[]> bytes;
    quint32 first = 0;  // record number of the first record held
    quint32 count = 0;
  };
  // Drops everything when the file or the geometry is no longer the one
  // the blocks were read from.
  void adopt(const RawFile& file, std::int64_t dataStart, int recordLength);
  const char* at(const Block& b, quint32 recno) const {
    return b.bytes.get() + std::size_t(recno - b.first) * std::size_t(recordLength_);
  }

  std::vector<std::unique_ptr<Block>> blocks_;  // by block number
  std::vector<std::size_t> filled_;             // block numbers, oldest first from filledHead_
  std::size_t filledHead_ = 0;
  std::int64_t held_ = 0;
  std::uint64_t stamp_ = 0;
  std::int64_t dataStart_ = -1;
  int recordLength_ = 0;
  quint32 perBlock_ = 1;
  const Block* last_ = nullptr;
  std::size_t lastFilled_ = ~std::size_t(0);
  quint32 lastMiss_ = 0;
  quint32 singleRecno_ = 0;  // the record read alone, 0 = none
  std::vector<char> single_;
};

}  // namespace rt::dbf
