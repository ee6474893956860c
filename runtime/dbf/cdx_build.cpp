// The CDX index: building a tag from its sorted keys, and rebuilding
// every tag of the file.

#include "runtime/dbf/cdx_p.h"

namespace rt::dbf {

// Builds a packed tree from sorted, unique entries and returns its root.
// Pages are encoded as they fill, leaves first in key order and then each
// level above, on pages taken one after the other. In a file nobody reads
// yet (bulkImages, the rebuild's new file) the encoded pages go straight
// into one image per run of pages, written by the commit; otherwise they
// become nodes like any changed page.
std::uint32_t CdxFile::Impl::bulkBuild(State& t, const CdxKeys& entries) {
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
    const int rb = writeLeafWidths(p, eb, dt);
    wr16(p, root ? 3 : 2);
    wr16(p + 2, std::uint32_t(count));
    wr32(p + 4, left);
    wr32(p + 8, right);
    wr16(p + 12, std::uint32_t(kLeafSpace - count * eb - (kCdxPageSize - pos)));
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

}  // namespace rt::dbf
