// The CDX index: key encodings (numbers, dates) and building the sorted
// keys of a tag (CdxKeys).

#include "runtime/dbf/cdx_p.h"

namespace rt::dbf {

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

}  // namespace rt::dbf
