// The CDX index: the page format, leaves and branches encoded to their
// pages and decoded from them.

#include "runtime/dbf/cdx_p.h"

namespace rt::dbf {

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
  const int rb = writeLeafWidths(p, eb, dt);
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
  // Room for a few more entries: a node is mostly changed by an insert or
  // two after it is read, and each would otherwise copy the whole node.
  constexpr std::size_t kRoom = 4;
  n.keys.reserve((std::size_t(count) + kRoom) * std::size_t(kl));
  n.keys.assign(std::size_t(count) * std::size_t(kl), 0);
  n.rec.reserve(std::size_t(count) + kRoom);
  n.rec.assign(std::size_t(count), 0);
  n.child.clear();
  if (!n.leaf()) {
    if (count == 0 || count * (kl + 8) > kInteriorSpace) return QStringLiteral("ungültige Schlüsselanzahl %1").arg(count);
    n.child.reserve(std::size_t(count) + kRoom);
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

}  // namespace rt::dbf
