// The CDX index: writing. File reads and writes, an update's commit and
// rollback, the held writes and their flush.

#include "runtime/dbf/cdx_p.h"

namespace rt::dbf {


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

void CdxFile::Impl::dropChanges() {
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
bool CdxFile::Impl::commitNow() {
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
bool CdxFile::Impl::flushHeld() {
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

bool CdxFile::Impl::writeAll() {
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

}  // namespace rt::dbf
