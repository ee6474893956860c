#pragma once
// The structural compound compact index file (.CDX) of a table.
//
// File layout (all pages 512 bytes, page pointers are byte offsets):
//   - offset 0: the file header (1024 bytes) of the tag directory, a tree
//     whose keys are the tag names (10 bytes, blank padded) and whose record
//     numbers are the offsets of the tag headers;
//   - one 1024-byte header per tag: root pointer, free list, key length,
//     options (0x01 unique, 0x08 FOR clause, 0x20 compact, 0x40 compound),
//     signature, the descending flag and the pool with the key expression and
//     the FOR expression;
//   - interior nodes (key, big-endian record number and child pointer per
//     entry; the key is the greatest key of the child) and compact leaf nodes
//     (bit-packed record number / duplicate count / trailing count, key bytes
//     stored from the end of the page backwards).
// Equal keys are ordered by record number. Character keys compare as bytes
// of the table's code page and are padded with blanks; numeric and date keys
// are 8 bytes (encodeNumericKey / encodeDateKey) padded with zero bytes.
// Descending tags are stored ascending with the flag in the tag header; the
// tag object walks them backwards (so equal keys come in falling record
// numbers there).
//
// Updates and "all or nothing":
//   Every change (insert, remove, new tag) is made on decoded nodes held in
//   memory; nothing reaches the file until commit(). Inside
//   beginUpdate()/commit() any number of changes to any number of tags are
//   collected (one record write updating all tags); a change made outside an
//   update commits at once. commit() first grows the file to its new size
//   (a full disk fails here, before any byte of the old content changed),
//   then marks the header "update in progress", writes all changed pages,
//   and finally writes the header with the mark cleared and the change
//   counter raised. Should a page write fail, the old page images (kept in
//   memory) are written back and the file is cut to its old size; the call
//   reports failure and the file is as it was. A crash between the two
//   header writes leaves the mark set: the next open reports
//   needsRebuild(), and the table rebuilds the index from its tag
//   definitions. Commits are not synced to the disk (an fsync per record
//   would cost milliseconds): this guards against a crashed or killed
//   process, not against a power failure, after which the table's own
//   checks decide. rollback() drops all uncommitted changes.
//   With holdWrites() (an index nobody else reads) commits are taken in
//   memory and written together at flush(); see there.
//   Whole-index rebuilds (rebuildAll) write a complete new file beside the
//   old one and rename it over it, so they are atomic too.
//
// Other processes and other objects: changeCounter() (stored in the header)
// rises with every commit; refreshIfChanged() re-reads the header and drops
// the page cache when another writer changed the file. Locking is the
// table's business (fcntl locks on the DBF).
//
// Bad files never crash: the header, the tag directory and every tag header
// are checked at open; every node is checked when it is first read (page
// alignment, range, attributes, key count, bit widths, compressed lengths),
// descents are depth-limited and leaf walks require strictly rising keys, so
// cyclic or crossed pointers are caught. A fault gives a clear German text
// in errorString() and damaged() turns true; cursors then come back invalid
// and changes are refused until the index is rebuilt (rebuildAll).
//
// Space: a thin node joins its neighbour when a removal lets both fit in
// one page, so trees stay shallow; pages freed so go to the free list in the file header and
// are used again (a list entry is trusted only if the page is zero past its
// link). Page pointers are 32-bit, so a file stops growing short of 4 GB
// (the change that would pass it fails).
#include "runtime/dbf/rawfile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <memory>
#include <vector>

namespace rt::dbf {

// ---- key encodings -------------------------------------------------------

// The sortable 8-byte big-endian form of a double: positive numbers (and +0)
// get the sign bit flipped, negative numbers have all bits inverted, so that
// a byte comparison orders the keys like the numbers. -0 is stored as +0.
QByteArray encodeNumericKey(double value);
void encodeNumericKeyTo(double value, char out[8]);
double decodeNumericKey(const QByteArray& key);  // 8 bytes; 0 on a bad length
// Date keys: the Julian day number in the numeric encoding (0 = empty date).
QByteArray encodeDateKey(std::int64_t julianDay);
std::int64_t decodeDateKey(const QByteArray& key);

// ---- definitions ---------------------------------------------------------

inline constexpr int kCdxPageSize = 512;
inline constexpr int kCdxMaxKeyLength = 240;
inline constexpr int kCdxTagNameLength = 10;

struct CdxTagDef {
  QString name;             // stored upper case in 10 characters
  QByteArray keyExpression;  // as written in the file (code page bytes)
  QByteArray forExpression;  // empty: no FOR clause
  int keyLength = 0;         // 1..240; 8 for numeric and date keys
  char keyType = 'C';        // 'C', 'N' or 'D' (decides the pad byte)
  bool unique = false;       // only the first record of each key is kept
  bool descending = false;
};

struct CdxEntry {
  QByteArray key;  // always keyLength bytes
  std::uint32_t recno = 0;
};

// The entries of one tag for a build, side by side in one buffer: each is
// the key (keyLength bytes) followed by its record number big-endian, so
// that comparing whole entries as bytes orders them by key and then by
// record number. No allocation per entry.
class CdxKeys {
 public:
  explicit CdxKeys(int keyLength = 0, char pad = ' ') : keyLength_(keyLength), pad_(pad) {}
  int keyLength() const { return keyLength_; }
  int width() const { return keyLength_ + 4; }
  char pad() const { return pad_; }
  std::size_t size() const { return width() > 0 ? used_ / std::size_t(width()) : 0; }
  void reserve(std::size_t entries) { data_.resize(std::max(data_.size(), entries * std::size_t(width()))); }
  // Adds a key, padded with the pad byte or cut to the key length.
  void add(const char* key, int length, std::uint32_t recno);
  const std::uint8_t* entry(std::size_t i) const { return data_.data() + i * std::size_t(width()); }
  std::uint32_t recno(std::size_t i) const {
    const std::uint8_t* p = entry(i) + keyLength_;
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
  }
  // Sorts the entries (a radix sort over the bytes); with `unique` only the
  // first record of each key stays. Exact duplicates are dropped.
  void sort(bool unique);

 private:
  int keyLength_;
  char pad_;
  std::vector<std::uint8_t> data_;  // the first used_ bytes hold entries
  std::size_t used_ = 0;
};

// A position in a tag. Cursors are plain values: after a change to the tag
// next()/prev() find their place again by key and record number.
struct CdxCursor {
  bool valid = false;  // false: before the first / after the last key, or an error
  QByteArray key;
  std::uint32_t recno = 0;

  // Where the entry sat when the cursor was made (a fast path for walks).
  std::uint32_t page = 0;
  int index = -1;
  std::uint64_t version = 0;
};

enum class CdxSeek {
  Exact,   // the first key (in the tag's order) equal to the given bytes,
           // padded to the key length
  Prefix,  // the first key that begins with the given bytes
};

class CdxFile;

// One tag (order) of a compound index. Owned by its CdxFile; valid until the
// file is closed or rebuilt.
class CdxTag {
 public:
  QString name() const;
  const CdxTagDef& definition() const;
  const QByteArray& keyExpression() const;
  const QByteArray& forExpression() const;
  int keyLength() const;
  char keyType() const;
  bool unique() const;
  bool descending() const;
  // The offset of the tag's header page: tags made later lie further on,
  // so this gives the order in which the tags were created.
  std::uint32_t headerOffset() const;
  char padByte() const { return keyType() == 'C' ? ' ' : '\0'; }
  // The file does not record whether a key is character or numeric/date,
  // yet the compressed trailing bytes depend on it (blanks or zero bytes).
  // The table sets the type it finds when it compiles the key expression,
  // before reading keys; tags read from a file start as 'C'.
  void setKeyType(char type);
  // Pads (blank or zero bytes) or cuts `key` to the key length.
  QByteArray normalizeKey(const QByteArray& key) const;

  // Changes. Keys are normalized to the key length. A unique tag ignores a
  // second record with a key it already holds (insert returns true, nothing
  // stored); removing a key's record does not bring another record with the
  // same key back (a rebuild does). insert of an entry that is already there
  // and remove of one that is not are no-ops returning true. False only on a
  // damaged file or a failed commit (see CdxFile).
  bool insert(const QByteArray& key, std::uint32_t recno);
  bool remove(const QByteArray& key, std::uint32_t recno);
  // remove(oldKey) + insert(newKey) in one update.
  bool replace(const QByteArray& oldKey, const QByteArray& newKey, std::uint32_t recno);
  bool contains(const QByteArray& key, std::uint32_t recno);

  // Navigation in the tag's order (descending tags backwards).
  CdxCursor first();
  CdxCursor last();
  CdxCursor next(const CdxCursor& at);
  CdxCursor prev(const CdxCursor& at);
  // next() (forward) or prev() in place: the cursor's key storage is
  // reused, so a walk does not allocate per entry.
  void step(CdxCursor& at, bool forward);
  // Seek: the first key in the tag's order that equals (Exact) or begins
  // with (Prefix) `key`; found tells whether it did. With `soft` a miss
  // gives the next key after the place where `key` would be (invalid at the
  // end); without `soft` a miss gives an invalid cursor.
  CdxCursor seek(const QByteArray& key, CdxSeek mode, bool soft, bool* found = nullptr);
  // Positions in the tag's order, 1-based; 0 when the entry is not in the
  // tag. keyCount() is cached between changes.
  std::int64_t keyCount();
  std::int64_t position(const QByteArray& key, std::uint32_t recno);
  // All entries in the tag's order (tests, checks, exports).
  std::vector<CdxEntry> entries();

  struct State;  // owned by the file

 private:
  friend class CdxFile;
  CdxTag(CdxFile* file, State* state) : file_(file), state_(state) {}
  CdxFile* file_;
  State* state_;
};

class CdxFile {
 public:
  CdxFile();
  ~CdxFile();
  CdxFile(const CdxFile&) = delete;
  CdxFile& operator=(const CdxFile&) = delete;

  // Opens an existing index. On failure errorString() says why. A file that
  // opens but whose last update did not finish reports needsRebuild() (its
  // tag definitions are still readable through tags()).
  bool open(const QString& path, bool readOnly);
  // Creates a new, empty index (no tags); fails when the file exists.
  bool create(const QString& path);
  // Renames the open file to `path` (replacing a file there) and goes on
  // with it under that name.
  bool moveTo(const QString& path);
  // Writes uncommitted changes and closes.
  bool close();
  bool isOpen() const;
  bool readOnly() const;
  QString path() const;

  QString errorString() const;
  bool damaged() const;       // a fault found in the file's structure
  bool needsRebuild() const;  // damaged, or an interrupted update

  // Tags in the order of the tag directory (sorted by name).
  QStringList tagNames() const;
  std::vector<CdxTagDef> tagDefinitions() const;
  int tagCount() const;
  CdxTag* tag(int index);  // 0-based in tagNames() order; nullptr if out of range
  // Case-insensitive; a name longer than 10 characters is found by its first 10.
  CdxTag* tag(const QString& name);

  // Adds an empty tag (nothing is indexed yet; fill it with insert() or
  // buildTag()). Fails on a name already present, a bad key length or type.
  CdxTag* addTag(const CdxTagDef& def);
  // Replaces the entries of one tag by `entries` (any order; sorted here,
  // unique tags keep the first record of each key). The tag's old pages are
  // given to the free list.
  bool buildTag(CdxTag* tag, std::vector<CdxEntry> entries);
  // The same from keys of the tag's key length (sorted here).
  bool buildTag(CdxTag* tag, CdxKeys keys);

  // Replaces the whole file by a new index with these tags and entries
  // (entries[i] for defs[i], any order), written beside the old file and
  // renamed over it. CdxTag pointers of tags whose name is kept stay valid,
  // the others are gone. On failure the old file is untouched and stays
  // open.
  bool rebuildAll(const std::vector<CdxTagDef>& defs, std::vector<std::vector<CdxEntry>> entries);
  // The same from keys (keys[i] for defs[i], of its key length; any order).
  bool rebuildAllFromKeys(const std::vector<CdxTagDef>& defs, std::vector<CdxKeys> keys);
  // Same as rebuildAll without entries: an index with empty tags.
  bool removeAllTags();

  // Updates: see the file comment. Updates do not nest; beginUpdate() inside
  // an update is counted and only the outermost commit() writes. rollback()
  // ends the whole update; tags added in it are gone.
  void beginUpdate();
  // `markedByTable`: the table's own mark is on disk from before this
  // commit's first write until after its last (a shared table's commit
  // mark), so a crash in between is found by it: the update writes no mark
  // of its own. A failed write whose undo fails too leaves the index
  // needing a rebuild (needsRebuild()), with the mark written if it can be.
  bool commit(bool markedByTable = false);
  void rollback();
  bool inUpdate() const;

  // Holding writes, for an index nobody else reads or writes (its table is
  // open exclusively): commit() then takes an update in memory only, and
  // flush() writes everything taken since the last flush in one go, all or
  // nothing like a commit (so do close(), rebuildAll(), holdWrites(false),
  // and a commit once many pages wait). The first update taken writes the
  // update mark into the file header, so a crash before the flush is found
  // at the next open (needsRebuild()). rollback() gives back the state of
  // the last commit, taken or written. A failed flush leaves the file as it
  // was at the last flush with the mark set, and needsRebuild() true.
  void holdWrites(bool hold);
  bool flush();
  bool holdsWrites() const;  // updates taken and not yet written
  // Gives the file this modification time (the access time stays).
  bool setModifiedTime(const struct timespec& time);

  // Raised by every commit (stored in the file header).
  std::uint32_t changeCounter() const;
  // The file's size as last read or written.
  std::int64_t fileSize() const;
  // The file as it was when its header and tags were last read (open,
  // rebuild, refresh), and as it is now.
  FileStamp stampAtRead() const;
  FileStamp stamp() const;
  // Pages held decoded in memory; dropCachedPages() forgets them (when no
  // change waits to be written: they are read again as needed).
  std::size_t cachedPages() const;
  void dropCachedPages();
  // Raised whenever the header and tags are read from the file anew.
  std::uint64_t readCount() const;
  // Whether the file's header is the one last read or written (one read).
  bool headerUnchanged() const;
  // Re-reads the header (and notices a file replaced by another process's
  // rebuild); when another writer changed the file the page cache is
  // dropped and the tags are re-read (CdxTag pointers of tags still present
  // stay valid). Returns true when the file had changed. Not inside an
  // update.
  bool refreshIfChanged();

  // Walks every tag completely and checks the structure (order, interior
  // keys, sibling links, levels, no page used twice). Empty string: sound.
  QString validate();

  struct Impl;

 private:
  friend class CdxTag;
  std::unique_ptr<Impl> d;
};

}  // namespace rt::dbf
