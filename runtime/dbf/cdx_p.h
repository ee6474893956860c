// The CDX index's private parts, shared by its source files (cdx_*.cpp):
// the page and node types, the tag state and the file's implementation.

#pragma once

#include "runtime/dbf/cdx.h"
#include "runtime/dbf/faults.h"

#include "runtime/core/win1252.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>

#include <fcntl.h>
#include <sys/uio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rt::dbf {

constexpr std::uint32_t kNone = 0xFFFFFFFFu;
constexpr int kHeaderSize = 1024;
constexpr int kLeafHead = 24;
constexpr int kLeafSpace = kCdxPageSize - kLeafHead;  // 488
// Clean pages a flush writes along to join two runs of changed ones.
constexpr std::uint32_t kMaxGapPages = 8;
constexpr int kInteriorHead = 12;
constexpr int kInteriorSpace = kCdxPageSize - kInteriorHead;  // 500
constexpr int kMaxDepth = 4096;  // far beyond any sound tree; stops cycles
constexpr int kMaxEmptyRun = 64;
constexpr int kMaxTags = 1000;
constexpr std::size_t kMaxCachedNodes = 20000;
// Pages an index holding its writes keeps in memory before it writes them.
constexpr std::size_t kMaxHeldPages = 8192;
constexpr std::size_t kMaxHeldFreed = 256;
// Page pointers are 32-bit byte offsets.
constexpr std::int64_t kMaxFileSize = 0xFFFFF000LL;

// File header fields beyond the documented ones: the change counter sits in
// the reserved word at 8, the "update in progress" mark in reserved space.
constexpr int kCounterOffset = 8;
constexpr int kMarkOffset = 24;
constexpr std::uint32_t kUpdateMark = 0x4450554Bu;

constexpr std::uint8_t kOptUnique = 0x01;
constexpr std::uint8_t kOptFor = 0x08;
constexpr std::uint8_t kOptCompact = 0x20;
constexpr std::uint8_t kOptCompound = 0x40;
constexpr std::uint8_t kOptStructural = 0x80;

inline std::uint16_t rd16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
inline std::uint32_t rd32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
inline std::uint32_t rd32be(const std::uint8_t* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}
inline void wr16(std::uint8_t* p, std::uint32_t v) {
  p[0] = std::uint8_t(v);
  p[1] = std::uint8_t(v >> 8);
}
inline void wr32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}
inline void wr32be(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (24 - 8 * i));
}
inline std::uint8_t* bytes(QByteArray& b) { return reinterpret_cast<std::uint8_t*>(b.data()); }
inline const std::uint8_t* bytes(const QByteArray& b) { return reinterpret_cast<const std::uint8_t*>(b.constData()); }

inline int bitsFor(std::uint64_t v) { return int(std::bit_width(v)); }

// Keys compare as bytes; eight at a time (read big-endian, the first byte
// the highest), since every step of a descent compares keys.
[[gnu::always_inline]] inline int compareKeys(const std::uint8_t* a, const std::uint8_t* b, int kl) {
  int i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    const auto differ = [](std::uint64_t x, std::uint64_t y) {
      return __builtin_bswap64(x) < __builtin_bswap64(y) ? -1 : 1;
    };
    std::uint64_t x, y;
    for (; i + 8 <= kl; i += 8) {
      std::memcpy(&x, a + i, 8);
      std::memcpy(&y, b + i, 8);
      if (x != y) return differ(x, y);
    }
    if (i < kl && kl >= 8) {
      // The last eight bytes (the ones before i are equal already).
      std::memcpy(&x, a + kl - 8, 8);
      std::memcpy(&y, b + kl - 8, 8);
      return x == y ? 0 : differ(x, y);
    }
  }
  for (; i < kl; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

inline int compareEntry(const std::uint8_t* a, std::uint32_t ra, const std::uint8_t* b, std::uint32_t rb, int kl) {
  const int c = compareKeys(a, b, kl);
  if (c != 0) return c;
  return ra < rb ? -1 : (ra > rb ? 1 : 0);
}

// Bytes per leaf entry for the record number / duplicate / trail fields.
inline int entryBytes(int keyLen, std::uint32_t maxRec) {
  const int dt = bitsFor(std::uint64_t(keyLen));
  const int rb = std::max(1, bitsFor(maxRec));
  return std::max(3, (rb + 2 * dt + 7) / 8);
}
// A leaf's field widths (bytes 14-23) for entries of `eb` bytes whose
// duplicate and trail counts take `dt` bits each. Returns the bits of the
// record number.
inline int writeLeafWidths(std::uint8_t* p, int eb, int dt) {
  const int rb = std::min(32, eb * 8 - 2 * dt);
  const std::uint32_t dtMask = (1u << dt) - 1u;
  const std::uint32_t recMask = rb >= 32 ? 0xFFFFFFFFu : ((1u << rb) - 1u);
  wr32(p + 14, recMask);
  p[18] = std::uint8_t(dtMask);
  p[19] = std::uint8_t(dtMask);
  p[20] = std::uint8_t(rb);
  p[21] = std::uint8_t(dt);
  p[22] = std::uint8_t(dt);
  p[23] = std::uint8_t(eb);
  return rb;
}
// Both run over every key of a page on every write, so they compare eight
// bytes at a time.
[[gnu::always_inline]] inline int trailCount(const std::uint8_t* k, int kl, std::uint8_t pad) {
  int t = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // (The key's last byte is the word's highest.)
    const std::uint64_t pattern = 0x0101010101010101ULL * pad;
    while (t + 8 <= kl) {
      std::uint64_t w;
      std::memcpy(&w, k + kl - t - 8, 8);
      if (w != pattern) return t + (std::countl_zero(w ^ pattern) >> 3);
      t += 8;
    }
  }
  while (t < kl && k[kl - 1 - t] == pad) ++t;
  return t;
}
[[gnu::always_inline]] inline int commonPrefix(const std::uint8_t* a, const std::uint8_t* b, int limit) {
  int n = 0;
  if constexpr (std::endian::native == std::endian::little) {
    while (n + 8 <= limit) {
      std::uint64_t x, y;
      std::memcpy(&x, a + n, 8);
      std::memcpy(&y, b + n, 8);
      if (x != y) return n + (std::countr_zero(x ^ y) >> 3);
      n += 8;
    }
    if (n < limit && limit >= 8) {
      // The last eight bytes (the ones before n are equal already).
      std::uint64_t x, y;
      std::memcpy(&x, a + limit - 8, 8);
      std::memcpy(&y, b + limit - 8, 8);
      return x == y ? limit : limit - 8 + (std::countr_zero(x ^ y) >> 3);
    }
  }
  while (n < limit && a[n] == b[n]) ++n;
  return n;
}

inline bool goodPage(std::uint32_t page, std::int64_t size) {
  return page >= std::uint32_t(kHeaderSize) && page % kCdxPageSize == 0 && std::int64_t(page) + kCdxPageSize <= size;
}

inline QString hexPage(std::uint32_t p) { return QStringLiteral("0x%1").arg(p, 0, 16); }

bool preadAll(int fd, std::int64_t off, void* buf, std::int64_t len);
bool pwriteAll(int fd, std::int64_t off, const void* buf, std::int64_t len);
bool pwritevAll(int fd, std::int64_t off, std::vector<iovec>& parts);


// Page numbers in order, as a sorted vector: an update touches a few pages
// (or, building a tag, takes new ones in rising order), and clearing keeps
// the memory for the next update.
class PageSet {
 public:
  bool count(std::uint32_t page) const { return std::binary_search(pages_.begin(), pages_.end(), page); }
  void insert(std::uint32_t page) {
    if (pages_.empty() || pages_.back() < page) {
      pages_.push_back(page);
      return;
    }
    auto it = std::lower_bound(pages_.begin(), pages_.end(), page);
    if (*it != page) pages_.insert(it, page);
  }
  template <typename It>
  void insert(It first, It last) {
    pages_.insert(pages_.end(), first, last);
    std::sort(pages_.begin(), pages_.end());
    pages_.erase(std::unique(pages_.begin(), pages_.end()), pages_.end());
  }
  void erase(std::uint32_t page) {
    auto it = std::lower_bound(pages_.begin(), pages_.end(), page);
    if (it != pages_.end() && *it == page) pages_.erase(it);
  }
  void clear() { pages_.clear(); }
  bool empty() const { return pages_.empty(); }
  std::size_t size() const { return pages_.size(); }
  auto begin() const { return pages_.begin(); }
  auto end() const { return pages_.end(); }

 private:
  std::vector<std::uint32_t> pages_;
};

// A set of pages as one bit per page: the pages an index holding its
// writes has accepted are asked after on every change.
class PageBits {
 public:
  bool count(std::uint32_t page) const {
    const std::uint32_t i = page / std::uint32_t(kCdxPageSize);
    return page % kCdxPageSize == 0 && i / 64 < words_.size() && (words_[i / 64] >> (i % 64) & 1u);
  }
  void insert(std::uint32_t page) {
    // (Pages are multiples of the page size: goodPage() and allocPage().)
    const std::uint32_t i = page / std::uint32_t(kCdxPageSize);
    if (i / 64 >= words_.size()) words_.resize(i / 64 + 1, 0);
    const std::uint64_t bit = std::uint64_t(1) << (i % 64);
    if (!(words_[i / 64] & bit)) {
      words_[i / 64] |= bit;
      ++size_;
    }
  }
  template <typename It>
  void insert(It first, It last) {
    for (; first != last; ++first) insert(*first);
  }
  void erase(std::uint32_t page) {
    if (!count(page)) return;
    const std::uint32_t i = page / std::uint32_t(kCdxPageSize);
    words_[i / 64] &= ~(std::uint64_t(1) << (i % 64));
    --size_;
  }
  void clear() {
    if (size_ != 0) std::fill(words_.begin(), words_.end(), 0);
    size_ = 0;
  }
  std::size_t size() const { return size_; }
  // The pages in rising order.
  std::vector<std::uint32_t> pages() const {
    std::vector<std::uint32_t> out;
    out.reserve(size_);
    for (std::size_t w = 0; w < words_.size(); ++w)
      for (std::uint64_t bits = words_[w]; bits != 0; bits &= bits - 1)
        out.push_back(std::uint32_t((w * 64 + std::size_t(std::countr_zero(bits))) * kCdxPageSize));
    return out;
  }

 private:
  std::vector<std::uint64_t> words_;
  std::size_t size_ = 0;
};

// Old images of pages, each kept once (the first one given), in the order
// they came: a bit per page says which are kept, so that a lookup costs no
// hashing (header pages off the page grid are looked up in the list).
class PageImages {
 public:
  bool count(std::uint32_t page) const {
    if (page % kCdxPageSize == 0) return kept_.count(page);
    return std::any_of(images_.begin(), images_.end(), [&](const auto& i) { return i.first == page; });
  }
  void add(std::uint32_t page, const QByteArray& image) {
    if (count(page)) return;
    if (page % kCdxPageSize == 0) kept_.insert(page);
    images_.emplace_back(page, image);
  }
  void clear() {
    kept_.clear();
    images_.clear();
  }
  auto begin() const { return images_.begin(); }
  auto end() const { return images_.end(); }

 private:
  PageBits kept_;
  std::vector<std::pair<std::uint32_t, QByteArray>> images_;
};

// A node decoded from its page: full keys side by side.
struct Node {
  std::uint16_t attr = 0;  // 1 root, 2 leaf
  std::uint32_t left = kNone;
  std::uint32_t right = kNone;
  std::uint32_t owner = 0;  // header offset of the tag the node belongs to
  int keyLen = 0;
  std::vector<std::uint8_t> keys;
  std::vector<std::uint32_t> rec;
  std::vector<std::uint32_t> child;  // interior nodes only
  QByteArray disk;                   // the page as it is in the file; empty for a new page
  // Leaves: an upper bound of the space the entries take (-1: unknown),
  // kept up to date on every insert and erase (only the changed entry and
  // its right neighbour change their compression), and an upper bound of
  // the greatest record number, which decides the width of the fields.
  int usageBound = -1;
  std::uint32_t maxRec = 0;
  std::uint8_t pad = ' ';

  bool leaf() const { return attr & 2; }
  int count() const { return int(rec.size()); }
  const std::uint8_t* key(int i) const { return keys.data() + std::size_t(i) * std::size_t(keyLen); }
  // Stored bytes of key `cur` after `prev` (nullptr: first in the node).
  int stored(const std::uint8_t* prev, const std::uint8_t* cur) const {
    const int t = trailCount(cur, keyLen, pad);
    const int d = prev ? std::min(commonPrefix(prev, cur, keyLen), keyLen - t) : 0;
    return keyLen - d - t;
  }
  void insertAt(int i, const std::uint8_t* k, std::uint32_t r, std::uint32_t c) {
    if (leaf() && usageBound >= 0) {
      const int oldBytes = entryBytes(keyLen, maxRec);
      const int newBytes = entryBytes(keyLen, std::max(maxRec, r));
      const std::uint8_t* prev = i > 0 ? key(i - 1) : nullptr;
      int delta = (newBytes - oldBytes) * count() + newBytes + stored(prev, k);
      if (i < count()) delta += stored(k, key(i)) - stored(prev, key(i));
      usageBound += delta;
    }
    maxRec = std::max(maxRec, r);
    keys.insert(keys.begin() + std::ptrdiff_t(i) * keyLen, k, k + keyLen);
    rec.insert(rec.begin() + i, r);
    if (!leaf()) child.insert(child.begin() + i, c);
  }
  void eraseAt(int i) {
    if (leaf() && usageBound >= 0) {
      const std::uint8_t* prev = i > 0 ? key(i - 1) : nullptr;
      int delta = -entryBytes(keyLen, maxRec) - stored(prev, key(i));
      if (i + 1 < count()) delta += stored(prev, key(i + 1)) - stored(key(i), key(i + 1));
      usageBound += delta;  // field width kept: still an upper bound
    }
    auto from = keys.begin() + std::ptrdiff_t(i) * keyLen;
    keys.erase(from, from + keyLen);
    rec.erase(rec.begin() + i);
    if (!leaf()) child.erase(child.begin() + i);
  }
  void setKey(int i, const std::uint8_t* k, std::uint32_t r) {
    std::memcpy(keys.data() + std::size_t(i) * std::size_t(keyLen), k, std::size_t(keyLen));
    rec[std::size_t(i)] = r;
  }
  bool sameKey(int i, const std::uint8_t* k, std::uint32_t r) const {
    return rec[std::size_t(i)] == r && std::memcmp(key(i), k, std::size_t(keyLen)) == 0;
  }
  // First index whose entry is >= (strict: >) the target; count() if none.
  int bound(const std::uint8_t* k, std::uint32_t r, bool strict) const {
    int lo = 0, hi = count();
    while (lo < hi) {
      int mid = (lo + hi) / 2;
      int c = compareEntry(key(mid), rec[std::size_t(mid)], k, r, keyLen);
      if (c < 0 || (strict && c == 0))
        lo = mid + 1;
      else
        hi = mid;
    }
    return lo;
  }
};

// The decoded nodes by page, in a table indexed by page number (in chunks
// taken as pages come): every step of a descent looks a page up, and a
// hash lookup costs it a few cache misses more. A node stays where it is
// until it leaves.
class NodeMap {
 public:
  Node* find(std::uint32_t page) const {
    const std::uint32_t i = page / std::uint32_t(kCdxPageSize);
    const std::uint32_t c = i >> kChunkBits;
    if (page % kCdxPageSize != 0 || c >= chunks_.size() || !chunks_[c]) return nullptr;
    return (*chunks_[c])[i & kChunkMask].get();
  }
  bool contains(std::uint32_t page) const { return find(page) != nullptr; }
  // The node of `page`, a new empty one if there is none.
  Node& operator[](std::uint32_t page) {
    std::unique_ptr<Node>& slot = slotOf(page);
    if (!slot) {
      slot = std::make_unique<Node>();
      ++size_;
    }
    return *slot;
  }
  void erase(std::uint32_t page) {
    if (!find(page)) return;
    slotOf(page).reset();
    --size_;
  }
  template <typename F>
  void eraseIf(F&& wanted) {
    for (std::size_t c = 0; c < chunks_.size(); ++c) {
      if (!chunks_[c]) continue;
      for (std::uint32_t j = 0; j <= kChunkMask; ++j) {
        auto& slot = (*chunks_[c])[j];
        if (slot && wanted(std::uint32_t(((c << kChunkBits) | j) * kCdxPageSize), *slot)) {
          slot.reset();
          --size_;
        }
      }
    }
  }
  void clear() {
    if (size_ == 0) return;
    for (auto& chunk : chunks_)
      if (chunk)
        for (auto& slot : *chunk) slot.reset();
    size_ = 0;
  }
  std::size_t size() const { return size_; }

 private:
  static constexpr int kChunkBits = 10;
  static constexpr std::uint32_t kChunkMask = (1u << kChunkBits) - 1;
  using Chunk = std::array<std::unique_ptr<Node>, std::size_t(1) << kChunkBits>;
  std::unique_ptr<Node>& slotOf(std::uint32_t page) {
    // (Pages are multiples of the page size: goodPage() and allocPage().)
    const std::uint32_t i = page / std::uint32_t(kCdxPageSize);
    const std::uint32_t c = i >> kChunkBits;
    if (c >= chunks_.size()) chunks_.resize(c + 1);
    if (!chunks_[c]) chunks_[c] = std::make_unique<Chunk>();
    return (*chunks_[c])[i & kChunkMask];
  }
  std::vector<std::unique_ptr<Chunk>> chunks_;
  std::size_t size_ = 0;
};

int leafUsage(const Node& n, int from, int to, std::uint8_t pad);

inline bool fits(Node& n, std::uint8_t pad) {
  if (n.leaf()) {
    if (n.usageBound >= 0 && n.usageBound <= kLeafSpace) return true;
    n.usageBound = leafUsage(n, 0, n.count(), pad);
    n.maxRec = 0;
    for (auto r : n.rec) n.maxRec = std::max(n.maxRec, r);
    return n.usageBound <= kLeafSpace;
  }
  return n.count() * (n.keyLen + 8) <= kInteriorSpace;
}

QByteArray encodeNode(const Node& n, std::uint8_t pad);
QString decodeNode(const QByteArray& page, int kl, std::uint8_t pad, std::int64_t fileSize, Node& n);

inline QByteArray nameKey(const QString& name, int kl) {
  QByteArray k = rt::toAnsi(name.trimmed().toUpper()).left(kl);
  return k.leftJustified(kl, ' ');
}

struct Pos {
  std::uint32_t page = kNone;
  int idx = 0;
  bool valid() const { return page != kNone; }
};

// ---- internal state ------------------------------------------------------

struct CdxTag::State {
  explicit State(CdxFile* file = nullptr) : object(file, this) {}
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  std::uint32_t header = 0;  // offset of the tag header (0: the tag directory)
  // The header as in the file; empty for a new tag. A tag read from the
  // file has it read when first needed (onDisk): an open reads the header
  // once and keeps only what it parsed.
  mutable QByteArray disk;
  bool onDisk = false;
  QByteArray nameKey;        // the directory key
  CdxTagDef def;
  std::uint32_t root = 0;
  std::uint64_t version = 1;
  std::int64_t count = -1;
  bool headerDirty = false;
  CdxTag object;  // the caller's handle
  std::uint8_t pad() const { return def.keyType == 'C' ? ' ' : 0; }
};

using State = CdxTag::State;

inline QByteArray normalized(const State& t, const QByteArray& key) {
  const int kl = t.def.keyLength;
  if (key.size() == kl) return key;
  if (key.size() > kl) return key.left(kl);
  return key + QByteArray(kl - key.size(), char(t.pad()));
}

// A tag as the tag directory and its header give it.
struct ListedTag {
  std::uint32_t header = 0;
  QByteArray nameKey;
  CdxTagDef def;  // keyType 'C': the file does not record it
  std::uint32_t root = 0;
};

struct CdxFile::Impl {
  CdxFile* self = nullptr;
  QString path;
  int fd = -1;
  bool readOnly = false;
  QString error;
  bool damaged = false;
  bool interrupted = false;
  std::int64_t fileSize = 0;  // committed (written)
  FileStamp readStamp;        // the file when it was last read whole
  std::uint64_t reads = 0;    // how often it was
  std::int64_t newSize = 0;   // including pages taken in the current update
  QByteArray headerDisk;      // file header as in the file
  std::uint32_t counter = 0;
  std::uint32_t freeList = kNone;
  bool headerDirty = false;
  State bag;
  std::vector<std::unique_ptr<State>> tags;  // directory order
  NodeMap nodes;
  PageSet dirty;
  std::map<std::uint32_t, QByteArray> rawWrites;  // freed pages
  // old images of the pages changed since the last write
  PageImages before;
  int depth = 0;
  bool tooBig = false;  // the file would pass the 4 GB the page pointers reach
  // A new file nobody reads yet (a rebuild's): bulk builds write their
  // pages as images (runs of pages from a start page) with the next commit.
  bool bulkImages = false;
  // The file's first bytes while an open reads its header and tags (in a
  // buffer kept for the process: opens come one after the other).
  const char* prefix = nullptr;
  std::int64_t prefixSize = 0;
  static constexpr std::int64_t kPrefixBytes = 8192;
  // While an open parses: the ranges it read from the file's beginning, for
  // keeping the parse (see KeptParse); `readPastPrefix` when a read went
  // beyond it, which makes the parse one not to keep.
  mutable std::vector<std::pair<std::int64_t, int>>* readRanges = nullptr;
  mutable bool readPastPrefix = false;
  std::vector<std::pair<std::uint32_t, QByteArray>> bulkPages;
  // writeAll's buffers, kept for the next write.
  struct Image {
    std::uint32_t page;
    QByteArray image;
    Node* node;  // the page's node when the image is its encoding
  };
  std::vector<Image> images;
  std::vector<iovec> runParts;

  // Held writes (holdWrites): updates accepted in memory, not yet written.
  bool hold = false;
  bool held = false;         // accepted changes wait for flush()
  bool markOnDisk = false;   // the file's header carries the update mark for them
  PageBits heldDirty;  // accepted pages to write
  // What an update that started with held changes needs for its rollback:
  // the accepted images of the pages it touched and the accepted values of
  // everything else it may change.
  struct HeldSnapshot {
    std::uint32_t freeList = kNone;
    std::uint32_t bagRoot = 0;
    std::int64_t newSize = 0;
    bool headerDirty = false;
    std::map<std::uint32_t, QByteArray> rawWrites;
    std::vector<std::tuple<State*, std::uint32_t, bool>> tags;  // state, root, header dirty
  };
  std::optional<HeldSnapshot> snap;
  // The kept images: the first heldUsed slots (slots are reused, so that
  // keeping an image seldom allocates).
  std::vector<std::pair<std::uint32_t, Node>> heldCopy;
  std::size_t heldUsed = 0;

  void startUpdate() {
    if (!held) return;
    HeldSnapshot sn;
    sn.freeList = freeList;
    sn.bagRoot = bag.root;
    sn.newSize = newSize;
    sn.headerDirty = headerDirty;
    sn.rawWrites = rawWrites;
    sn.tags.reserve(tags.size());
    for (auto& t : tags) sn.tags.emplace_back(t.get(), t->root, t->headerDirty);
    snap = std::move(sn);
    heldUsed = 0;
  }
  // Before an update changes or frees an accepted page: keep its image.
  void keepHeld(std::uint32_t page, const Node& n) {
    if (!snap || !heldDirty.count(page)) return;
    for (std::size_t i = 0; i < heldUsed; ++i)
      if (heldCopy[i].first == page) return;
    if (heldUsed == heldCopy.size()) heldCopy.emplace_back();
    heldCopy[heldUsed].first = page;
    heldCopy[heldUsed].second = n;
    ++heldUsed;
  }

  QString fileName() const { return QFileInfo(path).fileName(); }

  bool fail(const QString& what) {
    damaged = true;
    error = QStringLiteral("Die Indexdatei %1 ist beschädigt (%2) und muss neu aufgebaut werden.").arg(fileName(), what);
    return false;
  }
  bool ioFail(const QString& what, int err) {
    error = QStringLiteral("Die Indexdatei %1 konnte nicht %2 werden: %3")
                .arg(fileName(), what, QString::fromLocal8Bit(std::strerror(err)));
    return false;
  }

  void closeFd() {
    if (fd >= 0) ::close(fd);
    fd = -1;
    fdIdentityKnown = false;
  }
  // The open file's identity and the path's bytes, for refreshIfChanged
  // (taken once per descriptor: an open file keeps its inode).
  bool fdIdentityKnown = false;
  dev_t fdDev = 0;
  ino_t fdIno = 0;
  QByteArray encodedPath;

  Node* load(State& t, std::uint32_t page);

  void touch(State& t, std::uint32_t page, Node* n);

  void touchHeader(State& t);

  std::uint32_t allocPage();

  void freePage(std::uint32_t page);

  std::uint32_t newNode(State& t, std::uint16_t attr);

  // -- descent and steps --------------------------------------------------
  using Path = std::vector<std::pair<std::uint32_t, int>>;

  bool descend(State& t, const std::uint8_t* k, std::uint32_t r, bool strict, Path* path, Pos* out);

  bool descendEdge(State& t, bool last, Pos* out);

  bool settleForward(State& t, Pos& p);

  bool settleBackward(State& t, Pos& p);

  CdxCursor cursorAt(State& t, const Pos& p);

  bool cursorNode(State& t, const CdxCursor& c, Pos* out);

  void moveCursor(State& t, const Pos& p, CdxCursor& c);

  bool physNextPos(State& t, const CdxCursor& c, Pos* p);

  bool physPrevPos(State& t, const CdxCursor& c, Pos* p);

  CdxCursor physNext(State& t, const CdxCursor& c);

  CdxCursor physPrev(State& t, const CdxCursor& c);

  void physStep(State& t, CdxCursor& c, bool forward);

  CdxCursor physFirst(State& t);
  CdxCursor physLast(State& t);

  bool countLeft(State& t, std::uint32_t page, std::int64_t* sum);

  bool settle(State& t, Path& path, std::uint32_t page, bool removal);

  bool small(Node& n) const {
    if (n.leaf()) return n.usageBound >= 0 && n.usageBound * 2 < kLeafSpace;
    return n.count() * 2 * (n.keyLen + 8) <= kInteriorSpace;
  }

  static int pairUsage(const Node& l, const Node& r);

  bool tryMerge(State& t, std::uint32_t parentPage, int li, bool* merged);

  bool unlink(State& t, Node* n);

  bool split(State& t, std::uint32_t page, std::uint32_t* rightPage);

  // The descent path of the insert or removal under way (kept, so that its
  // memory serves the next one).
  Path scratchPath;

  bool insertEntry(State& t, const QByteArray& key, std::uint32_t recno);

  bool removeEntry(State& t, const QByteArray& key, std::uint32_t recno);

  bool collectPages(State& t, std::uint32_t page, int level, std::vector<std::uint32_t>& out);

  std::uint32_t bulkBuild(State& t, const CdxKeys& entries);

  const QByteArray& diskImage(const State& t) const;

  QByteArray buildTagHeader(const State& t) const;

  QByteArray buildFileHeader(std::uint32_t newCounter) const;

  static QByteArray freshFileHeader(std::uint32_t root);

  bool parseFileHeader(const QByteArray& h);

  bool parseTagHeader(ListedTag& t, const char* h);

  bool listTags(std::vector<ListedTag>& out);

  void takeTags(const std::vector<ListedTag>& listed);

  bool reloadTags();

  bool readFile();

  bool readBytes(std::int64_t offset, char* out, int length) const;

  void dropChanges();

  bool commitNow();

  bool flushHeld();

  bool writeAll();
  // The commit being written is covered by the table's mark (see commit()).
  bool markedByTable = false;

  void trimCache() {
    if (depth == 0 && dirty.empty() && !held && nodes.size() > kMaxCachedNodes) {
      nodes.clear();
    }
  }

  // Runs one change; outside an update it is committed (or dropped) at once.
  template <typename F>
  bool change(F&& f) {
    if (fd < 0) return false;
    if (readOnly) {
      error = QStringLiteral("Die Indexdatei %1 ist schreibgeschützt.").arg(fileName());
      return false;
    }
    if (damaged) return false;
    trimCache();
    const bool own = depth == 0;
    if (own) {
      depth = 1;
      startUpdate();
    }
    bool ok = f();
    if (tooBig) {
      error = QStringLiteral("Die Indexdatei %1 würde zu groß.").arg(fileName());
      if (!own) return false;
      ok = false;
    }
    if (!own) return ok;
    depth = 0;
    if (!ok) {
      dropChanges();
      return false;
    }
    return commitNow();
  }

  State* find(const QString& name);

  bool openPath(const QString& p, bool ro);
};

}  // namespace rt::dbf
