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

namespace {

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

std::uint16_t rd16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
std::uint32_t rd32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint32_t rd32be(const std::uint8_t* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}
void wr16(std::uint8_t* p, std::uint32_t v) {
  p[0] = std::uint8_t(v);
  p[1] = std::uint8_t(v >> 8);
}
void wr32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}
void wr32be(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (24 - 8 * i));
}
std::uint8_t* bytes(QByteArray& b) { return reinterpret_cast<std::uint8_t*>(b.data()); }
const std::uint8_t* bytes(const QByteArray& b) { return reinterpret_cast<const std::uint8_t*>(b.constData()); }

int bitsFor(std::uint64_t v) { return int(std::bit_width(v)); }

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

int compareEntry(const std::uint8_t* a, std::uint32_t ra, const std::uint8_t* b, std::uint32_t rb, int kl) {
  const int c = compareKeys(a, b, kl);
  if (c != 0) return c;
  return ra < rb ? -1 : (ra > rb ? 1 : 0);
}

// Bytes per leaf entry for the record number / duplicate / trail fields.
int entryBytes(int keyLen, std::uint32_t maxRec) {
  const int dt = bitsFor(std::uint64_t(keyLen));
  const int rb = std::max(1, bitsFor(maxRec));
  return std::max(3, (rb + 2 * dt + 7) / 8);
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

bool goodPage(std::uint32_t page, std::int64_t size) {
  return page >= std::uint32_t(kHeaderSize) && page % kCdxPageSize == 0 && std::int64_t(page) + kCdxPageSize <= size;
}

QString hexPage(std::uint32_t p) { return QStringLiteral("0x%1").arg(p, 0, 16); }

bool preadAll(int fd, std::int64_t off, void* buf, std::int64_t len) {
  auto* p = static_cast<char*>(buf);
  while (len > 0) {
    ssize_t n = ::pread(fd, p, std::size_t(len), off);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    off += n;
    len -= n;
  }
  return true;
}
bool pwriteAll(int fd, std::int64_t off, const void* buf, std::int64_t len) {
  if (faults::failWrite() || faults::noSpace(fd, off + len)) return false;
  const auto* p = static_cast<const char*>(buf);
  while (len > 0) {
    ssize_t n = ::pwrite(fd, p, std::size_t(len), off);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    p += n;
    off += n;
    len -= n;
  }
  return true;
}

// One run of images written at `off`, as one write of pwriteAll's (for
// the faults of tests), in as few calls as the system takes.
bool pwritevAll(int fd, std::int64_t off, std::vector<iovec>& parts) {
  std::int64_t len = 0;
  for (const auto& p : parts) len += std::int64_t(p.iov_len);
  if (faults::failWrite() || faults::noSpace(fd, off + len)) return false;
  std::size_t first = 0;
  while (first < parts.size()) {
    const int count = int(std::min<std::size_t>(parts.size() - first, IOV_MAX));
    ssize_t n = ::pwritev(fd, parts.data() + first, count, off);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    off += n;
    // Past the parts written whole; a part written in part goes on from there.
    while (n > 0 && first < parts.size()) {
      if (std::size_t(n) >= parts[first].iov_len) {
        n -= ssize_t(parts[first].iov_len);
        ++first;
      } else {
        parts[first].iov_base = static_cast<char*>(parts[first].iov_base) + n;
        parts[first].iov_len -= std::size_t(n);
        n = 0;
      }
    }
  }
  return true;
}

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

// Space taken by the entries [from, to) of a leaf (fields and stored bytes).
int leafUsage(const Node& n, int from, int to, std::uint8_t pad) {
  const int kl = n.keyLen;
  std::uint32_t maxRec = 0;
  int stored = 0;
  for (int i = from; i < to; ++i) {
    maxRec = std::max(maxRec, n.rec[std::size_t(i)]);
    const std::uint8_t* k = n.key(i);
    int t = trailCount(k, kl, pad);
    int d = i == from ? 0 : std::min(commonPrefix(n.key(i - 1), k, kl), kl - t);
    stored += kl - d - t;
  }
  return (to - from) * entryBytes(kl, maxRec) + stored;
}

bool fits(Node& n, std::uint8_t pad) {
  if (n.leaf()) {
    if (n.usageBound >= 0 && n.usageBound <= kLeafSpace) return true;
    n.usageBound = leafUsage(n, 0, n.count(), pad);
    n.maxRec = 0;
    for (auto r : n.rec) n.maxRec = std::max(n.maxRec, r);
    return n.usageBound <= kLeafSpace;
  }
  return n.count() * (n.keyLen + 8) <= kInteriorSpace;
}

QByteArray encodeNode(const Node& n, std::uint8_t pad) {
  QByteArray page(kCdxPageSize, '\0');
  std::uint8_t* p = bytes(page);
  const int kl = n.keyLen;
  wr16(p, n.attr);
  wr16(p + 2, std::uint32_t(n.count()));
  wr32(p + 4, n.left);
  wr32(p + 8, n.right);
  if (!n.leaf()) {
    for (int i = 0; i < n.count(); ++i) {
      std::uint8_t* e = p + kInteriorHead + i * (kl + 8);
      std::memcpy(e, n.key(i), std::size_t(kl));
      wr32be(e + kl, n.rec[std::size_t(i)]);
      wr32be(e + kl + 4, n.child[std::size_t(i)]);
    }
    return page;
  }
  std::uint32_t maxRec = 0;
  for (auto r : n.rec) maxRec = std::max(maxRec, r);
  const int eb = entryBytes(kl, maxRec);
  const int dt = bitsFor(std::uint64_t(kl));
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
  int pos = kCdxPageSize;
  // The entries little-endian, eight bytes written per entry (the bytes
  // past eb are zero) into a buffer of their own, so no write reaches the
  // keys stored from the page's end.
  std::uint8_t entries[kCdxPageSize + 8];
  for (int i = 0; i < n.count(); ++i) {
    const std::uint8_t* k = n.key(i);
    const int t = trailCount(k, kl, pad);
    const int d = i == 0 ? 0 : commonPrefix(k - kl, k, kl - t);
    const int s = kl - d - t;
    pos -= s;
    std::memcpy(p + pos, k + d, std::size_t(s));
    const std::uint64_t v = std::uint64_t(n.rec[std::size_t(i)]) | (std::uint64_t(d) << rb) | (std::uint64_t(t) << (rb + dt));
    std::uint8_t* e = entries + i * eb;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(e, &v, 8);
    } else {
      for (int b = 0; b < 8; ++b) e[b] = std::uint8_t(v >> (8 * b));
    }
  }
  std::memcpy(p + kLeafHead, entries, std::size_t(n.count() * eb));
  wr16(p + 12, std::uint32_t(kLeafSpace - n.count() * eb - (kCdxPageSize - pos)));
  return page;
}

// Decodes and checks one page. Returns an empty string or what is wrong.
QString decodeNode(const QByteArray& page, int kl, std::uint8_t pad, std::int64_t fileSize, Node& n) {
  const std::uint8_t* p = bytes(page);
  n.attr = rd16(p);
  const int count = rd16(p + 2);
  n.left = rd32(p + 4);
  n.right = rd32(p + 8);
  n.keyLen = kl;
  if (n.attr > 3) return QStringLiteral("ungültige Knotenart %1").arg(n.attr);
  for (std::uint32_t* s : {&n.left, &n.right}) {
    if (*s == 0) *s = kNone;
    if (*s != kNone && !goodPage(*s, fileSize)) return QStringLiteral("Nachbarverweis %1 außerhalb der Datei").arg(hexPage(*s));
  }
  n.keys.assign(std::size_t(count) * std::size_t(kl), 0);
  n.rec.assign(std::size_t(count), 0);
  n.child.clear();
  if (!n.leaf()) {
    if (count == 0 || count * (kl + 8) > kInteriorSpace) return QStringLiteral("ungültige Schlüsselanzahl %1").arg(count);
    n.child.assign(std::size_t(count), 0);
    for (int i = 0; i < count; ++i) {
      const std::uint8_t* e = p + kInteriorHead + i * (kl + 8);
      std::memcpy(n.keys.data() + std::size_t(i) * std::size_t(kl), e, std::size_t(kl));
      n.rec[std::size_t(i)] = rd32be(e + kl);
      n.child[std::size_t(i)] = rd32be(e + kl + 4);
      if (!goodPage(n.child[std::size_t(i)], fileSize))
        return QStringLiteral("Verweis %1 außerhalb der Datei").arg(hexPage(n.child[std::size_t(i)]));
    }
  } else {
    const int eb = p[23], rb = p[20], db = p[21], tb = p[22];
    // An empty page may leave its widths zero, but never out of range:
    // the masks below shift by them.
    const bool allZero = eb == 0 && rb == 0 && db == 0 && tb == 0;
    if ((count > 0 || !allZero) && (eb < 1 || eb > 8 || rb < 1 || rb > 32 || db > 16 || tb > 16 || rb + db + tb > eb * 8))
      return QStringLiteral("ungültige Bitbreiten");
    if (count * eb > kLeafSpace) return QStringLiteral("ungültige Schlüsselanzahl %1").arg(count);
    const std::uint64_t recMask = (std::uint64_t(1) << rb) - 1;
    const std::uint64_t dMask = (std::uint64_t(1) << db) - 1;
    const std::uint64_t tMask = (std::uint64_t(1) << tb) - 1;
    int pos = kCdxPageSize;
    const int floor = kLeafHead + count * eb;
    std::uint32_t maxRec = 0;
    for (int i = 0; i < count; ++i) {
      const std::uint8_t* e = p + kLeafHead + i * eb;
      std::uint64_t v = 0;
      for (int b = 0; b < eb; ++b) v |= std::uint64_t(e[b]) << (8 * b);
      const int d = int((v >> rb) & dMask);
      const int t = int((v >> (rb + db)) & tMask);
      if (d + t > kl || (i == 0 && d > 0)) return QStringLiteral("ungültige Kompression");
      const int s = kl - d - t;
      pos -= s;
      if (pos < floor) return QStringLiteral("Schlüssel überlappen die Einträge");
      std::uint8_t* k = n.keys.data() + std::size_t(i) * std::size_t(kl);
      if (d > 0) std::memcpy(k, k - kl, std::size_t(d));
      std::memcpy(k + d, p + pos, std::size_t(s));
      std::memset(k + d + s, pad, std::size_t(t));
      n.rec[std::size_t(i)] = std::uint32_t(v & recMask);
      maxRec = std::max(maxRec, n.rec[std::size_t(i)]);
    }
    // The space as stored bounds the space as we would store it (our
    // fields are no wider, our compression no weaker), so changes can keep
    // the bound up to date without measuring the page again.
    n.usageBound = count * eb + (kCdxPageSize - pos);
    n.maxRec = maxRec;
  }
  for (int i = 1; i < count; ++i) {
    const std::uint8_t* a = n.key(i - 1);
    const std::uint8_t* b = n.key(i);
    const int same = commonPrefix(a, b, kl);
    const bool rising = same < kl ? a[same] < b[same] : n.rec[std::size_t(i - 1)] < n.rec[std::size_t(i)];
    if (!rising) return QStringLiteral("Schlüssel nicht sortiert");
  }
  return {};
}

QByteArray nameKey(const QString& name, int kl) {
  QByteArray k = rt::toAnsi(name.trimmed().toUpper()).left(kl);
  return k.leftJustified(kl, ' ');
}

struct Pos {
  std::uint32_t page = kNone;
  int idx = 0;
  bool valid() const { return page != kNone; }
};

}  // namespace

// ---- key encodings -------------------------------------------------------

void encodeNumericKeyTo(double value, char out[8]) {
  if (value == 0) value = 0;  // -0 -> +0
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  if (bits & (std::uint64_t(1) << 63))
    bits = ~bits;
  else
    bits |= std::uint64_t(1) << 63;
  for (int i = 0; i < 8; ++i) out[i] = char(bits >> (56 - 8 * i));
}

QByteArray encodeNumericKey(double value) {
  QByteArray out(8, '\0');
  encodeNumericKeyTo(value, out.data());
  return out;
}

// ---- build keys ------------------------------------------------------------

void CdxKeys::add(const char* key, int length, std::uint32_t recno) {
  const std::size_t at = used_;
  used_ += std::size_t(width());
  if (used_ > data_.size()) data_.resize(std::max(used_, data_.size() * 2));
  std::uint8_t* p = data_.data() + at;
  const int n = std::min(length, keyLength_);
  std::memcpy(p, key, std::size_t(std::max(0, n)));
  if (n < keyLength_) std::memset(p + std::max(0, n), std::uint8_t(pad_), std::size_t(keyLength_ - std::max(0, n)));
  p += keyLength_;
  p[0] = std::uint8_t(recno >> 24);
  p[1] = std::uint8_t(recno >> 16);
  p[2] = std::uint8_t(recno >> 8);
  p[3] = std::uint8_t(recno);
}

namespace {

// Sorts `count` entries of w bytes: a most-significant-byte radix sort
// (buckets by the byte at each depth, bytes all entries of a bucket share
// stepped over, small buckets by insertion), with its own work list instead
// of recursion. Each distribution moves a bucket between the two buffers;
// the entries end up in `data`.
// An entry copied eight bytes at a time (entries are a few dozen bytes: a
// call to memcpy would cost more than the copy).
inline void copyEntry(std::uint8_t* dst, const std::uint8_t* src, std::size_t w) {
  std::size_t i = 0;
  for (; i + 8 <= w; i += 8) std::memcpy(dst + i, src + i, 8);
  for (; i < w; ++i) dst[i] = src[i];
}

void radixSort(std::uint8_t* data, std::size_t count, int w) {
  if (count < 2) return;
  std::vector<std::uint8_t> spare(count * std::size_t(w));
  struct Range {
    std::size_t first, n;
    int depth;
    bool inSpare;  // the bucket's entries are in the spare buffer
  };
  const std::size_t W = std::size_t(w);
  std::vector<Range> work{{0, count, 0, false}};
  std::array<std::uint8_t, 256> hold{};
  std::array<std::size_t, 256> counts{}, next{};
  while (!work.empty()) {
    const Range r = work.back();
    work.pop_back();
    std::uint8_t* src = (r.inSpare ? spare.data() : data) + r.first * W;
    std::uint8_t* home = data + r.first * W;
    if (r.n <= 16) {
      if (r.inSpare) std::memcpy(home, src, r.n * W);
      const std::size_t tail = W - std::size_t(r.depth);
      for (std::size_t i = 1; i < r.n; ++i) {
        std::uint8_t* x = home + i * W;
        if (compareKeys(x - W + r.depth, x + r.depth, int(tail)) <= 0) continue;
        std::memcpy(hold.data(), x, W);
        std::size_t j = i;
        while (j > 0 && compareKeys(home + (j - 1) * W + r.depth, hold.data() + r.depth, int(tail)) > 0) {
          std::memcpy(home + j * W, home + (j - 1) * W, W);
          --j;
        }
        std::memcpy(home + j * W, hold.data(), W);
      }
      continue;
    }
    // The bytes every entry of the bucket shares are stepped over.
    int depth = r.depth;
    {
      int common = w - depth;
      for (std::size_t i = 1; i < r.n && common > 0; ++i)
        common = std::min(common, commonPrefix(src + depth, src + i * W + std::size_t(depth), common));
      depth += common;
    }
    if (depth >= w) {  // all equal
      if (r.inSpare) std::memcpy(home, src, r.n * W);
      continue;
    }
    std::uint8_t* dst = (r.inSpare ? data : spare.data()) + r.first * W;
    counts.fill(0);
    for (std::size_t i = 0; i < r.n; ++i) ++counts[src[i * W + std::size_t(depth)]];
    std::size_t sum = 0;
    for (int b = 0; b < 256; ++b) {
      next[std::size_t(b)] = sum;
      sum += counts[std::size_t(b)];
    }
    for (std::size_t i = 0; i < r.n; ++i) {
      const std::uint8_t* e = src + i * W;
      copyEntry(dst + next[e[depth]]++ * W, e, W);
    }
    std::size_t start = 0;
    for (int b = 0; b < 256; ++b) {
      const std::size_t n = counts[std::size_t(b)];
      if (n == 1 && !r.inSpare) copyEntry(data + (r.first + start) * W, dst + start * W, W);
      if (n > 1) work.push_back({r.first + start, n, depth + 1, !r.inSpare});
      start += n;
    }
  }
}

}  // namespace

void CdxKeys::sort(bool unique) {
  const std::size_t n = size();
  const std::size_t w = std::size_t(width());
  bool sorted = true;
  for (std::size_t i = 1; i < n && sorted; ++i) sorted = std::memcmp(entry(i - 1), entry(i), w) < 0;
  if (!sorted) radixSort(data_.data(), n, width());
  // (Sorted in place; dropped entries are cut off below.)
  // Equal keys (unique tags) or equal entries: the first stays.
  std::size_t kept = 0;
  const std::size_t cmp = unique ? std::size_t(keyLength_) : w;
  for (std::size_t i = 0; i < n; ++i) {
    if (kept > 0 && std::memcmp(data_.data() + (kept - 1) * w, entry(i), cmp) == 0) continue;
    if (kept != i) std::memcpy(data_.data() + kept * w, entry(i), w);
    ++kept;
  }
  used_ = kept * w;
  data_.resize(used_);
}

double decodeNumericKey(const QByteArray& key) {
  if (key.size() != 8) return 0;
  std::uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits = (bits << 8) | std::uint8_t(key[i]);
  if (bits & (std::uint64_t(1) << 63))
    bits &= ~(std::uint64_t(1) << 63);
  else
    bits = ~bits;
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

QByteArray encodeDateKey(std::int64_t julianDay) { return encodeNumericKey(double(julianDay)); }
std::int64_t decodeDateKey(const QByteArray& key) { return std::int64_t(decodeNumericKey(key)); }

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

QByteArray normalized(const State& t, const QByteArray& key) {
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

// The parse of an index file's header, tag directory and tag headers, kept
// for the process by the file's identity. It is a function of the bytes it
// read and of the file's size alone, so an open finding those bytes and
// that size again takes it instead of walking the directory and parsing
// the headers anew. (Change times would not do: they move in clock ticks,
// and a commit within the same tick that reuses a free page keeps the
// size.)
struct KeptParse {
  std::int64_t size = 0;
  std::vector<std::pair<std::int64_t, int>> ranges;  // (offset, length) the parse read
  QByteArray bytes;   // their contents, one after the other
  QByteArray header;  // the file header (shared by the opens that take it)
  std::vector<ListedTag> tags;
};

std::map<std::pair<dev_t, ino_t>, KeptParse>& keptParses() {
  static std::map<std::pair<dev_t, ino_t>, KeptParse> kept;
  return kept;
}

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
  std::unordered_map<std::uint32_t, QByteArray> before;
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

  // -- pages --------------------------------------------------------------
  Node* load(State& t, std::uint32_t page) {
    if (Node* hit = nodes.find(page)) {
      if (hit->owner != t.header) {
        fail(QStringLiteral("Seite %1 gehört zu zwei Tags").arg(hexPage(page)));
        return nullptr;
      }
      return hit;
    }
    if (!goodPage(page, fileSize)) {
      fail(QStringLiteral("Seite %1 liegt außerhalb der Datei").arg(hexPage(page)));
      return nullptr;
    }
    if (rawWrites.count(page)) {
      fail(QStringLiteral("Verweis auf die freie Seite %1").arg(hexPage(page)));
      return nullptr;
    }
    QByteArray raw(kCdxPageSize, Qt::Uninitialized);
    if (!readBytes(page, raw.data(), kCdxPageSize)) {
      fail(QStringLiteral("Seite %1 nicht lesbar").arg(hexPage(page)));
      return nullptr;
    }
    Node n;
    QString why = decodeNode(raw, t.def.keyLength, t.pad(), fileSize, n);
    if (!why.isEmpty()) {
      fail(QStringLiteral("Seite %1: %2").arg(hexPage(page), why));
      return nullptr;
    }
    n.owner = t.header;
    n.pad = t.pad();
    n.disk = raw;
    Node& slot = nodes[page];
    slot = std::move(n);
    return &slot;
  }

  void touch(State& t, std::uint32_t page, Node* n) {
    keepHeld(page, *n);
    if (!dirty.count(page)) {
      dirty.insert(page);
      if (!n->disk.isEmpty() && !before.count(page)) before[page] = n->disk;
    }
    t.version++;
    t.count = -1;
  }

  void touchHeader(State& t) {
    if (&t == &bag) {
      headerDirty = true;
      return;
    }
    if (!t.headerDirty && !before.count(t.header) && !diskImage(t).isEmpty()) before[t.header] = t.disk;
    t.headerDirty = true;
  }

  std::uint32_t allocPage() {
    while (freeList != kNone) {
      const std::uint32_t page = freeList;
      QByteArray raw;
      auto it = rawWrites.find(page);
      if (it != rawWrites.end()) {
        raw = it->second;
      } else if (goodPage(page, fileSize)) {
        raw = QByteArray(kCdxPageSize, '\0');
        if (!preadAll(fd, page, raw.data(), kCdxPageSize)) raw.clear();
      }
      // A free page is all zero after its link; anything else means the
      // list is not ours to trust.
      bool ok = raw.size() == kCdxPageSize && !nodes.contains(page) && !dirty.count(page);
      for (int i = 4; ok && i < kCdxPageSize; ++i) ok = raw[i] == 0;
      std::uint32_t next = ok ? rd32(bytes(raw)) : kNone;
      // (newSize: a page freed while writes are held may lie past the end)
      if (next == 0 || (next != kNone && !goodPage(next, newSize))) next = kNone;
      headerDirty = true;
      freeList = next;
      if (!ok) break;
      rawWrites.erase(page);
      if (!before.count(page) && it == rawWrites.end()) before[page] = raw;
      return page;
    }
    if (newSize + kCdxPageSize > kMaxFileSize) {
      tooBig = true;
      return kNone - (kCdxPageSize - 1);  // never written: the change fails
    }
    const auto page = std::uint32_t(newSize);
    newSize += kCdxPageSize;
    return page;
  }

  void freePage(std::uint32_t page) {
    if (Node* n = nodes.find(page)) {
      keepHeld(page, *n);
      if (!n->disk.isEmpty() && !before.count(page)) before[page] = n->disk;
      nodes.erase(page);
    }
    dirty.erase(page);
    heldDirty.erase(page);
    QByteArray raw(kCdxPageSize, '\0');
    wr32(bytes(raw), freeList == kNone ? 0 : freeList);
    rawWrites[page] = raw;
    freeList = page;
    headerDirty = true;
  }

  std::uint32_t newNode(State& t, std::uint16_t attr) {
    const std::uint32_t page = allocPage();
    Node n;
    n.attr = attr;
    n.owner = t.header;
    n.pad = t.pad();
    n.keyLen = t.def.keyLength;
    nodes[page] = std::move(n);
    dirty.insert(page);
    return page;
  }

  // -- descent and steps --------------------------------------------------
  using Path = std::vector<std::pair<std::uint32_t, int>>;

  bool descend(State& t, const std::uint8_t* k, std::uint32_t r, bool strict, Path* path, Pos* out) {
    std::uint32_t page = t.root;
    for (int level = 0; level < kMaxDepth; ++level) {
      Node* n = load(t, page);
      if (!n) return false;
      int idx = n->bound(k, r, strict);
      if (n->leaf()) {
        *out = {page, idx};
        return true;
      }
      if (idx == n->count()) idx = n->count() - 1;
      if (path) path->push_back({page, idx});
      page = n->child[std::size_t(idx)];
    }
    return fail(QStringLiteral("Zyklus in den Knotenverweisen"));
  }

  bool descendEdge(State& t, bool last, Pos* out) {
    std::uint32_t page = t.root;
    for (int level = 0; level < kMaxDepth; ++level) {
      Node* n = load(t, page);
      if (!n) return false;
      if (n->leaf()) {
        *out = {page, last ? n->count() - 1 : 0};
        return true;
      }
      page = n->child[std::size_t(last ? n->count() - 1 : 0)];
    }
    return fail(QStringLiteral("Zyklus in den Knotenverweisen"));
  }

  // Moves a position past the end of its leaf on to the next leaves.
  bool settleForward(State& t, Pos& p) {
    int empties = 0;
    while (p.valid()) {
      Node* n = load(t, p.page);
      if (!n) return false;
      if (p.idx < n->count()) return true;
      const std::uint32_t right = n->right;
      if (right == kNone) {
        p = {};
        return true;
      }
      Node* r = load(t, right);
      if (!r) return false;
      n = load(t, p.page);
      if (!r->leaf() || r->left != p.page) return fail(QStringLiteral("Nachbarverweise von %1 passen nicht").arg(hexPage(right)));
      if (n->count() > 0 && r->count() > 0 &&
          compareEntry(n->key(n->count() - 1), n->rec.back(), r->key(0), r->rec[0], n->keyLen) >= 0)
        return fail(QStringLiteral("Zyklus oder Unordnung bei Seite %1").arg(hexPage(right)));
      if (r->count() == 0 && ++empties > kMaxEmptyRun) return fail(QStringLiteral("Zyklus in den Nachbarverweisen"));
      p = {right, 0};
    }
    return true;
  }

  bool settleBackward(State& t, Pos& p) {
    int empties = 0;
    while (p.valid()) {
      Node* n = load(t, p.page);
      if (!n) return false;
      if (p.idx >= n->count()) p.idx = n->count() - 1;
      if (p.idx >= 0) return true;
      const std::uint32_t left = n->left;
      if (left == kNone) {
        p = {};
        return true;
      }
      Node* l = load(t, left);
      if (!l) return false;
      n = load(t, p.page);
      if (!l->leaf() || l->right != p.page) return fail(QStringLiteral("Nachbarverweise von %1 passen nicht").arg(hexPage(left)));
      if (n->count() > 0 && l->count() > 0 &&
          compareEntry(l->key(l->count() - 1), l->rec.back(), n->key(0), n->rec[0], n->keyLen) >= 0)
        return fail(QStringLiteral("Zyklus oder Unordnung bei Seite %1").arg(hexPage(left)));
      if (l->count() == 0 && ++empties > kMaxEmptyRun) return fail(QStringLiteral("Zyklus in den Nachbarverweisen"));
      p = {left, l->count() - 1};
    }
    return true;
  }

  CdxCursor cursorAt(State& t, const Pos& p) {
    CdxCursor c;
    if (!p.valid()) return c;
    Node* n = load(t, p.page);
    if (!n || p.idx < 0 || p.idx >= n->count()) return c;
    c.valid = true;
    c.key = QByteArray(reinterpret_cast<const char*>(n->key(p.idx)), n->keyLen);
    c.recno = n->rec[std::size_t(p.idx)];
    c.page = p.page;
    c.index = p.idx;
    c.version = t.version;
    return c;
  }

  bool cursorNode(State& t, const CdxCursor& c, Pos* out) {
    if (c.version != t.version || c.key.size() != t.def.keyLength) return false;
    const Node* n = nodes.find(c.page);
    if (!n || n->owner != t.header || c.index < 0 || c.index >= n->count()) return false;
    if (!n->sameKey(c.index, bytes(c.key), c.recno)) return false;
    *out = {c.page, c.index};
    return true;
  }

  // The cursor moved to `p`, reusing its key's storage (walks step
  // without an allocation per entry).
  void moveCursor(State& t, const Pos& p, CdxCursor& c) {
    Node* n = p.valid() ? load(t, p.page) : nullptr;
    if (!n || p.idx < 0 || p.idx >= n->count()) {
      c = CdxCursor{};
      return;
    }
    c.valid = true;
    if (c.key.size() != n->keyLen) c.key.resize(n->keyLen);
    std::memcpy(c.key.data(), n->key(p.idx), std::size_t(n->keyLen));
    c.recno = n->rec[std::size_t(p.idx)];
    c.page = p.page;
    c.index = p.idx;
    c.version = t.version;
  }

  bool physNextPos(State& t, const CdxCursor& c, Pos* p) {
    if (!c.valid) return false;
    if (cursorNode(t, c, p)) {
      p->idx++;
    } else {
      QByteArray k = normalized(t, c.key);
      if (!descend(t, bytes(k), c.recno, true, nullptr, p)) return false;
    }
    return settleForward(t, *p) && p->valid();
  }

  bool physPrevPos(State& t, const CdxCursor& c, Pos* p) {
    if (!c.valid) return false;
    if (!cursorNode(t, c, p)) {
      QByteArray k = normalized(t, c.key);
      if (!descend(t, bytes(k), c.recno, false, nullptr, p)) return false;
    }
    p->idx--;
    return settleBackward(t, *p) && p->valid();
  }

  CdxCursor physNext(State& t, const CdxCursor& c) {
    Pos p;
    if (!physNextPos(t, c, &p)) return {};
    return cursorAt(t, p);
  }

  CdxCursor physPrev(State& t, const CdxCursor& c) {
    Pos p;
    if (!physPrevPos(t, c, &p)) return {};
    return cursorAt(t, p);
  }

  void physStep(State& t, CdxCursor& c, bool forward) {
    Pos p;
    if (!(forward ? physNextPos(t, c, &p) : physPrevPos(t, c, &p))) {
      c = CdxCursor{};
      return;
    }
    moveCursor(t, p, c);
  }

  CdxCursor physFirst(State& t) {
    Pos p;
    if (!descendEdge(t, false, &p) || !settleForward(t, p)) return {};
    return cursorAt(t, p);
  }
  CdxCursor physLast(State& t) {
    Pos p;
    if (!descendEdge(t, true, &p) || !settleBackward(t, p)) return {};
    return cursorAt(t, p);
  }

  // Sum of the key counts of the leaves left of `page`.
  bool countLeft(State& t, std::uint32_t page, std::int64_t* sum) {
    *sum = 0;
    std::int64_t steps = 0;
    for (std::uint32_t cur = page;;) {
      Node* n = load(t, cur);
      if (!n) return false;
      const std::uint32_t left = n->left;
      if (left == kNone) return true;
      Node* l = load(t, left);
      if (!l) return false;
      if (!l->leaf() || l->right != cur) return fail(QStringLiteral("Nachbarverweise von %1 passen nicht").arg(hexPage(left)));
      *sum += l->count();
      cur = left;
      if (++steps > newSize / kCdxPageSize) return fail(QStringLiteral("Zyklus in den Nachbarverweisen"));
    }
  }

  // -- changes ------------------------------------------------------------
  // Brings the nodes on `path` back into shape after `page` changed: empty
  // nodes go, full ones split, thin ones (after a removal) join a neighbour,
  // parents get their greatest keys.
  bool settle(State& t, Path& path, std::uint32_t page, bool removal) {
    const std::uint8_t pad = t.pad();
    std::size_t level = path.size();
    while (true) {
      Node* n = load(t, page);
      if (!n) return false;
      const bool isRoot = level == 0;
      if (!isRoot && n->count() == 0) {
        if (!unlink(t, n)) return false;
        auto [pp, pi] = path[level - 1];
        Node* parent = load(t, pp);
        if (!parent) return false;
        touch(t, pp, parent);
        parent->eraseAt(pi);
        freePage(page);
        page = pp;
        --level;
        continue;
      }
      if (!fits(*n, pad)) {
        std::uint32_t rightPage = 0;
        if (!split(t, page, &rightPage)) return false;
        n = load(t, page);
        Node* r = load(t, rightPage);
        if (!n || !r) return false;
        if (isRoot) {
          const std::uint32_t rootPage = newNode(t, 1);
          Node& root = nodes[rootPage];
          n = load(t, page);
          r = load(t, rightPage);
          root.insertAt(0, n->key(n->count() - 1), n->rec.back(), page);
          root.insertAt(1, r->key(r->count() - 1), r->rec.back(), rightPage);
          t.root = rootPage;
          touchHeader(t);
          t.version++;
          return true;
        }
        auto [pp, pi] = path[level - 1];
        Node* parent = load(t, pp);
        if (!parent) return false;
        touch(t, pp, parent);
        n = load(t, page);
        r = load(t, rightPage);
        parent->setKey(pi, n->key(n->count() - 1), n->rec.back());
        parent->insertAt(pi + 1, r->key(r->count() - 1), r->rec.back(), rightPage);
        page = pp;
        --level;
        continue;
      }
      if (isRoot) {
        if (!n->leaf() && n->count() == 1) {
          // the root keeps one child: that child becomes the root
          const std::uint32_t childPage = n->child[0];
          freePage(page);
          Node* c = load(t, childPage);
          if (!c) return false;
          touch(t, childPage, c);
          c->attr |= 1;
          t.root = childPage;
          touchHeader(t);
          page = childPage;
          continue;
        }
        if (!n->leaf() && n->count() == 0) {
          touch(t, page, n);
          n->attr = 3;
          n->child.clear();
          n->left = n->right = kNone;
        }
        return true;
      }
      auto [pp, pi] = path[level - 1];
      Node* parent = load(t, pp);
      if (!parent) return false;
      if (removal && small(*n)) {
        // a thin node joins a neighbour under the same parent when the two
        // fit in one page, so that removals keep the tree shallow
        bool merged = false;
        if (pi + 1 < parent->count()) {
          if (!tryMerge(t, pp, pi, &merged)) return false;
        } else if (pi > 0) {
          if (!tryMerge(t, pp, pi - 1, &merged)) return false;
        }
        if (merged) {
          page = pp;
          --level;
          continue;
        }
        parent = load(t, pp);
        n = load(t, page);
        if (!parent || !n) return false;
      }
      if (parent->sameKey(pi, n->key(n->count() - 1), n->rec.back())) return true;
      touch(t, pp, parent);
      n = load(t, page);
      parent->setKey(pi, n->key(n->count() - 1), n->rec.back());
      page = pp;
      --level;
    }
  }

  bool small(Node& n) const {
    if (n.leaf()) return n.usageBound >= 0 && n.usageBound * 2 < kLeafSpace;
    return n.count() * 2 * (n.keyLen + 8) <= kInteriorSpace;
  }

  // Space of two neighbouring leaves as one.
  static int pairUsage(const Node& l, const Node& r) {
    const int kl = l.keyLen;
    std::uint32_t maxRec = 0;
    for (auto x : l.rec) maxRec = std::max(maxRec, x);
    for (auto x : r.rec) maxRec = std::max(maxRec, x);
    int stored = 0;
    const int total = l.count() + r.count();
    const std::uint8_t* prev = nullptr;
    for (int i = 0; i < total; ++i) {
      const std::uint8_t* k = i < l.count() ? l.key(i) : r.key(i - l.count());
      stored += l.stored(prev, k);
      prev = k;
    }
    return total * entryBytes(kl, maxRec) + stored;
  }

  // Moves the entries of child li+1 of `parentPage` into child li when they
  // fit in one page.
  bool tryMerge(State& t, std::uint32_t parentPage, int li, bool* merged) {
    *merged = false;
    Node* parent = load(t, parentPage);
    if (!parent) return false;
    const std::uint32_t lp = parent->child[std::size_t(li)], rp = parent->child[std::size_t(li + 1)];
    Node* l = load(t, lp);
    Node* r = load(t, rp);
    if (!l || !r) return false;
    if (l->leaf() != r->leaf() || l->right != rp || r->left != lp || r->count() == 0) return true;
    const bool fitsTogether = l->leaf() ? pairUsage(*l, *r) <= kLeafSpace
                                        : (l->count() + r->count()) * (l->keyLen + 8) <= kInteriorSpace;
    if (!fitsTogether) return true;
    touch(t, lp, l);
    l->keys.insert(l->keys.end(), r->keys.begin(), r->keys.end());
    l->rec.insert(l->rec.end(), r->rec.begin(), r->rec.end());
    if (!l->leaf()) l->child.insert(l->child.end(), r->child.begin(), r->child.end());
    l->maxRec = std::max(l->maxRec, r->maxRec);
    for (auto x : r->rec) l->maxRec = std::max(l->maxRec, x);
    l->usageBound = -1;
    l->right = r->right;
    if (r->right != kNone) {
      Node* rr = load(t, r->right);
      if (!rr) return false;
      touch(t, l->right, rr);
      rr->left = lp;
    }
    parent = load(t, parentPage);
    touch(t, parentPage, parent);
    parent->setKey(li, l->key(l->count() - 1), l->rec.back());
    parent->eraseAt(li + 1);
    freePage(rp);
    *merged = true;
    return true;
  }

  bool unlink(State& t, Node* n) {
    const std::uint32_t left = n->left, right = n->right;
    if (left != kNone) {
      Node* l = load(t, left);
      if (!l) return false;
      touch(t, left, l);
      l->right = right;
    }
    if (right != kNone) {
      Node* r = load(t, right);
      if (!r) return false;
      touch(t, right, r);
      r->left = left;
    }
    return true;
  }

  bool split(State& t, std::uint32_t page, std::uint32_t* rightPage) {
    Node* n = load(t, page);
    if (!n) return false;
    const std::uint8_t pad = t.pad();
    const int count = n->count();
    int k = count / 2;
    if (n->leaf()) {
      // the split point nearest the middle where both halves fit
      int best = -1;
      for (int off = 0; off < count && best < 0; ++off) {
        for (int cand : {count / 2 - off, count / 2 + off}) {
          if (cand < 1 || cand >= count) continue;
          if (leafUsage(*n, 0, cand, pad) <= kLeafSpace && leafUsage(*n, cand, count, pad) <= kLeafSpace) {
            best = cand;
            break;
          }
        }
      }
      if (best < 0) return fail(QStringLiteral("Knoten lässt sich nicht teilen"));
      k = best;
    }
    const std::uint32_t rp = newNode(t, std::uint16_t(n->attr & ~1u));
    n = load(t, page);
    Node& r = nodes[rp];
    touch(t, page, n);
    const auto kl = std::size_t(n->keyLen);
    r.keys.assign(n->keys.begin() + std::ptrdiff_t(std::size_t(k) * kl), n->keys.end());
    r.rec.assign(n->rec.begin() + k, n->rec.end());
    if (!n->leaf()) r.child.assign(n->child.begin() + k, n->child.end());
    n->keys.resize(std::size_t(k) * kl);
    n->rec.resize(std::size_t(k));
    if (!n->leaf()) n->child.resize(std::size_t(k));
    n->attr &= std::uint16_t(~1u);
    n->usageBound = -1;
    r.left = page;
    r.right = n->right;
    n->right = rp;
    if (r.right != kNone) {
      Node* rr = load(t, r.right);
      if (!rr) return false;
      touch(t, r.right, rr);
      rr->left = rp;
    }
    *rightPage = rp;
    return true;
  }

  // The descent path of the insert or removal under way (kept, so that its
  // memory serves the next one).
  Path scratchPath;

  bool insertEntry(State& t, const QByteArray& key, std::uint32_t recno) {
    const std::uint8_t* k = bytes(key);
    Pos p;
    if (t.def.unique) {
      if (!descend(t, k, 0, false, nullptr, &p) || !settleForward(t, p)) return false;
      if (p.valid()) {
        Node* n = load(t, p.page);
        if (!n) return false;
        if (std::memcmp(n->key(p.idx), k, std::size_t(t.def.keyLength)) == 0) return true;
      }
    }
    Path& path = scratchPath;
    path.clear();
    if (!descend(t, k, recno, false, &path, &p)) return false;
    Node* leaf = load(t, p.page);
    if (!leaf) return false;
    if (p.idx < leaf->count() && leaf->sameKey(p.idx, k, recno)) return true;
    touch(t, p.page, leaf);
    leaf->insertAt(p.idx, k, recno, 0);
    return settle(t, path, p.page, false);
  }

  bool removeEntry(State& t, const QByteArray& key, std::uint32_t recno) {
    const std::uint8_t* k = bytes(key);
    Path& path = scratchPath;
    path.clear();
    Pos p;
    if (!descend(t, k, recno, false, &path, &p)) return false;
    Node* leaf = load(t, p.page);
    if (!leaf) return false;
    if (p.idx >= leaf->count() || !leaf->sameKey(p.idx, k, recno)) return true;
    touch(t, p.page, leaf);
    leaf->eraseAt(p.idx);
    return settle(t, path, p.page, true);
  }

  // Pages of a tag's tree (for freeing); false on any fault (nothing freed then).
  bool collectPages(State& t, std::uint32_t page, int level, std::vector<std::uint32_t>& out) {
    if (level > kMaxDepth || out.size() > std::size_t(newSize / kCdxPageSize + 1)) return false;
    Node* n = load(t, page);
    if (!n) return false;
    out.push_back(page);
    if (n->leaf()) return true;
    std::vector<std::uint32_t> kids = n->child;
    for (auto c : kids)
      if (!collectPages(t, c, level + 1, out)) return false;
    return true;
  }

  // Builds a packed tree from sorted, unique entries and returns its root.
  // Pages are encoded as they fill, leaves first in key order and then each
  // level above, on pages taken one after the other. In a file nobody reads
  // yet (bulkImages, the rebuild's new file) the encoded pages go straight
  // into one image per run of pages, written by the commit; otherwise they
  // become nodes like any changed page.
  std::uint32_t bulkBuild(State& t, const CdxKeys& entries) {
    const int kl = t.def.keyLength;
    const std::uint8_t pad = t.pad();
    const int dt = bitsFor(std::uint64_t(kl));
    struct Last {
      const std::uint8_t* key;
      std::uint32_t rec;
      std::uint32_t page;
    };
    auto put = [&](std::uint32_t page, QByteArray&& image) {
      if (bulkImages) {
        if (bulkPages.empty() || bulkPages.back().first + std::uint32_t(bulkPages.back().second.size()) != page)
          bulkPages.emplace_back(page, QByteArray());
        bulkPages.back().second.append(image);
        return;
      }
      Node n;
      decodeNode(image, kl, pad, std::max<std::int64_t>(newSize, kCdxPageSize), n);
      n.owner = t.header;
      n.pad = pad;
      nodes[page] = std::move(n);
      dirty.insert(page);
    };

    // Leaves. The entry fields' width depends on the page's greatest record
    // number, so they are written when the page is closed; the key bytes go
    // to the end of the page as they come.
    std::vector<Last> lasts;
    std::vector<std::uint32_t> recs;
    std::vector<std::uint8_t> dups, trails;
    QByteArray leaf(kCdxPageSize, '\0');
    std::uint32_t cur = allocPage(), left = kNone;
    std::uint32_t maxRec = 0;
    int stored = 0, pos = kCdxPageSize;
    const std::uint8_t* prev = nullptr;
    auto closeLeaf = [&](std::uint32_t right, bool root) {
      std::uint8_t* p = bytes(leaf);
      const int count = int(recs.size());
      const int eb = entryBytes(kl, maxRec);
      const int rb = std::min(32, eb * 8 - 2 * dt);
      const std::uint32_t dtMask = (1u << dt) - 1u;
      const std::uint32_t recMask = rb >= 32 ? 0xFFFFFFFFu : ((1u << rb) - 1u);
      wr16(p, root ? 3 : 2);
      wr16(p + 2, std::uint32_t(count));
      wr32(p + 4, left);
      wr32(p + 8, right);
      wr16(p + 12, std::uint32_t(kLeafSpace - count * eb - (kCdxPageSize - pos)));
      wr32(p + 14, recMask);
      p[18] = std::uint8_t(dtMask);
      p[19] = std::uint8_t(dtMask);
      p[20] = std::uint8_t(rb);
      p[21] = std::uint8_t(dt);
      p[22] = std::uint8_t(dt);
      p[23] = std::uint8_t(eb);
      for (int i = 0; i < count; ++i) {
        const std::uint64_t v = std::uint64_t(recs[std::size_t(i)]) | (std::uint64_t(dups[std::size_t(i)]) << rb) |
                                (std::uint64_t(trails[std::size_t(i)]) << (rb + dt));
        std::uint8_t* e = p + kLeafHead + i * eb;
        for (int b = 0; b < eb; ++b) e[b] = std::uint8_t(v >> (8 * b));
      }
      put(cur, std::move(leaf));
    };
    auto startLeaf = [&] {
      leaf = QByteArray(kCdxPageSize, '\0');
      recs.clear();
      dups.clear();
      trails.clear();
      maxRec = 0;
      stored = 0;
      pos = kCdxPageSize;
      prev = nullptr;
    };
    // A tag of several leaves leaves a tenth of each free, so that keys
    // added later seldom split a page; one that fits one leaf fills it.
    int limit = kLeafSpace;
    {
      std::uint32_t most = 0;
      int all = 0;
      const std::uint8_t* before = nullptr;
      for (std::size_t i = 0; i < entries.size() && all <= kLeafSpace; ++i) {
        const std::uint8_t* k = entries.entry(i);
        most = std::max(most, entries.recno(i));
        const int tr = trailCount(k, kl, pad);
        all += kl - (before ? std::min(commonPrefix(before, k, kl), kl - tr) : 0) - tr;
        before = k;
        if (int(i + 1) * entryBytes(kl, most) + all > kLeafSpace) all = kLeafSpace + 1;
      }
      if (all > kLeafSpace) limit = kLeafSpace * 9 / 10;
    }
    startLeaf();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const std::uint8_t* k = entries.entry(i);
      const std::uint32_t recno = entries.recno(i);
      const int tr = trailCount(k, kl, pad);
      int d = prev ? std::min(commonPrefix(prev, k, kl), kl - tr) : 0;
      const int use = int(recs.size() + 1) * entryBytes(kl, std::max(maxRec, recno)) + stored + kl - d - tr;
      if (use > limit && !recs.empty()) {
        lasts.push_back({prev, recs.back(), cur});
        const std::uint32_t next = allocPage();
        closeLeaf(next, false);
        left = cur;
        cur = next;
        startLeaf();
        d = 0;
      }
      const int s = kl - d - tr;
      pos -= s;
      std::memcpy(bytes(leaf) + pos, k + d, std::size_t(s));
      recs.push_back(recno);
      dups.push_back(std::uint8_t(d));
      trails.push_back(std::uint8_t(tr));
      maxRec = std::max(maxRec, recno);
      stored += s;
      prev = k;
    }
    lasts.push_back({prev, recs.empty() ? 0 : recs.back(), cur});
    closeLeaf(kNone, lasts.size() == 1);
    if (lasts.size() == 1) return cur;

    // Interior levels: the greatest entry of each page below.
    const int perNode = kInteriorSpace / (kl + 8);
    const QByteArray blankKey(kl, char(pad));
    while (lasts.size() > 1) {
      std::vector<Last> upper;
      const std::size_t pages = (lasts.size() + std::size_t(perNode) - 1) / std::size_t(perNode);
      std::uint32_t page = allocPage(), leftPage = kNone;
      for (std::size_t n = 0; n < pages; ++n) {
        const std::size_t from = n * std::size_t(perNode), to = std::min(lasts.size(), from + std::size_t(perNode));
        const std::uint32_t right = n + 1 < pages ? allocPage() : kNone;
        QByteArray img(kCdxPageSize, '\0');
        std::uint8_t* p = bytes(img);
        wr16(p, pages == 1 ? 1 : 0);
        wr16(p + 2, std::uint32_t(to - from));
        wr32(p + 4, leftPage);
        wr32(p + 8, right);
        for (std::size_t j = from; j < to; ++j) {
          std::uint8_t* e = p + kInteriorHead + int(j - from) * (kl + 8);
          std::memcpy(e, lasts[j].key ? lasts[j].key : reinterpret_cast<const std::uint8_t*>(blankKey.constData()), std::size_t(kl));
          wr32be(e + kl, lasts[j].rec);
          wr32be(e + kl + 4, lasts[j].page);
        }
        upper.push_back({lasts[to - 1].key, lasts[to - 1].rec, page});
        put(page, std::move(img));
        leftPage = page;
        page = right;
      }
      lasts.swap(upper);
    }
    return lasts[0].page;
  }

  // -- headers ------------------------------------------------------------
  // The tag header as in the file (read now when the open left it); empty
  // for a new tag or when it cannot be read.
  const QByteArray& diskImage(const State& t) const {
    if (t.onDisk && t.disk.isEmpty() && fd >= 0) {
      QByteArray h(kHeaderSize, Qt::Uninitialized);
      if (preadAll(fd, t.header, h.data(), kHeaderSize)) t.disk = h;
    }
    return t.disk;
  }

  QByteArray buildTagHeader(const State& t) const {
    const QByteArray& disk = diskImage(t);
    QByteArray h = disk.size() == kHeaderSize ? disk : QByteArray(kHeaderSize, '\0');
    std::uint8_t* p = bytes(h);
    wr32(p, t.root);
    if (disk.isEmpty()) {
      wr32(p + 4, 0);
      wr16(p + 12, std::uint32_t(t.def.keyLength));
      p[14] = std::uint8_t(kOptCompact | kOptCompound | (t.def.unique ? kOptUnique : 0) |
                           (t.def.forExpression.isEmpty() ? 0 : kOptFor));
      p[15] = 1;
      wr16(p + 502, t.def.descending ? 1 : 0);
      const auto keyLen = std::uint32_t(t.def.keyExpression.size() + 1);
      const auto forLen = std::uint32_t(t.def.forExpression.size() + 1);
      wr16(p + 504, keyLen);
      wr16(p + 506, forLen);
      wr16(p + 510, keyLen);
      std::memcpy(p + 512, t.def.keyExpression.constData(), std::size_t(t.def.keyExpression.size()));
      std::memcpy(p + 512 + keyLen, t.def.forExpression.constData(), std::size_t(t.def.forExpression.size()));
    }
    return h;
  }

  QByteArray buildFileHeader(std::uint32_t newCounter) const {
    QByteArray h = headerDisk;
    std::uint8_t* p = bytes(h);
    wr32(p, bag.root);
    wr32(p + 4, freeList == kNone ? 0 : freeList);
    wr32(p + kCounterOffset, newCounter);
    wr32(p + kMarkOffset, 0);
    return h;
  }

  static QByteArray freshFileHeader(std::uint32_t root) {
    QByteArray h(kHeaderSize, '\0');
    std::uint8_t* p = bytes(h);
    wr32(p, root);
    wr16(p + 12, kCdxTagNameLength);
    p[14] = kOptCompact | kOptCompound | kOptStructural;
    p[15] = 1;
    wr16(p + 504, 1);
    wr16(p + 506, 1);
    wr16(p + 510, 1);
    return h;
  }

  bool parseFileHeader(const QByteArray& h) {
    const std::uint8_t* p = bytes(h);
    bag.header = 0;
    bag.root = rd32(p);
    bag.def = {};
    bag.def.keyLength = rd16(p + 12);
    bag.def.keyType = 'C';
    freeList = rd32(p + 4);
    if (freeList == 0) freeList = kNone;
    counter = rd32(p + kCounterOffset);
    interrupted = rd32(p + kMarkOffset) == kUpdateMark;
    if (bag.def.keyLength < 1 || bag.def.keyLength > kCdxMaxKeyLength)
      return fail(QStringLiteral("ungültige Schlüssellänge des Tag-Verzeichnisses"));
    if (!goodPage(bag.root, fileSize)) return fail(QStringLiteral("Wurzel des Tag-Verzeichnisses außerhalb der Datei"));
    return true;
  }

  bool parseTagHeader(ListedTag& t, const char* h) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(h);
    t.root = rd32(p);
    t.def.keyLength = rd16(p + 12);
    const std::uint8_t opt = p[14];
    t.def.unique = opt & kOptUnique;
    t.def.descending = rd16(p + 502) != 0;
    const char* pool = h + 512;
    const int keyEnd = int(std::find(pool, pool + 512, '\0') - pool);
    t.def.keyExpression = QByteArray(pool, keyEnd);
    t.def.forExpression.clear();
    if (keyEnd < 511) {
      const char* f = pool + keyEnd + 1;
      const int forEnd = int(std::find(f, pool + 512, '\0') - f);
      if (opt & kOptFor || forEnd > 0) t.def.forExpression = QByteArray(f, forEnd);
    }
    if (t.def.keyLength < 1 || t.def.keyLength > kCdxMaxKeyLength)
      return fail(QStringLiteral("Tag %1: ungültige Schlüssellänge %2").arg(t.def.name).arg(t.def.keyLength));
    if (t.def.keyExpression.isEmpty()) return fail(QStringLiteral("Tag %1: kein Schlüsselausdruck").arg(t.def.name));
    if (!goodPage(t.root, fileSize)) return fail(QStringLiteral("Tag %1: Wurzel außerhalb der Datei").arg(t.def.name));
    return true;
  }

  // Walks the tag directory and parses the tag headers; on a fault `out`
  // holds the tags before it.
  bool listTags(std::vector<ListedTag>& out) {
    bag.version++;
    bag.count = -1;
    std::vector<std::pair<QByteArray, std::uint32_t>> dir;
    CdxCursor c = physFirst(bag);
    while (c.valid) {
      if (int(dir.size()) >= kMaxTags) return fail(QStringLiteral("zu viele Tags"));
      dir.emplace_back(c.key, c.recno);
      c = physNext(bag, c);
    }
    if (damaged) return false;
    out.reserve(dir.size());
    for (auto& [key, offset] : dir) {
      if (offset % kCdxPageSize != 0 || offset < std::uint32_t(kHeaderSize) || std::int64_t(offset) + kHeaderSize > fileSize)
        return fail(QStringLiteral("Tag-Kopf %1 außerhalb der Datei").arg(hexPage(offset)));
      char h[kHeaderSize];
      if (!readBytes(offset, h, kHeaderSize)) return fail(QStringLiteral("Tag-Kopf nicht lesbar"));
      ListedTag t;
      t.header = offset;
      t.nameKey = key;
      {
        // (Trimmed as bytes: one conversion, no second copy.)
        auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r') || quint8(c) == 0xA0; };
        qsizetype b = 0, e = key.size();
        while (b < e && space(key[b])) ++b;
        while (e > b && space(key[e - 1])) --e;
        t.def.name = rt::fromAnsi(QByteArrayView(key.constData() + b, e - b));
      }
      if (!parseTagHeader(t, h)) return false;
      out.push_back(std::move(t));
    }
    return true;
  }

  // Makes `listed` the tags. Tag objects of names still present are kept
  // (with the key type the table gave them).
  void takeTags(const std::vector<ListedTag>& listed) {
    std::vector<std::unique_ptr<State>> old;
    old.swap(tags);
    tags.reserve(listed.size());
    for (const ListedTag& l : listed) {
      std::unique_ptr<State> s;
      for (auto& o : old)
        if (o && o->nameKey == l.nameKey) s = std::move(o);
      const char keepType = s ? s->def.keyType : 'C';
      if (!s) s = std::make_unique<State>(self);
      s->header = l.header;
      s->disk.clear();
      s->onDisk = true;
      s->nameKey = l.nameKey;
      s->def = l.def;
      s->def.keyType = keepType;
      s->root = l.root;
      s->headerDirty = false;
      s->count = -1;
      s->version++;
      tags.push_back(std::move(s));
    }
  }

  // Reads the tag directory and the tag headers from the file.
  bool reloadTags() {
    std::vector<ListedTag> listed;
    const bool ok = listTags(listed);
    takeTags(listed);
    return ok;
  }

  bool readFile() {
    nodes.clear();
    dirty.clear();
    rawWrites.clear();
    before.clear();
    struct stat st {};
    if (::fstat(fd, &st) != 0) return ioFail(QStringLiteral("gelesen"), errno);
    readStamp = fileStampOf(st);
    ++reads;
    // A file whose write permission bits are all off is used read-only,
    // also by a user (root) whom the system would let write it.
    if (!(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH))) readOnly = true;
    fileSize = newSize = st.st_size;
    if (fileSize < kHeaderSize + kCdxPageSize) return fail(QStringLiteral("Datei zu kurz"));
    // The file's beginning in one read: the header, the tag directory and
    // the tag headers lie there in the files we write.
    static std::vector<char> buffer;
    buffer.resize(std::size_t(kPrefixBytes));
    const std::int64_t size = std::min<std::int64_t>(fileSize, kPrefixBytes);
    if (!preadAll(fd, 0, buffer.data(), size)) return fail(QStringLiteral("Kopf nicht lesbar"));
    headerDirty = false;
    auto& kept = keptParses();
    const std::pair<dev_t, ino_t> id{st.st_dev, st.st_ino};
    if (auto it = kept.find(id); it != kept.end() && it->second.size == fileSize) {
      const KeptParse& k = it->second;
      bool same = true;
      qsizetype at = 0;
      for (const auto& [offset, length] : k.ranges) {
        same = same && offset + length <= size && std::memcmp(buffer.data() + offset, k.bytes.constData() + at, std::size_t(length)) == 0;
        at += length;
      }
      if (same) {
        headerDisk = k.header;
        bag.version++;
        bag.count = -1;
        if (!parseFileHeader(headerDisk)) return false;
        takeTags(k.tags);
        return true;
      }
    }
    prefix = buffer.data();
    prefixSize = size;
    std::vector<std::pair<std::int64_t, int>> ranges{{0, kHeaderSize}};
    readRanges = &ranges;
    readPastPrefix = false;
    struct DropPrefix {
      Impl* d;
      ~DropPrefix() {
        d->prefix = nullptr;
        d->prefixSize = 0;
        d->readRanges = nullptr;
      }
    } dropPrefix{this};
    headerDisk = QByteArray(prefix, kHeaderSize);
    if (!parseFileHeader(headerDisk)) return false;
    std::vector<ListedTag> listed;
    const bool ok = listTags(listed);
    if (ok && !readPastPrefix) {
      if (kept.size() >= 64 && !kept.count(id)) kept.clear();
      KeptParse& k = kept[id];
      k.size = fileSize;
      k.bytes.clear();
      for (const auto& [offset, length] : ranges) k.bytes.append(prefix + offset, length);
      k.ranges = std::move(ranges);
      k.header = headerDisk;
      k.tags = listed;
    }
    takeTags(listed);
    return ok;
  }

  // Reads a page or a tag header: from the file's beginning while the open
  // holds it, from the file otherwise.
  bool readBytes(std::int64_t offset, char* out, int length) const {
    if (prefix && offset >= 0 && offset + length <= prefixSize) {
      std::memcpy(out, prefix + offset, std::size_t(length));
      if (readRanges) readRanges->emplace_back(offset, length);
      return true;
    }
    readPastPrefix = true;
    return preadAll(fd, offset, out, length);
  }

  void dropChanges() {
    depth = 0;
    bulkPages.clear();
    tooBig = false;
    const bool wasDamaged = damaged;
    const QString err = error;
    if (snap) {
      // Back to the accepted state: pages only this update changed are read
      // again from the file, accepted ones get their accepted images back.
      for (auto page : dirty) nodes.erase(page);
      for (std::size_t i = 0; i < heldUsed; ++i) {
        nodes[heldCopy[i].first] = heldCopy[i].second;
        heldDirty.insert(heldCopy[i].first);
      }
      dirty.clear();
      heldUsed = 0;
      freeList = snap->freeList;
      bag.root = snap->bagRoot;
      newSize = snap->newSize;
      headerDirty = snap->headerDirty;
      rawWrites = std::move(snap->rawWrites);
      std::erase_if(tags, [&](const std::unique_ptr<State>& t) {
        return std::none_of(snap->tags.begin(), snap->tags.end(), [&](const auto& k) { return std::get<0>(k) == t.get(); });
      });
      for (auto& [t, root, hd] : snap->tags) {
        t->root = root;
        t->headerDirty = hd;
      }
      for (auto& t : tags) {
        t->version++;
        t->count = -1;
      }
      bag.version++;
      bag.count = -1;
      snap.reset();
    } else if (fd >= 0 && !headerDisk.isEmpty()) {
      if (held) interrupted = true;  // accepted changes are lost: the file lags behind
      held = false;
      for (auto page : heldDirty.pages()) nodes.erase(page);
      heldDirty.clear();
      // every change went through touch(), so the clean nodes still show
      // the file; only the changed ones are read again
      for (auto page : dirty) nodes.erase(page);
      dirty.clear();
      rawWrites.clear();
      before.clear();
      newSize = fileSize;
      headerDirty = false;
      parseFileHeader(headerDisk);
      reloadTags();
    }
    if (!wasDamaged && damaged) return;  // the file itself is bad: keep that message
    damaged = wasDamaged;
    error = err;
  }

  // Ends an update: writes it, or while holding writes accepts it in memory.
  bool commitNow() {
    const bool anything = headerDirty || !dirty.empty() || !rawWrites.empty() ||
                          std::any_of(tags.begin(), tags.end(), [](const auto& t) { return t->headerDirty; });
    if (!anything) {
      snap.reset();
      heldUsed = 0;
      return true;
    }
    if (hold) {
      if (tooBig || readOnly) {
        const QString msg = tooBig ? QStringLiteral("Die Indexdatei %1 würde zu groß.").arg(fileName())
                                   : QStringLiteral("Die Indexdatei %1 ist schreibgeschützt.").arg(fileName());
        dropChanges();
        error = msg;
        return false;
      }
      if (!markOnDisk) {
        // From now until the flush the file lags behind: a crash in
        // between leaves this mark, and the next open rebuilds.
        std::uint8_t mark[4];
        wr32(mark, kUpdateMark);
        if (!pwriteAll(fd, kMarkOffset, mark, 4)) {
          ioFail(QStringLiteral("geschrieben"), errno);
          const QString msg = error;
          dropChanges();
          error = msg;
          return false;
        }
        markOnDisk = true;
      }
      heldDirty.insert(dirty.begin(), dirty.end());
      dirty.clear();
      heldUsed = 0;
      snap.reset();
      held = true;
      // (Freed pages count too: every update keeps a copy of their list.)
      if (heldDirty.size() > kMaxHeldPages || rawWrites.size() > kMaxHeldFreed) return flushHeld();
      return true;
    }
    return writeAll();
  }

  // Writes the accepted changes (all or nothing, like a commit).
  bool flushHeld() {
    if (!held) return true;
    const std::vector<std::uint32_t> accepted = heldDirty.pages();
    dirty.insert(accepted.begin(), accepted.end());
    heldDirty.clear();
    held = false;
    const bool ok = writeAll();
    if (!ok) {
      // The file is as it was before the held changes, which are gone:
      // leave the mark so that the next open rebuilds.
      interrupted = true;
      std::uint8_t mark[4];
      wr32(mark, kUpdateMark);
      markOnDisk = pwriteAll(fd, kMarkOffset, mark, 4);
    }
    return ok;
  }

  bool writeAll() {
    snap.reset();
    heldUsed = 0;
    if (tooBig) {
      error = QStringLiteral("Die Indexdatei %1 würde zu groß.").arg(fileName());
      dropChanges();
      return false;
    }
    if (readOnly) {
      error = QStringLiteral("Die Indexdatei %1 ist schreibgeschützt.").arg(fileName());
      dropChanges();
      return false;
    }
    // The images to write in the order of their pages (where two name the
    // same page, the later one).
    std::vector<Image>& out = images;
    out.clear();
    for (const auto& [page, raw] : rawWrites) out.push_back({page, raw, nullptr});
    for (auto page : dirty) {
      Node& n = nodes[page];
      const State* owner = n.owner == 0 ? &bag : nullptr;
      for (auto& t : tags)
        if (t->header == n.owner) owner = t.get();
      out.push_back({page, encodeNode(n, owner ? owner->pad() : ' '), &n});
    }
    for (auto& t : tags)
      if (t->headerDirty) out.push_back({t->header, buildTagHeader(*t), nullptr});
    for (auto& [start, image] : bulkPages) out.push_back({start, image, nullptr});
    std::stable_sort(out.begin(), out.end(), [](const Image& a, const Image& b) { return a.page < b.page; });
    {
      std::size_t kept = 0;
      for (std::size_t i = 0; i < out.size(); ++i) {
        if (i + 1 < out.size() && out[i + 1].page == out[i].page) {
          if (!out[i + 1].node) out[i + 1].node = out[i].node;  // (which takes the image)
          continue;
        }
        if (kept != i) out[kept] = std::move(out[i]);
        ++kept;
      }
      out.resize(kept);
    }
    const std::uint32_t newCounter = counter + 1;
    const QByteArray newHeader = buildFileHeader(newCounter);

    const std::int64_t oldSize = fileSize;
    if (newSize > oldSize) {
      int rc = faults::failWrite() || faults::noSpace(fd, newSize) ? ENOSPC
                                                                      : ::posix_fallocate(fd, oldSize, newSize - oldSize);
      if (rc != 0) {
        if (::ftruncate(fd, oldSize) != 0) {
        }
        ioFail(QStringLiteral("geschrieben"), rc);
        out.clear();
        dropChanges();
        return false;
      }
    }
    auto restore = [&](int err) {
      out.clear();
      bool ok = true;
      for (auto& [off, img] : before)
        if (std::int64_t(off) < oldSize) ok = pwriteAll(fd, off, img.constData(), img.size()) && ok;
      ok = pwriteAll(fd, 0, headerDisk.constData(), headerDisk.size()) && ok;
      ok = ::ftruncate(fd, oldSize) == 0 && ok;
      ioFail(QStringLiteral("geschrieben"), err);
      const QString msg = error;
      dropChanges();
      error = msg;
      if (!ok) interrupted = true;
      return false;
    };
    std::uint8_t mark[4];
    wr32(mark, kUpdateMark);
    if (!pwriteAll(fd, kMarkOffset, mark, 4)) return restore(errno);
    // Contiguous pages in one write. A short gap between two pages is
    // written along (with the same bytes) when the pages in it are held
    // unchanged in memory: a flush of pages spread through the file then
    // takes far fewer writes.
    // (A run is written from the images where they are.)
    std::vector<iovec>& run = runParts;
    std::uint32_t runEnd = 0;
    const auto add = [&](const QByteArray& image) {
      run.push_back({const_cast<char*>(image.constData()), std::size_t(image.size())});
      runEnd += std::uint32_t(image.size());
    };
    const auto gapImages = [&](std::uint32_t from, std::uint32_t to) {
      if (to - from > kMaxGapPages * std::uint32_t(kCdxPageSize) || (to - from) % kCdxPageSize != 0) return false;
      std::array<const QByteArray*, kMaxGapPages> gap{};
      for (std::uint32_t page = from, i = 0; page < to; page += kCdxPageSize, ++i) {
        const Node* n = nodes.find(page);
        if (!n || n->disk.size() != kCdxPageSize || dirty.count(page)) return false;
        gap[i] = &n->disk;
      }
      for (std::uint32_t i = 0; i < (to - from) / kCdxPageSize; ++i) add(*gap[i]);
      return true;
    };
    for (std::size_t at = 0; at < out.size();) {
      const std::uint32_t start = out[at].page;
      run.clear();
      runEnd = start;
      add(out[at].image);
      std::size_t next = at + 1;
      while (next < out.size() && (out[next].page == runEnd || (out[next].page > runEnd && gapImages(runEnd, out[next].page)))) {
        add(out[next].image);
        ++next;
      }
      if (!pwritevAll(fd, start, run)) return restore(errno);
      at = next;
    }
    if (!pwriteAll(fd, 0, newHeader.constData(), newHeader.size())) return restore(errno);

    const auto imageOf = [&](std::uint32_t page) {
      const auto it = std::lower_bound(out.begin(), out.end(), page, [](const Image& a, std::uint32_t p) { return a.page < p; });
      return it != out.end() && it->page == page ? it->image : QByteArray();
    };
    for (auto& t : tags)
      if (t->headerDirty) {
        t->disk = imageOf(t->header);
        t->onDisk = true;
        t->headerDirty = false;
      }
    for (auto& image : out)
      if (image.node) image.node->disk = std::move(image.image);
    out.clear();
    headerDisk = newHeader;
    headerDirty = false;
    counter = newCounter;
    interrupted = false;
    markOnDisk = false;
    fileSize = newSize;
    dirty.clear();
    rawWrites.clear();
    before.clear();
    bulkPages.clear();
    return true;
  }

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

  State* find(const QString& name) {
    const QByteArray k = nameKey(name, bag.def.keyLength);
    for (auto& t : tags)
      if (t->nameKey == k) return t.get();
    return nullptr;
  }

  bool openPath(const QString& p, bool ro) {
    closeFd();
    path = p;
    readOnly = ro;
    damaged = false;
    interrupted = false;
    error.clear();
    const QByteArray native = QFile::encodeName(p);
    fd = ::open(native.constData(), (ro ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd < 0 && !ro && (errno == EACCES || errno == EPERM || errno == EROFS)) {
      // Not ours to write: read it.
      readOnly = true;
      fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) {
      error = QStringLiteral("Die Indexdatei %1 kann nicht geöffnet werden: %2")
                  .arg(fileName(), QString::fromLocal8Bit(std::strerror(errno)));
      return false;
    }
    if (!readFile()) {
      closeFd();
      return false;
    }
    return true;
  }
};

// ---- CdxTag --------------------------------------------------------------

QString CdxTag::name() const { return state_->def.name; }
const CdxTagDef& CdxTag::definition() const { return state_->def; }
const QByteArray& CdxTag::keyExpression() const { return state_->def.keyExpression; }
const QByteArray& CdxTag::forExpression() const { return state_->def.forExpression; }
int CdxTag::keyLength() const { return state_->def.keyLength; }
char CdxTag::keyType() const { return state_->def.keyType; }
std::uint32_t CdxTag::headerOffset() const { return state_->header; }

bool CdxTag::unique() const { return state_->def.unique; }
bool CdxTag::descending() const { return state_->def.descending; }

void CdxTag::setKeyType(char type) {
  if (type != 'C' && type != 'N' && type != 'D') return;
  if (type == state_->def.keyType) return;
  if ((state_->def.keyType == 'C') != (type == 'C')) {
    // decoded keys depend on the pad byte: drop this tag's clean nodes
    const std::uint32_t owner = state_->header;
    const auto& dirty = file_->d->dirty;
    file_->d->nodes.eraseIf([&](std::uint32_t page, Node& n) {
      if (n.owner != owner) return false;
      if (!dirty.count(page)) return true;
      n.pad = type == 'C' ? ' ' : 0;
      n.usageBound = -1;
      return false;
    });
  }
  state_->def.keyType = type;
  state_->version++;
}

QByteArray CdxTag::normalizeKey(const QByteArray& key) const {
  const int kl = keyLength();
  if (key.size() == kl) return key;
  if (key.size() > kl) return key.left(kl);
  return key + QByteArray(kl - key.size(), padByte());
}

bool CdxTag::insert(const QByteArray& key, std::uint32_t recno) {
  const QByteArray k = normalizeKey(key);
  return file_->d->change([&] { return file_->d->insertEntry(*state_, k, recno); });
}

bool CdxTag::remove(const QByteArray& key, std::uint32_t recno) {
  const QByteArray k = normalizeKey(key);
  return file_->d->change([&] { return file_->d->removeEntry(*state_, k, recno); });
}

bool CdxTag::replace(const QByteArray& oldKey, const QByteArray& newKey, std::uint32_t recno) {
  const QByteArray o = normalizeKey(oldKey), n = normalizeKey(newKey);
  if (o == n) return true;
  return file_->d->change(
      [&] { return file_->d->removeEntry(*state_, o, recno) && file_->d->insertEntry(*state_, n, recno); });
}

bool CdxTag::contains(const QByteArray& key, std::uint32_t recno) {
  auto& d = *file_->d;
  if (d.fd < 0 || d.damaged) return false;
  d.trimCache();
  const QByteArray k = normalizeKey(key);
  Pos p;
  if (!d.descend(*state_, bytes(k), recno, false, nullptr, &p)) return false;
  Node* n = d.load(*state_, p.page);
  return n && p.idx < n->count() && n->sameKey(p.idx, bytes(k), recno);
}

CdxCursor CdxTag::first() {
  auto& d = *file_->d;
  if (d.fd < 0 || d.damaged) return {};
  d.trimCache();
  return descending() ? d.physLast(*state_) : d.physFirst(*state_);
}

CdxCursor CdxTag::last() {
  auto& d = *file_->d;
  if (d.fd < 0 || d.damaged) return {};
  d.trimCache();
  return descending() ? d.physFirst(*state_) : d.physLast(*state_);
}

CdxCursor CdxTag::next(const CdxCursor& at) {
  auto& d = *file_->d;
  if (d.fd < 0 || d.damaged) return {};
  d.trimCache();
  return descending() ? d.physPrev(*state_, at) : d.physNext(*state_, at);
}

CdxCursor CdxTag::prev(const CdxCursor& at) {
  auto& d = *file_->d;
  if (d.fd < 0 || d.damaged) return {};
  d.trimCache();
  return descending() ? d.physNext(*state_, at) : d.physPrev(*state_, at);
}

void CdxTag::step(CdxCursor& at, bool forward) {
  auto& d = *file_->d;
  if (d.fd < 0 || d.damaged) {
    at = CdxCursor{};
    return;
  }
  d.trimCache();
  d.physStep(*state_, at, forward != descending());
}

CdxCursor CdxTag::seek(const QByteArray& key, CdxSeek mode, bool soft, bool* found) {
  if (found) *found = false;
  auto& d = *file_->d;
  if (d.fd < 0 || d.damaged) return {};
  d.trimCache();
  const int kl = keyLength();
  QByteArray probe = mode == CdxSeek::Exact ? normalizeKey(key) : key.left(kl);
  const int n = probe.size();
  auto matches = [&](const CdxCursor& c) {
    return c.valid && std::memcmp(c.key.constData(), probe.constData(), std::size_t(n)) == 0;
  };
  Pos p;
  CdxCursor c;
  if (!descending()) {
    const QByteArray lo = probe + QByteArray(kl - n, '\0');
    if (!d.descend(*state_, bytes(lo), 0, false, nullptr, &p) || !d.settleForward(*state_, p)) return {};
    c = d.cursorAt(*state_, p);
  } else {
    const QByteArray hi = probe + QByteArray(kl - n, '\xFF');
    if (!d.descend(*state_, bytes(hi), kNone, true, nullptr, &p)) return {};
    p.idx--;
    if (!d.settleBackward(*state_, p)) return {};
    c = d.cursorAt(*state_, p);
  }
  if (matches(c)) {
    if (found) *found = true;
    return c;
  }
  return soft ? c : CdxCursor{};
}

std::int64_t CdxTag::keyCount() {
  auto& d = *file_->d;
  if (d.fd < 0 || d.damaged) return 0;
  if (state_->count >= 0) return state_->count;
  d.trimCache();
  CdxCursor c = d.physLast(*state_);
  if (!c.valid) return d.damaged ? 0 : (state_->count = 0);
  std::int64_t left = 0;
  if (!d.countLeft(*state_, c.page, &left)) return 0;
  return state_->count = left + c.index + 1;
}

std::int64_t CdxTag::position(const QByteArray& key, std::uint32_t recno) {
  auto& d = *file_->d;
  if (d.fd < 0 || d.damaged) return 0;
  d.trimCache();
  const QByteArray k = normalizeKey(key);
  Pos p;
  if (!d.descend(*state_, bytes(k), recno, false, nullptr, &p) || !d.settleForward(*state_, p) || !p.valid()) return 0;
  Node* n = d.load(*state_, p.page);
  if (!n || !n->sameKey(p.idx, bytes(k), recno)) return 0;
  const int idx = p.idx;
  std::int64_t left = 0;
  if (!d.countLeft(*state_, p.page, &left)) return 0;
  const std::int64_t pos = left + idx + 1;
  return descending() ? keyCount() - pos + 1 : pos;
}

std::vector<CdxEntry> CdxTag::entries() {
  std::vector<CdxEntry> out;
  for (CdxCursor c = first(); c.valid; c = next(c)) out.push_back({c.key, c.recno});
  return out;
}

// ---- CdxFile -------------------------------------------------------------

CdxFile::CdxFile() : d(std::make_unique<Impl>()) {
  d->self = this;
  d->bag.header = 0;
}

CdxFile::~CdxFile() { close(); }

bool CdxFile::open(const QString& path, bool readOnly) {
  close();
  return d->openPath(path, readOnly);
}

bool CdxFile::create(const QString& path) {
  close();
  d->path = path;
  d->fdIdentityKnown = false;
  d->readOnly = false;
  d->damaged = d->interrupted = false;
  d->error.clear();
  d->fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (d->fd < 0) {
    d->error = QStringLiteral("Die Indexdatei %1 kann nicht angelegt werden: %2")
                   .arg(d->fileName(), QString::fromLocal8Bit(std::strerror(errno)));
    return false;
  }
  QByteArray image = Impl::freshFileHeader(kHeaderSize);
  Node root;
  root.attr = 3;
  root.keyLen = kCdxTagNameLength;
  image += encodeNode(root, ' ');
  if (!pwriteAll(d->fd, 0, image.constData(), image.size())) {
    d->ioFail(QStringLiteral("geschrieben"), errno);
    d->closeFd();
    ::unlink(QFile::encodeName(path).constData());
    return false;
  }
  if (!d->readFile()) {
    d->closeFd();
    return false;
  }
  return true;
}

bool CdxFile::moveTo(const QString& path) {
  if (d->fd < 0) return false;
  if (faults::failWrite() || ::rename(QFile::encodeName(d->path).constData(), QFile::encodeName(path).constData()) != 0) {
    d->error = QStringLiteral("Die Indexdatei %1 kann nicht umbenannt werden: %2")
                   .arg(d->fileName(), QString::fromLocal8Bit(std::strerror(errno)));
    return false;
  }
  d->path = path;
  d->fdIdentityKnown = false;
  return true;
}

bool CdxFile::close() {
  bool ok = true;
  if (d->fd >= 0) {
    if (d->depth > 0) {
      d->depth = 0;
      ok = d->commitNow();
    }
    ok = d->flushHeld() && ok;
    d->closeFd();
  }
  d->held = d->markOnDisk = false;
  d->heldDirty.clear();
  d->snap.reset();
  d->heldUsed = 0;
  d->tags.clear();
  d->nodes.clear();
  d->dirty.clear();
  d->rawWrites.clear();
  d->before.clear();
  return ok;
}

bool CdxFile::isOpen() const { return d->fd >= 0; }
bool CdxFile::readOnly() const { return d->readOnly; }
QString CdxFile::path() const { return d->path; }
QString CdxFile::errorString() const { return d->error; }
bool CdxFile::damaged() const { return d->damaged; }
bool CdxFile::needsRebuild() const { return d->damaged || d->interrupted; }

QStringList CdxFile::tagNames() const {
  QStringList out;
  for (auto& t : d->tags) out << t->def.name;
  return out;
}

std::vector<CdxTagDef> CdxFile::tagDefinitions() const {
  std::vector<CdxTagDef> out;
  for (auto& t : d->tags) out.push_back(t->def);
  return out;
}

int CdxFile::tagCount() const { return int(d->tags.size()); }

CdxTag* CdxFile::tag(int index) {
  if (index < 0 || index >= int(d->tags.size())) return nullptr;
  return &d->tags[std::size_t(index)]->object;
}

CdxTag* CdxFile::tag(const QString& name) {
  State* s = d->find(name);
  return s ? &s->object : nullptr;
}

CdxTag* CdxFile::addTag(const CdxTagDef& def) {
  if (d->fd < 0) return nullptr;
  const QString name = def.name.trimmed().toUpper();
  auto bad = [&](const QString& why) -> CdxTag* {
    d->error = QStringLiteral("Der Tag %1 kann nicht angelegt werden: %2").arg(name, why);
    return nullptr;
  };
  if (name.isEmpty() || !rt::isAnsiEncodable(name) || name.contains(' ')) return bad(QStringLiteral("ungültiger Name"));
  if (d->find(name)) return bad(QStringLiteral("der Name ist schon vergeben"));
  if (def.keyType != 'C' && def.keyType != 'N' && def.keyType != 'D') return bad(QStringLiteral("ungültiger Schlüsseltyp"));
  if (def.keyLength < 1 || def.keyLength > kCdxMaxKeyLength || (def.keyType != 'C' && def.keyLength != 8))
    return bad(QStringLiteral("ungültige Schlüssellänge %1").arg(def.keyLength));
  if (def.keyExpression.isEmpty() || def.keyExpression.contains('\0') || def.forExpression.contains('\0') ||
      def.keyExpression.size() + def.forExpression.size() + 2 > 512)
    return bad(QStringLiteral("ungültiger Ausdruck"));
  State* made = nullptr;
  const bool ok = d->change([&] {
    auto s = std::make_unique<State>(this);
    s->def = def;
    s->def.name = name.left(d->bag.def.keyLength);
    s->nameKey = nameKey(name, d->bag.def.keyLength);
    if (d->newSize + kHeaderSize > kMaxFileSize) {
      d->tooBig = true;
      return false;
    }
    s->header = std::uint32_t(d->newSize);
    d->newSize += kHeaderSize;
    s->root = d->newNode(*s, 3);
    s->headerDirty = true;
    if (!d->insertEntry(d->bag, s->nameKey, s->header)) return false;
    made = s.get();
    auto pos = std::lower_bound(d->tags.begin(), d->tags.end(), s->nameKey,
                                [](const auto& t, const QByteArray& k) { return t->nameKey < k; });
    d->tags.insert(pos, std::move(s));
    return true;
  });
  return ok && made ? &made->object : nullptr;
}

namespace {

CdxKeys keysOf(const CdxTagDef& def, char pad, const std::vector<CdxEntry>& entries) {
  CdxKeys keys(def.keyLength, pad);
  keys.reserve(entries.size());
  for (const auto& e : entries) keys.add(e.key.constData(), int(e.key.size()), e.recno);
  return keys;
}

}  // namespace

bool CdxFile::buildTag(CdxTag* tag, std::vector<CdxEntry> entries) {
  if (!tag) return false;
  return buildTag(tag, keysOf(tag->state_->def, tag->padByte(), entries));
}

bool CdxFile::buildTag(CdxTag* tag, CdxKeys entries) {
  if (!tag || d->fd < 0) return false;
  State& t = *tag->state_;
  if (entries.keyLength() != t.def.keyLength || entries.pad() != char(t.pad())) {
    CdxKeys fixed(t.def.keyLength, char(t.pad()));
    fixed.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
      fixed.add(reinterpret_cast<const char*>(entries.entry(i)), entries.keyLength(), entries.recno(i));
    entries = std::move(fixed);
  }
  entries.sort(t.def.unique);
  return d->change([&] {
    std::vector<std::uint32_t> old;
    const bool wasDamaged = d->damaged;
    const QString err = d->error;
    if (d->collectPages(t, t.root, 0, old)) {
      for (auto p : old) d->freePage(p);
    } else {
      d->damaged = wasDamaged;  // an unreadable old tree is simply left behind
      d->error = err;
    }
    t.root = d->bulkBuild(t, entries);
    d->touchHeader(t);
    t.version++;
    t.count = std::int64_t(entries.size());
    return true;
  });
}

bool CdxFile::rebuildAll(const std::vector<CdxTagDef>& defs, std::vector<std::vector<CdxEntry>> entries) {
  std::vector<CdxKeys> keys;
  for (std::size_t i = 0; i < defs.size(); ++i)
    keys.push_back(keysOf(defs[i], defs[i].keyType == 'C' ? ' ' : '\0', i < entries.size() ? entries[i] : std::vector<CdxEntry>{}));
  return rebuildAllFromKeys(defs, std::move(keys));
}

bool CdxFile::rebuildAllFromKeys(const std::vector<CdxTagDef>& defs, std::vector<CdxKeys> entries) {
  if (d->path.isEmpty()) return false;
  if (d->depth > 0) {
    d->error = QStringLiteral("Die Indexdatei %1 kann während einer Änderung nicht neu aufgebaut werden.").arg(d->fileName());
    return false;
  }
  // Held changes go to the old file first: should the rebuild fail, the old
  // file stays open and sound.
  if (!d->flushHeld()) return false;
  const QString tmp = d->path + QStringLiteral(".%1.new").arg(::getpid());
  const QByteArray tmpName = QFile::encodeName(tmp);
  ::unlink(tmpName.constData());
  QString err;
  {
    CdxFile fresh;
    bool ok = fresh.create(tmp);
    fresh.d->bulkImages = true;
    fresh.beginUpdate();
    // The tag headers first, so that they lie in the file's beginning,
    // which an open reads in one go (each build reuses its tag's empty root
    // page).
    std::vector<CdxTag*> made;
    for (std::size_t i = 0; ok && i < defs.size(); ++i) {
      made.push_back(fresh.addTag(defs[i]));
      ok = made.back() != nullptr;
    }
    for (std::size_t i = 0; ok && i < defs.size(); ++i)
      ok = fresh.buildTag(made[i], i < entries.size() ? std::move(entries[i]) : CdxKeys(defs[i].keyLength));
    ok = ok && fresh.commit();
    ok = ok && ::fsync(fresh.d->fd) == 0;
    if (ok && d->fd >= 0) {
      struct stat st {};
      if (::fstat(d->fd, &st) == 0) (void)::fchmod(fresh.d->fd, st.st_mode & 07777);
    }
    if (!ok) err = fresh.errorString().isEmpty() ? QStringLiteral("Schreibfehler") : fresh.errorString();
    fresh.close();
    if (ok && (faults::failWrite() || ::rename(tmpName.constData(), QFile::encodeName(d->path).constData()) != 0))
      err = QString::fromLocal8Bit(std::strerror(errno));
  }
  if (!err.isEmpty()) {
    ::unlink(tmpName.constData());
    d->error = QStringLiteral("Der Index %1 konnte nicht neu aufgebaut werden: %2").arg(d->fileName(), err);
    return false;
  }
  // reopen; objects of tags that stay are kept (see reloadTags)
  d->closeFd();
  const bool ro = d->readOnly;
  const QString path = d->path;
  d->damaged = d->interrupted = false;
  d->error.clear();
  d->fd = ::open(QFile::encodeName(path).constData(), (ro ? O_RDONLY : O_RDWR) | O_CLOEXEC);
  if (d->fd < 0) {
    d->tags.clear();
    d->error = QStringLiteral("Die Indexdatei %1 kann nicht geöffnet werden: %2")
                   .arg(d->fileName(), QString::fromLocal8Bit(std::strerror(errno)));
    return false;
  }
  if (!d->readFile()) return false;
  for (auto& def : defs)
    if (CdxTag* t = tag(def.name)) t->setKeyType(def.keyType);
  return true;
}

bool CdxFile::removeAllTags() { return rebuildAll({}, {}); }

void CdxFile::beginUpdate() {
  if (d->depth++ == 0) d->startUpdate();
}

void CdxFile::holdWrites(bool hold) {
  d->hold = hold && !d->readOnly;
  if (!hold && d->depth == 0) d->flushHeld();
}

bool CdxFile::flush() {
  if (d->fd < 0 || d->depth > 0) return d->fd >= 0 && !d->held;
  return d->flushHeld();
}

bool CdxFile::holdsWrites() const { return d->held; }

bool CdxFile::commit() {
  if (d->depth == 0) return true;
  if (--d->depth > 0) return true;
  if (d->fd < 0) return false;
  if (d->damaged) {
    d->dropChanges();
    return false;
  }
  return d->commitNow();
}

void CdxFile::rollback() { d->dropChanges(); }

bool CdxFile::inUpdate() const { return d->depth > 0; }

std::uint32_t CdxFile::changeCounter() const { return d->counter; }
std::int64_t CdxFile::fileSize() const { return d->fileSize; }
FileStamp CdxFile::stampAtRead() const { return d->readStamp; }
FileStamp CdxFile::stamp() const { return fileStampOf(d->fd); }
std::uint64_t CdxFile::readCount() const { return d->reads; }
std::size_t CdxFile::cachedPages() const { return d->nodes.size(); }

void CdxFile::dropCachedPages() {
  if (d->depth > 0 || d->held || !d->dirty.empty()) return;
  d->nodes.clear();
}

bool CdxFile::headerUnchanged() const {
  QByteArray h(kHeaderSize, '\0');
  return d->fd >= 0 && preadAll(d->fd, 0, h.data(), kHeaderSize) && h == d->headerDisk;
}

bool CdxFile::refreshIfChanged() {
  // Holding writes means nobody else writes this file.
  if (d->fd < 0 || d->depth > 0 || d->hold) return false;
  struct stat onDisk {}, mine {};
  if (!d->fdIdentityKnown) {
    if (::fstat(d->fd, &mine) != 0) return false;
    d->fdDev = mine.st_dev;
    d->fdIno = mine.st_ino;
    d->encodedPath = QFile::encodeName(d->path);
    d->fdIdentityKnown = true;
  }
  if (::stat(d->encodedPath.constData(), &onDisk) == 0 && (onDisk.st_ino != d->fdIno || onDisk.st_dev != d->fdDev)) {
    // replaced by a rebuild elsewhere
    const bool ro = d->readOnly;
    const QString path = d->path;
    d->closeFd();
    d->fd = ::open(QFile::encodeName(path).constData(), (ro ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    d->damaged = d->interrupted = false;
    if (d->fd < 0) {
      d->error = QStringLiteral("Die Indexdatei %1 kann nicht geöffnet werden: %2")
                     .arg(d->fileName(), QString::fromLocal8Bit(std::strerror(errno)));
      d->damaged = true;
      return true;
    }
    d->readFile();
    return true;
  }
  QByteArray h(kHeaderSize, '\0');
  if (!preadAll(d->fd, 0, h.data(), kHeaderSize)) return false;
  if (::fstat(d->fd, &mine) == 0 && h == d->headerDisk && mine.st_size == d->fileSize) return false;
  d->damaged = d->interrupted = false;
  d->error.clear();
  d->readFile();
  return true;
}

QString CdxFile::validate() {
  if (d->fd < 0) return QStringLiteral("nicht geöffnet");
  if (d->damaged) return d->error;
  std::set<std::uint32_t> used;
  used.insert(0);
  used.insert(kCdxPageSize);
  QString problem;
  auto check = [&](State& t) -> bool {
    const int kl = t.def.keyLength;
    std::vector<std::vector<std::uint32_t>> levels;
    std::function<bool(std::uint32_t, int, const std::uint8_t*, std::uint32_t)> walk =
        [&](std::uint32_t page, int level, const std::uint8_t* maxKey, std::uint32_t maxRec) -> bool {
      if (level > kMaxDepth) return (problem = QStringLiteral("zu tief")), false;
      if (!used.insert(page).second) return (problem = QStringLiteral("Seite %1 doppelt benutzt").arg(hexPage(page))), false;
      Node* n = d->load(t, page);
      if (!n) return (problem = d->error), false;
      if (std::size_t(level) >= levels.size()) levels.resize(std::size_t(level) + 1);
      levels[std::size_t(level)].push_back(page);
      if ((level == 0) != bool(n->attr & 1)) return (problem = QStringLiteral("Wurzelkennung bei %1").arg(hexPage(page))), false;
      if (level > 0 && n->count() == 0) return (problem = QStringLiteral("leerer Knoten %1").arg(hexPage(page))), false;
      if (maxKey && n->count() > 0 && !n->sameKey(n->count() - 1, maxKey, maxRec))
        return (problem = QStringLiteral("Schlüssel im Elternknoten von %1 falsch").arg(hexPage(page))), false;
      if (!fits(*n, t.pad())) return (problem = QStringLiteral("Knoten %1 zu voll").arg(hexPage(page))), false;
      if (n->leaf()) return true;
      Node copy = *n;
      for (int i = 0; i < copy.count(); ++i)
        if (!walk(copy.child[std::size_t(i)], level + 1, copy.key(i), copy.rec[std::size_t(i)])) return false;
      return true;
    };
    if (!walk(t.root, 0, nullptr, 0)) return false;
    // all leaves on the deepest level, siblings chained left to right
    for (std::size_t lv = 0; lv < levels.size(); ++lv) {
      const auto& pages = levels[lv];
      for (std::size_t i = 0; i < pages.size(); ++i) {
        Node* n = d->load(t, pages[i]);
        if (!n) return (problem = d->error), false;
        if (n->leaf() != (lv + 1 == levels.size())) return (problem = QStringLiteral("Blätter auf verschiedenen Ebenen")), false;
        const std::uint32_t wantLeft = i == 0 ? kNone : pages[i - 1];
        const std::uint32_t wantRight = i + 1 == pages.size() ? kNone : pages[i + 1];
        if (n->left != wantLeft || n->right != wantRight)
          return (problem = QStringLiteral("Nachbarverweise bei %1").arg(hexPage(pages[i]))), false;
      }
    }
    // keys rising over the whole leaf level
    const std::uint8_t* prevKey = nullptr;
    std::uint32_t prevRec = 0;
    std::int64_t total = 0;
    for (auto page : levels.back()) {
      Node* n = d->load(t, page);
      if (!n) return (problem = d->error), false;
      for (int i = 0; i < n->count(); ++i) {
        if (prevKey && compareEntry(prevKey, prevRec, n->key(i), n->rec[std::size_t(i)], kl) >= 0)
          return (problem = QStringLiteral("Schlüssel nicht sortiert")), false;
        if (t.def.unique && prevKey && std::memcmp(prevKey, n->key(i), std::size_t(kl)) == 0)
          return (problem = QStringLiteral("doppelter Schlüssel in eindeutigem Tag")), false;
        prevKey = n->key(i);
        prevRec = n->rec[std::size_t(i)];
        ++total;
      }
    }
    (void)total;
    return true;
  };
  for (auto& t : d->tags) {
    used.insert(t->header);
    used.insert(t->header + kCdxPageSize);
  }
  if (!check(d->bag)) return QStringLiteral("Tag-Verzeichnis: ") + problem;
  for (auto& t : d->tags)
    if (!check(*t)) return QStringLiteral("Tag %1: ").arg(t->def.name) + problem;
  return {};
}

}  // namespace rt::dbf
