// The CDX index: the tree of a tag. Pages loaded and taken, descents and
// cursor steps, insert, delete, split and merge, and the tag's operations.

#include "runtime/dbf/cdx_p.h"

namespace rt::dbf {

// -- pages --------------------------------------------------------------
Node* CdxFile::Impl::load(State& t, std::uint32_t page) {
  // A page comes from the node cache or is read, decoded and cached. Each null return is preceded
  // by fail(), so callers only pass the failure on.
  if (Node* hit = nodes.find(page)) {
    // A node's keys were decoded with its owner's key length and pad byte, so a page reached from
    // a second tag can't share the cached node.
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
  // freePage() queues the free list link of a page here. A tree link to such a page would bring a
  // freed page back into use.
  if (rawWrites.count(page)) {
    fail(QStringLiteral("Verweis auf die freie Seite %1").arg(hexPage(page)));
    return nullptr;
  }
  QByteArray raw(kCdxPageSize, Qt::Uninitialized);
  if (!readBytes(page, raw.data(), kCdxPageSize)) {
    fail(QStringLiteral("Seite %1 nicht lesbar").arg(hexPage(page)));
    return nullptr;
  }
  // Decoding goes into a local node, so a page that fails its checks leaves nothing in the cache.
  Node n;
  QString why = decodeNode(raw, t.def.keyLength, t.pad(), fileSize, n);
  if (!why.isEmpty()) {
    fail(QStringLiteral("Seite %1: %2").arg(hexPage(page), why));
    return nullptr;
  }
  n.owner = t.header;
  n.pad = t.pad();
  // The raw image stays with the node; touch() and freePage() put it into `before` when the page
  // is first changed or freed.
  n.disk = raw;
  Node& slot = nodes[page];
  slot = std::move(n);
  return &slot;
}

// Marks a node as changed; callers here do this before they alter it. The new version sends
// cursors back to a fresh descent, and a count of -1 makes keyCount() count again.
void CdxFile::Impl::touch(State& t, std::uint32_t page, Node* n) {
  keepHeld(page, *n);
  if (!dirty.count(page)) {
    dirty.insert(page);
    // A node made by newNode() has no disk image and so leaves none in `before`. An image already
    // there is the older one and is kept.
    if (!n->disk.isEmpty() && !before.count(page)) before[page] = n->disk;
  }
  t.version++;
  t.count = -1;
}

void CdxFile::Impl::touchHeader(State& t) {
  if (&t == &bag) {
    headerDirty = true;
    return;
  }
  if (!t.headerDirty && !before.count(t.header) && !diskImage(t).isEmpty()) before[t.header] = t.disk;
  t.headerDirty = true;
}

// Takes the head of the free list, or else extends the file by one page. The page number is its
// byte offset.
std::uint32_t CdxFile::Impl::allocPage() {
  while (freeList != kNone) {
    const std::uint32_t page = freeList;
    QByteArray raw;
    auto it = rawWrites.find(page);
    if (it != rawWrites.end()) {
      // A page freed but not yet written has its current link in rawWrites, and what the file
      // holds at that place is older.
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
    // When the page fails the check, `next` is kNone, so the whole rest of the list is dropped and
    // the page comes from the end of the file.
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
  // newSize grows at once, before anything is written, so the next call gets the following page.
  // Until then load() finds such a page through the node cache, as fileSize does not cover it.
  const auto page = std::uint32_t(newSize);
  newSize += kCdxPageSize;
  return page;
}

// Puts a page at the head of the free list. Pointers to its node are invalid afterwards, so
// callers copy the links and child numbers they still need first.
void CdxFile::Impl::freePage(std::uint32_t page) {
  if (Node* n = nodes.find(page)) {
    keepHeld(page, *n);
    if (!n->disk.isEmpty() && !before.count(page)) before[page] = n->disk;
    nodes.erase(page);
  }
  dirty.erase(page);
  heldDirty.erase(page);
  QByteArray raw(kCdxPageSize, '\0');
  // The end of the list is kNone in memory but 0 on the page. Freeing page 1024 and then 1536 on
  // an empty list stores link 0 in the first and 1024 in the second, and allocPage() hands out
  // 1536 first.
  wr32(bytes(raw), freeList == kNone ? 0 : freeList);
  rawWrites[page] = raw;
  freeList = page;
  headerDirty = true;
}

// Creates an empty node that is dirty from the start, since it exists only in the cache until it
// is written. The caller fills in entries and neighbours.
std::uint32_t CdxFile::Impl::newNode(State& t, std::uint16_t attr) {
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

// Walks from the root to the leaf position for (k, r). `path` gets the branches passed with the
// child index taken in each, root first; the leaf itself goes only to `out`. The index may equal
// the leaf's count, so callers check it or settle the position.
bool CdxFile::Impl::descend(State& t, const std::uint8_t* k, std::uint32_t r, bool strict, Path* path, Pos* out) {
  std::uint32_t page = t.root;
  for (int level = 0; level < kMaxDepth; ++level) {
    Node* n = load(t, page);
    if (!n) return false;
    int idx = n->bound(k, r, strict);
    if (n->leaf()) {
      *out = {page, idx};
      return true;
    }
    // A branch entry carries the greatest key below it. With entries 10, 20, 30 a search for 35
    // gives index 3, which has no child, so it goes to the last child, index 2. After an insert
    // there settle() raises the 30 to 35.
    if (idx == n->count()) idx = n->count() - 1;
    if (path) path->push_back({page, idx});
    page = n->child[std::size_t(idx)];
  }
  // Running out of levels means that the child links loop or the tree is deeper than kMaxDepth.
  return fail(QStringLiteral("Zyklus in den Knotenverweisen"));
}

// Goes down the first or last child of each branch. An empty leaf yields index 0 or -1, which
// settleForward() or settleBackward() then moves on.
bool CdxFile::Impl::descendEdge(State& t, bool last, Pos* out) {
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
bool CdxFile::Impl::settleForward(State& t, Pos& p) {
  // False means a fault. Reaching the end of the chain is a success that leaves `p` invalid, so
  // callers must test both.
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
    // The last key here must sort before the first key on the right. As the entries strictly rise,
    // a chain of filled leaves can't lead back to itself unnoticed.
    if (n->count() > 0 && r->count() > 0 &&
        compareEntry(n->key(n->count() - 1), n->rec.back(), r->key(0), r->rec[0], n->keyLen) >= 0)
      return fail(QStringLiteral("Zyklus oder Unordnung bei Seite %1").arg(hexPage(right)));
    // Empty leaves have no keys to compare, so a loop through them is caught by their number
    // instead.
    if (r->count() == 0 && ++empties > kMaxEmptyRun) return fail(QStringLiteral("Zyklus in den Nachbarverweisen"));
    p = {right, 0};
  }
  return true;
}

// The mirror of settleForward(): an index of -1 moves to the left leaf's last entry, and reaching
// the start leaves `p` invalid with a true result.
bool CdxFile::Impl::settleBackward(State& t, Pos& p) {
  int empties = 0;
  while (p.valid()) {
    Node* n = load(t, p.page);
    if (!n) return false;
    // An index past the end means the last entry here. If the leaf is empty this gives -1 and the
    // walk goes on to the left.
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

// Copies the entry out, so the cursor stays usable when its node leaves the cache. A position
// without an entry gives an invalid cursor.
CdxCursor CdxFile::Impl::cursorAt(State& t, const Pos& p) {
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

// Tells whether the cursor's remembered place still holds its entry, which saves a descent. It
// looks only in the cache and reads nothing: a page no longer there counts as a miss, and the
// caller searches by key.
bool CdxFile::Impl::cursorNode(State& t, const CdxCursor& c, Pos* out) {
  if (c.version != t.version || c.key.size() != t.def.keyLength) return false;
  const Node* n = nodes.find(c.page);
  if (!n || n->owner != t.header || c.index < 0 || c.index >= n->count()) return false;
  if (!n->sameKey(c.index, bytes(c.key), c.recno)) return false;
  *out = {c.page, c.index};
  return true;
}

// The cursor moved to `p`, reusing its key's storage (walks step
// without an allocation per entry).
void CdxFile::Impl::moveCursor(State& t, const Pos& p, CdxCursor& c) {
  Node* n = p.valid() ? load(t, p.page) : nullptr;
  if (!n || p.idx < 0 || p.idx >= n->count()) {
    c = CdxCursor{};
    return;
  }
  c.valid = true;
  if (c.key.size() != n->keyLen) c.key.resize(n->keyLen);
  // data() detaches a key shared with another QByteArray, so a copy taken from the cursor earlier
  // keeps its bytes.
  std::memcpy(c.key.data(), n->key(p.idx), std::size_t(n->keyLen));
  c.recno = n->rec[std::size_t(p.idx)];
  c.page = p.page;
  c.index = p.idx;
  c.version = t.version;
}

// Finds the entry after the cursor's. False covers both a fault and the end of the tag.
bool CdxFile::Impl::physNextPos(State& t, const CdxCursor& c, Pos* p) {
  if (!c.valid) return false;
  if (cursorNode(t, c, p)) {
    p->idx++;
  } else {
    // The remembered place is stale, so the search is by key and record number. The strict bound
    // lands behind that entry, and also works if it has been removed meanwhile.
    QByteArray k = normalized(t, c.key);
    if (!descend(t, bytes(k), c.recno, true, nullptr, p)) return false;
  }
  return settleForward(t, *p) && p->valid();
}

bool CdxFile::Impl::physPrevPos(State& t, const CdxCursor& c, Pos* p) {
  if (!c.valid) return false;
  if (!cursorNode(t, c, p)) {
    // Not strict here: the bound is the entry itself, or where it would stand, and the decrement
    // below reaches the one before it.
    QByteArray k = normalized(t, c.key);
    if (!descend(t, bytes(k), c.recno, false, nullptr, p)) return false;
  }
  p->idx--;
  return settleBackward(t, *p) && p->valid();
}

CdxCursor CdxFile::Impl::physNext(State& t, const CdxCursor& c) {
  Pos p;
  if (!physNextPos(t, c, &p)) return {};
  return cursorAt(t, p);
}

CdxCursor CdxFile::Impl::physPrev(State& t, const CdxCursor& c) {
  Pos p;
  if (!physPrevPos(t, c, &p)) return {};
  return cursorAt(t, p);
}

// Moves the cursor in place. At the end, and on a fault, it becomes invalid.
void CdxFile::Impl::physStep(State& t, CdxCursor& c, bool forward) {
  Pos p;
  if (!(forward ? physNextPos(t, c, &p) : physPrevPos(t, c, &p))) {
    c = CdxCursor{};
    return;
  }
  moveCursor(t, p, c);
}

CdxCursor CdxFile::Impl::physFirst(State& t) {
  Pos p;
  // The first leaf may be empty, so the edge position still has to be settled on a real entry.
  if (!descendEdge(t, false, &p) || !settleForward(t, p)) return {};
  return cursorAt(t, p);
}

CdxCursor CdxFile::Impl::physLast(State& t) {
  Pos p;
  if (!descendEdge(t, true, &p) || !settleBackward(t, p)) return {};
  return cursorAt(t, p);
}

// Sum of the key counts of the leaves left of `page`.
bool CdxFile::Impl::countLeft(State& t, std::uint32_t page, std::int64_t* sum) {
  *sum = 0;
  // No walk through valid links has more steps than the file has pages, new ones included. The
  // leaf `page` itself is not in the sum.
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
bool CdxFile::Impl::settle(State& t, Path& path, std::uint32_t page, bool removal) {
  // `level` counts the branches above `page`, so path[level - 1] is its parent and the index of
  // its entry there. Each round repairs one node and then moves up, because the repair may have
  // emptied, overfilled or rekeyed the parent.
  const std::uint8_t pad = t.pad();
  std::size_t level = path.size();
  while (true) {
    Node* n = load(t, page);
    if (!n) return false;
    const bool isRoot = level == 0;
    if (!isRoot && n->count() == 0) {
      // The neighbours are joined first, as the links are read from `n` and freePage() discards
      // it.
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
        // A split root gets a new root above it with two entries, each under the greatest key of
        // its half. The tree grows by one level only here.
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
      // The old entry now stands for the left half alone. If a child with greatest key 40 splits
      // after 20, its entry goes from 40 to 20 and a new entry 40 for the right half follows it.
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
        // The child's number was copied out above because the root's node is gone after this call.
        freePage(page);
        Node* c = load(t, childPage);
        if (!c) return false;
        touch(t, childPage, c);
        c->attr |= 1;
        t.root = childPage;
        touchHeader(t);
        page = childPage;
        // The level stays 0, so the new root is looked at in turn and may also give way to a
        // single child.
        continue;
      }
      if (!n->leaf() && n->count() == 0) {
        // The last child is gone: the branch turns into an empty root leaf on the same page, so
        // t.root stays as it is.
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
      // The right neighbour is preferred, and the last child joins its left one. Either way the
      // left page of the pair survives. A node without a sibling under this parent stays thin.
      if (pi + 1 < parent->count()) {
        if (!tryMerge(t, pp, pi, &merged)) return false;
      } else if (pi > 0) {
        if (!tryMerge(t, pp, pi - 1, &merged)) return false;
      }
      if (merged) {
        // The merge has already set the parent's key and removed an entry, so the parent is next
        // and may itself be thin now.
        page = pp;
        --level;
        continue;
      }
      parent = load(t, pp);
      n = load(t, page);
      if (!parent || !n) return false;
    }
    // Once the parent's key agrees nothing above can differ. A change in the middle of a leaf ends
    // here at the first level, while a new greatest key goes up until an entry matches.
    if (parent->sameKey(pi, n->key(n->count() - 1), n->rec.back())) return true;
    touch(t, pp, parent);
    n = load(t, page);
    parent->setKey(pi, n->key(n->count() - 1), n->rec.back());
    page = pp;
    --level;
  }
}

// Space of two neighbouring leaves as one.
int CdxFile::Impl::pairUsage(const Node& l, const Node& r) {
  // The sum of the two pages' sizes would not do: the larger record number of both sets the width
  // of every entry, and the right leaf's first key is now stored against the left leaf's last one.
  const int kl = l.keyLen;
  std::uint32_t maxRec = 0;
  for (auto x : l.rec) maxRec = std::max(maxRec, x);
  for (auto x : r.rec) maxRec = std::max(maxRec, x);
  int stored = 0;
  const int total = l.count() + r.count();
  // The first key has no predecessor, so it starts from null.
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
bool CdxFile::Impl::tryMerge(State& t, std::uint32_t parentPage, int li, bool* merged) {
  *merged = false;
  // True with `merged` false means that the two can't be joined, which is no fault. Nothing has
  // been changed in that case.
  Node* parent = load(t, parentPage);
  if (!parent) return false;
  const std::uint32_t lp = parent->child[std::size_t(li)], rp = parent->child[std::size_t(li + 1)];
  Node* l = load(t, lp);
  Node* r = load(t, rp);
  if (!l || !r) return false;
  if (l->leaf() != r->leaf() || l->right != rp || r->left != lp || r->count() == 0) return true;
  // Branch entries are not compressed: each takes its key plus four bytes for the record number
  // and four for the child. With a key length of 10, 22 entries need 22 * 18 = 396 bytes.
  const bool fitsTogether = l->leaf() ? pairUsage(*l, *r) <= kLeafSpace
                                      : (l->count() + r->count()) * (l->keyLen + 8) <= kInteriorSpace;
  if (!fitsTogether) return true;
  touch(t, lp, l);
  // Every key on the right sorts after those on the left, so appending keeps the order.
  l->keys.insert(l->keys.end(), r->keys.begin(), r->keys.end());
  l->rec.insert(l->rec.end(), r->rec.begin(), r->rec.end());
  if (!l->leaf()) l->child.insert(l->child.end(), r->child.begin(), r->child.end());
  l->maxRec = std::max(l->maxRec, r->maxRec);
  for (auto x : r->rec) l->maxRec = std::max(l->maxRec, x);
  // The old bound covered only the left page's entries.
  l->usageBound = -1;
  l->right = r->right;
  // The node beyond the pair still names the right page as its left neighbour and must be pointed
  // at the survivor before that page is freed.
  if (r->right != kNone) {
    Node* rr = load(t, r->right);
    if (!rr) return false;
    touch(t, l->right, rr);
    rr->left = lp;
  }
  parent = load(t, parentPage);
  touch(t, parentPage, parent);
  // The surviving entry takes over the greatest key of the joined node before the right page's
  // entry is removed.
  parent->setKey(li, l->key(l->count() - 1), l->rec.back());
  parent->eraseAt(li + 1);
  freePage(rp);
  *merged = true;
  return true;
}

// Takes a node out of its level's chain by joining its neighbours. The node's own links stay, and
// the caller frees the page.
bool CdxFile::Impl::unlink(State& t, Node* n) {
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

// Keeps the first k entries on `page` and moves the rest to a new right neighbour. The parent is
// not touched here; settle() enters both halves there.
bool CdxFile::Impl::split(State& t, std::uint32_t page, std::uint32_t* rightPage) {
  Node* n = load(t, page);
  if (!n) return false;
  const std::uint8_t pad = t.pad();
  const int count = n->count();
  // The middle serves a branch as it is, since its entries are all of one size. Leaf keys are
  // compressed, so equal counts may need very different space.
  int k = count / 2;
  if (n->leaf()) {
    // the split point nearest the middle where both halves fit
    int best = -1;
    for (int off = 0; off < count && best < 0; ++off) {
      // For 9 entries the tries are 4, then 3 and 5, then 2 and 6. Each half is measured on its
      // own, as the right one's first key can no longer leave out a prefix shared with its
      // predecessor.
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
  // Bit 0 marks a root. The new node keeps the other bits, so a root leaf (3) gives a plain leaf
  // (2) and a root branch (1) a plain branch (0).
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
  // The left half also stops being a root, because settle() puts a new one above it.
  n->attr &= std::uint16_t(~1u);
  n->usageBound = -1;
  // The new page goes into the chain between `page` and its former right neighbour, whose back
  // link is set below.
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

bool CdxFile::Impl::insertEntry(State& t, const QByteArray& key, std::uint32_t recno) {
  const std::uint8_t* k = bytes(key);
  Pos p;
  if (t.def.unique) {
    // Record number 0 finds the first entry with this key, whatever its record. It may be the
    // first one of the next leaf, hence the settling.
    if (!descend(t, k, 0, false, nullptr, &p) || !settleForward(t, p)) return false;
    if (p.valid()) {
      Node* n = load(t, p.page);
      if (!n) return false;
      // A unique tag keeps the entry it has: a second record with the same key is left out, and
      // the call still succeeds.
      if (std::memcmp(n->key(p.idx), k, std::size_t(t.def.keyLength)) == 0) return true;
    }
  }
  // The path's storage is shared by insertEntry() and removeEntry() to save allocations. It is
  // valid only until the next of these calls.
  Path& path = scratchPath;
  path.clear();
  if (!descend(t, k, recno, false, &path, &p)) return false;
  Node* leaf = load(t, p.page);
  if (!leaf) return false;
  // The same key with the same record number is already there, so nothing changes and no page
  // becomes dirty.
  if (p.idx < leaf->count() && leaf->sameKey(p.idx, k, recno)) return true;
  touch(t, p.page, leaf);
  leaf->insertAt(p.idx, k, recno, 0);
  return settle(t, path, p.page, false);
}

bool CdxFile::Impl::removeEntry(State& t, const QByteArray& key, std::uint32_t recno) {
  const std::uint8_t* k = bytes(key);
  Path& path = scratchPath;
  path.clear();
  Pos p;
  if (!descend(t, k, recno, false, &path, &p)) return false;
  Node* leaf = load(t, p.page);
  if (!leaf) return false;
  // Removing an entry that is not there counts as success, which replace() relies on when the old
  // key was never indexed.
  if (p.idx >= leaf->count() || !leaf->sameKey(p.idx, k, recno)) return true;
  touch(t, p.page, leaf);
  leaf->eraseAt(p.idx);
  return settle(t, path, p.page, true);
}

// Pages of a tag's tree (for freeing); false on any fault (nothing freed then).
bool CdxFile::Impl::collectPages(State& t, std::uint32_t page, int level, std::vector<std::uint32_t>& out) {
  // More pages than the file holds means that some are reached twice, and the depth limit stops a
  // loop of child links.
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

// Other letters are ignored. Only a change between 'C' and the other types matters to the nodes:
// 'C' pads with blanks, 'N' and 'D' both with zero bytes.
void CdxTag::setKeyType(char type) {
  if (type != 'C' && type != 'N' && type != 'D') return;
  if (type == state_->def.keyType) return;
  if ((state_->def.keyType == 'C') != (type == 'C')) {
    // decoded keys depend on the pad byte: drop this tag's clean nodes
    const std::uint32_t owner = state_->header;
    const auto& dirty = file_->d->dirty;
    file_->d->nodes.eraseIf([&](std::uint32_t page, Node& n) {
      if (n.owner != owner) return false;
      // A dirty node holds changes the file lacks and must stay. It gets the new pad byte and
      // loses its space bound, because trailing bytes are now counted differently.
      if (!dirty.count(page)) return true;
      n.pad = type == 'C' ? ' ' : 0;
      n.usageBound = -1;
      return false;
    });
  }
  state_->def.keyType = type;
  state_->version++;
}

// Brings a key to the tag's length, which the tree code compares and copies without checking. With
// length 5 in a 'C' tag, "AB" gets three blanks and "ABCDEFG" becomes "ABCDE".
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
  // Compared after padding, so keys that differ only in trailing pad bytes cause no change.
  if (o == n) return true;
  // Both steps run inside one change, and the insert only if the removal succeeded.
  return file_->d->change(
      [&] { return file_->d->removeEntry(*state_, o, recno) && file_->d->insertEntry(*state_, n, recno); });
}

bool CdxTag::contains(const QByteArray& key, std::uint32_t recno) {
  auto& d = *file_->d;
  if (d.fd < 0 || d.damaged) return false;
  // The cache is trimmed before a node pointer is taken, not while one is in use.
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
  // Entries are stored ascending for every tag. A descending one is read from the other end, and
  // next() and prev() swap directions to match.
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
  // Forward in a descending tag is a step back in the stored order.
  d.physStep(*state_, at, forward != descending());
}

CdxCursor CdxTag::seek(const QByteArray& key, CdxSeek mode, bool soft, bool* found) {
  if (found) *found = false;
  auto& d = *file_->d;
  if (d.fd < 0 || d.damaged) return {};
  d.trimCache();
  const int kl = keyLength();
  // An exact search pads the key and compares its full length. Otherwise only the given bytes
  // count: "AB" then also matches "ABCDE", and an empty key matches the first entry in the tag's
  // order.
  QByteArray probe = mode == CdxSeek::Exact ? normalizeKey(key) : key.left(kl);
  const int n = probe.size();
  auto matches = [&](const CdxCursor& c) {
    return c.valid && std::memcmp(c.key.constData(), probe.constData(), std::size_t(n)) == 0;
  };
  Pos p;
  CdxCursor c;
  if (!descending()) {
    // Filled with zero bytes and record number 0, the probe sorts no later than any entry that
    // begins with it, so the first such entry is found.
    const QByteArray lo = probe + QByteArray(kl - n, '\0');
    if (!d.descend(*state_, bytes(lo), 0, false, nullptr, &p) || !d.settleForward(*state_, p)) return {};
    c = d.cursorAt(*state_, p);
  } else {
    // The reverse case: filled with 0xFF and the highest record number, the strict bound lies
    // behind the last entry with this beginning. One step back reaches it, if need be in the leaf
    // to the left.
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
  // A soft search returns the entry it stopped at, the next one in the tag's order, with `found`
  // still false.
  return soft ? c : CdxCursor{};
}

std::int64_t CdxTag::keyCount() {
  auto& d = *file_->d;
  if (d.fd < 0 || d.damaged) return 0;
  if (state_->count >= 0) return state_->count;
  d.trimCache();
  CdxCursor c = d.physLast(*state_);
  // An empty tag and a fault both give an invalid cursor. Only the empty tag's 0 is remembered.
  if (!c.valid) return d.damaged ? 0 : (state_->count = 0);
  std::int64_t left = 0;
  if (!d.countLeft(*state_, c.page, &left)) return 0;
  // With 30 and 25 keys in the leaves to the left and the last key at index 11, the count is 55 +
  // 11 + 1 = 67.
  return state_->count = left + c.index + 1;
}

// The 1-based place of an entry in the tag's order, or 0 if it is not there.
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
  // In a descending tag the place is counted from the other end: the third of 10 stored keys is
  // number 10 - 3 + 1 = 8.
  return descending() ? keyCount() - pos + 1 : pos;
}

std::vector<CdxEntry> CdxTag::entries() {
  std::vector<CdxEntry> out;
  // The list follows the tag's order, and the walk ends at the first invalid cursor.
  for (CdxCursor c = first(); c.valid; c = next(c)) out.push_back({c.key, c.recno});
  return out;
}

}  // namespace rt::dbf
