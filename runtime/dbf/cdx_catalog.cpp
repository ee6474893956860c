// The CDX index: the file and tag headers, the tag catalogue (reading,
// adding), opening and creating the file, taking in other processes'
// changes, and the validation.

#include "runtime/dbf/cdx_p.h"

namespace rt::dbf {

// The parse of an index file's header, tag directory and tag headers, kept
// for the process by the file's identity. It is a function of the bytes it
// read and of the file's size alone, so an open finding those bytes and
// that size again takes it instead of walking the directory and parsing
// the headers anew. (Change times would not do: they move in clock ticks,
// and a commit within the same tick that reuses a free page keeps the
// size.)
struct KeptParse {
  std::int64_t size = 0;
  // File offsets that also index the prefix buffer, because a parse is kept only when everything
  // it read lay inside that prefix.
  std::vector<std::pair<std::int64_t, int>> ranges;  // (offset, length) the parse read
  // readFile compares these range by range, advancing by each length, so their order must match
  // `ranges` exactly.
  QByteArray bytes;   // their contents, one after the other
  QByteArray header;  // the file header (shared by the opens that take it)
  std::vector<ListedTag> tags;
};

// Keyed by device and inode, so a file renamed in place still finds its entry and a replacement
// under the same path does not take the old one by name.
std::map<std::pair<dev_t, ino_t>, KeptParse>& keptParses() {
  static std::map<std::pair<dev_t, ino_t>, KeptParse> kept;
  return kept;
}

// -- headers ------------------------------------------------------------
// The tag header as in the file (read now when the open left it); empty
// for a new tag or when it cannot be read.
const QByteArray& CdxFile::Impl::diskImage(const State& t) const {
  // takeTags clears the image while leaving onDisk set, so the first header rewrite after an open
  // or a reload pays for this read and a plain lookup doesn't.
  if (t.onDisk && t.disk.isEmpty() && fd >= 0) {
    QByteArray h(kHeaderSize, Qt::Uninitialized);
    if (preadAll(fd, t.header, h.data(), kHeaderSize)) t.disk = h;
  }
  return t.disk;
}

// A header already in the file is taken as it stands and only its root is replaced, so bytes this
// code does not interpret survive a rewrite. Only a tag without an image gets its fields from the
// definition.
QByteArray CdxFile::Impl::buildTagHeader(const State& t) const {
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
    // Both lengths count the closing zero. A key expression of 4 characters gives keyLen 5, so the
    // FOR expression starts at 512 + 5 = 517. The limit in addTag keeps both within the 512 bytes
    // of the pool.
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

QByteArray CdxFile::Impl::buildFileHeader(std::uint32_t newCounter) const {
  QByteArray h = headerDisk;
  std::uint8_t* p = bytes(h);
  wr32(p, bag.root);
  // On disk 0 stands for an empty free list, in memory it is kNone; parseFileHeader turns it back.
  // Page 0 holds the file header and so can't be a free page.
  wr32(p + 4, freeList == kNone ? 0 : freeList);
  wr32(p + kCounterOffset, newCounter);
  // writeAll sets the mark before the first page and writes this header last. Clearing the mark
  // here is what declares the update complete; a crash before it leaves the mark for the next open
  // to find.
  wr32(p + kMarkOffset, 0);
  return h;
}

QByteArray CdxFile::Impl::freshFileHeader(std::uint32_t root) {
  QByteArray h(kHeaderSize, '\0');
  std::uint8_t* p = bytes(h);
  wr32(p, root);
  wr16(p + 12, kCdxTagNameLength);
  p[14] = kOptCompact | kOptCompound | kOptStructural;
  p[15] = 1;
  // The lengths of two empty expressions, each counting its closing zero; the pool itself stays
  // zeroed.
  wr16(p + 504, 1);
  wr16(p + 506, 1);
  wr16(p + 510, 1);
  return h;
}

// Sets the state that lives in the file header: the directory's root, the free list, the counter
// and the interruption mark. dropChanges calls it too, to go back to headerDisk. fileSize must be
// set before, since the root is checked against it.
bool CdxFile::Impl::parseFileHeader(const QByteArray& h) {
  const std::uint8_t* p = bytes(h);
  // Header offset 0 identifies the directory as the owner of its nodes; writeAll looks owners up
  // by this value.
  bag.header = 0;
  bag.root = rd32(p);
  bag.def = {};
  // Taken from the file and not from kCdxTagNameLength; find and addTag build their name keys at
  // this length.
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

// The caller must have set the name, which the messages quote, and fileSize must be current for
// the check of the root. The header holds no key type; takeTags supplies it.
bool CdxFile::Impl::parseTagHeader(ListedTag& t, const char* h) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(h);
  t.root = rd32(p);
  t.def.keyLength = rd16(p + 12);
  const std::uint8_t opt = p[14];
  t.def.unique = opt & kOptUnique;
  t.def.descending = rd16(p + 502) != 0;
  const char* pool = h + 512;
  // Ends are found by the zero bytes, not by the stored lengths. Without a zero the result is 512
  // and the whole pool is the key expression.
  const int keyEnd = int(std::find(pool, pool + 512, '\0') - pool);
  t.def.keyExpression = QByteArray(pool, keyEnd);
  t.def.forExpression.clear();
  // At 511 the zero is the pool's last byte and at 512 there is none; in both cases no room is
  // left for a FOR expression.
  if (keyEnd < 511) {
    const char* f = pool + keyEnd + 1;
    const int forEnd = int(std::find(f, pool + 512, '\0') - f);
    // Text behind the key expression counts as a FOR expression even when the option bit is not
    // set.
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
bool CdxFile::Impl::listTags(std::vector<ListedTag>& out) {
  // The directory may have changed in the file, so what was derived from its former contents, such
  // as the count, must not be used any longer.
  bag.version++;
  bag.count = -1;
  // Each directory entry has the padded tag name as its key and the offset of the tag header as
  // its record number, the way addTag inserts it.
  std::vector<std::pair<QByteArray, std::uint32_t>> dir;
  CdxCursor c = physFirst(bag);
  while (c.valid) {
    // The limit also ends the walk when the chain of entries in a bad file never does.
    if (int(dir.size()) >= kMaxTags) return fail(QStringLiteral("zu viele Tags"));
    dir.emplace_back(c.key, c.recno);
    c = physNext(bag, c);
  }
  // The cursor turns invalid at the end of the directory and on a page that can't be read; this
  // flag tells the two apart.
  if (damaged) return false;
  out.reserve(dir.size());
  for (auto& [key, offset] : dir) {
    // The header must start on a page boundary, behind the file header, and end within the file.
    // The sum is formed in 64 bits, so an offset near 4 GiB can't wrap round and pass.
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
      // Only the displayed name is trimmed: the key "NAME" followed by six blanks gives the name
      // "NAME", while nameKey keeps all ten bytes for the comparison in find.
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
void CdxFile::Impl::takeTags(const std::vector<ListedTag>& listed) {
  // The CdxTag handed to callers lives inside its State. Moving the unique_ptr keeps the State at
  // its address, so such pointers survive a reload as long as the name is still listed; a State
  // not taken over is destroyed with `old`.
  std::vector<std::unique_ptr<State>> old;
  old.swap(tags);
  tags.reserve(listed.size());
  for (const ListedTag& l : listed) {
    std::unique_ptr<State> s;
    // A State already taken is null here, so a second listed tag of the same name gets a fresh
    // one.
    for (auto& o : old)
      if (o && o->nameKey == l.nameKey) s = std::move(o);
    // The tag header does not record the key type, so a new tag counts as 'C' until the type is
    // set from outside.
    const char keepType = s ? s->def.keyType : 'C';
    if (!s) s = std::make_unique<State>(self);
    s->header = l.header;
    // The old image may no longer match the file; with onDisk set, diskImage reads it again when
    // needed.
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
bool CdxFile::Impl::reloadTags() {
  // The tags found before a fault are taken even so, and the result tells the caller that the list
  // is incomplete.
  std::vector<ListedTag> listed;
  const bool ok = listTags(listed);
  takeTags(listed);
  return ok;
}

// Drops the cached nodes and pending changes, then sets up the state from the file, either from a
// kept parse or by walking the directory. Opening, creating and refreshing all end here. Anything
// still to be written must be flushed before.
bool CdxFile::Impl::readFile() {
  nodes.clear();
  dirty.clear();
  rawWrites.clear();
  before.clear();
  struct stat st {};
  if (::fstat(fd, &st) != 0) return ioFail(QStringLiteral("gelesen"), errno);
  // Taken before the contents are read, so a change made by another process during the read shows
  // up as a differing stamp later.
  readStamp = fileStampOf(st);
  ++reads;
  // A file whose write permission bits are all off is used read-only,
  // also by a user (root) whom the system would let write it.
  if (!(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH))) readOnly = true;
  // The two sizes are equal while no update is pending; newSize runs ahead when pages are added,
  // and writeAll extends the file by the difference.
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
  // The size has to match as well as the bytes, since the parse checked roots and header offsets
  // against it.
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
      // The kept parse replaces just the walk of the directory and the tag headers. Free list,
      // counter and mark must still be set from the header.
      if (!parseFileHeader(headerDisk)) return false;
      takeTags(k.tags);
      return true;
    }
  }
  prefix = buffer.data();
  prefixSize = size;
  // Starts with the file header, which is copied from the buffer directly and so is not recorded
  // by readBytes.
  std::vector<std::pair<std::int64_t, int>> ranges{{0, kHeaderSize}};
  readRanges = &ranges;
  readPastPrefix = false;
  // Runs on every return below. `ranges` is local and the buffer is reused by the next open, so
  // neither pointer may outlive this call; later reads then go to the file.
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
  // Reads beyond the prefix are not recorded in `ranges`. A parse that depended on one could not
  // be compared at the next open and is therefore not kept.
  if (ok && !readPastPrefix) {
    // Bounds the map at 64 files by emptying it whole. Replacing the entry of a known file doesn't
    // make it grow and so doesn't empty it.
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
bool CdxFile::Impl::readBytes(std::int64_t offset, char* out, int length) const {
  if (prefix && offset >= 0 && offset + length <= prefixSize) {
    std::memcpy(out, prefix + offset, std::size_t(length));
    if (readRanges) readRanges->emplace_back(offset, length);
    return true;
  }
  // Tells readFile that the parse can't be kept; readFile resets it before each walk.
  readPastPrefix = true;
  return preadAll(fd, offset, out, length);
}

// Compares key bytes at the directory's key length, the same form in which the names stand in the
// file.
State* CdxFile::Impl::find(const QString& name) {
  const QByteArray k = nameKey(name, bag.def.keyLength);
  for (auto& t : tags)
    if (t->nameKey == k) return t.get();
  return nullptr;
}

bool CdxFile::Impl::openPath(const QString& p, bool ro) {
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
  // Reached with the errno of the last attempt, which is the read-only one when the first was
  // refused.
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

// ---- CdxFile -------------------------------------------------------------

CdxFile::CdxFile() : d(std::make_unique<Impl>()) {
  // takeTags needs it to construct each State with its file.
  d->self = this;
  d->bag.header = 0;
}

CdxFile::~CdxFile() { close(); }

// close() first commits and flushes whatever the object still had pending for the former file.
bool CdxFile::open(const QString& path, bool readOnly) {
  close();
  return d->openPath(path, readOnly);
}

// Writes a file header and one empty root page behind it, the smallest file readFile accepts, then
// reads it back so that the state is set up the same way as by an open. O_EXCL makes an existing
// file an error instead of overwriting it.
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
  // Root and leaf at once, as the tree has no entries yet; addTag starts a tag's tree the same
  // way.
  root.attr = 3;
  root.keyLen = kCdxTagNameLength;
  image += encodeNode(root, ' ');
  if (!pwriteAll(d->fd, 0, image.constData(), image.size())) {
    // Must come before closing and unlinking, which could change errno.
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
  // refreshIfChanged keeps the encoded path along with the identity. Left as known, it would go on
  // checking the old path.
  d->fdIdentityKnown = false;
  return true;
}

// An update still open is committed, not rolled back. The CdxTag pointers handed out end here,
// since they point into the States cleared below.
bool CdxFile::close() {
  bool ok = true;
  if (d->fd >= 0) {
    if (d->depth > 0) {
      d->depth = 0;
      ok = d->commitNow();
    }
    // While writes are held, commitNow merely accepts the update in memory; this call brings it to
    // the file. It stands before `ok` so that it runs even after a failed commit.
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
// `interrupted` comes from the mark in the header, or from accepted changes that were lost before
// they reached the file.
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

// The object belongs to the file: it must not be deleted, and it goes away with close() or when
// its tag disappears.
CdxTag* CdxFile::tag(int index) {
  if (index < 0 || index >= int(d->tags.size())) return nullptr;
  return &d->tags[std::size_t(index)]->object;
}

CdxTag* CdxFile::tag(const QString& name) {
  State* s = d->find(name);
  return s ? &s->object : nullptr;
}

// Checks the definition, then makes the header, an empty root and the directory entry within one
// change, so they reach the file together or not at all. Returns null with a message in
// errorString when the definition is refused.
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
  // Numeric and date keys have a fixed length of 8 bytes; a character key may have any length up
  // to the maximum.
  if (def.keyLength < 1 || def.keyLength > kCdxMaxKeyLength || (def.keyType != 'C' && def.keyLength != 8))
    return bad(QStringLiteral("ungültige Schlüssellänge %1").arg(def.keyLength));
  // The 2 stands for the closing zeros. Expressions of 300 and 210 characters make exactly 512 and
  // fit; one more character is refused. A zero inside an expression would end it early when read
  // back.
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
    // The header takes its space at the end of the file, and newSize moves past it before newNode
    // asks for a page, so the two can't overlap.
    s->header = std::uint32_t(d->newSize);
    d->newSize += kHeaderSize;
    s->root = d->newNode(*s, 3);
    // Makes writeAll write the header; the directory entry alone would point to an empty area.
    s->headerDirty = true;
    if (!d->insertEntry(d->bag, s->nameKey, s->header)) return false;
    // Taken before the unique_ptr is moved into the list; the State itself stays where it is.
    made = s.get();
    // Keeps the list in the order of the name keys, so that tag indexes agree with the order of
    // the directory.
    auto pos = std::lower_bound(d->tags.begin(), d->tags.end(), s->nameKey,
                                [](const auto& t, const QByteArray& k) { return t->nameKey < k; });
    d->tags.insert(pos, std::move(s));
    return true;
  });
  return ok && made ? &made->object : nullptr;
}

// The header includes the change counter, which each completed write raises, so comparing it finds
// a commit by another process without reading any tree page.
bool CdxFile::headerUnchanged() const {
  QByteArray h(kHeaderSize, '\0');
  return d->fd >= 0 && preadAll(d->fd, 0, h.data(), kHeaderSize) && h == d->headerDisk;
}

// True means that the state was set anew, not that it is good: after a failed reopen or read the
// caller learns of it through damaged().
bool CdxFile::refreshIfChanged() {
  // Holding writes means nobody else writes this file.
  if (d->fd < 0 || d->depth > 0 || d->hold) return false;
  struct stat onDisk {}, mine {};
  // The identity of the open file is determined once and kept, so that the usual check costs one
  // stat and one read of the header.
  if (!d->fdIdentityKnown) {
    if (::fstat(d->fd, &mine) != 0) return false;
    d->fdDev = mine.st_dev;
    d->fdIno = mine.st_ino;
    d->encodedPath = QFile::encodeName(d->path);
    d->fdIdentityKnown = true;
  }
  // After a rename over our path the descriptor still refers to the former file, whose header
  // would look unchanged for ever; only the path shows the replacement.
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
  // Matching header and size mean that the cached nodes still hold. Otherwise everything is read
  // again, also when fstat fails.
  if (::fstat(d->fd, &mine) == 0 && h == d->headerDisk && mine.st_size == d->fileSize) return false;
  d->damaged = d->interrupted = false;
  d->error.clear();
  d->readFile();
  return true;
}

// Returns an empty string for a sound index, otherwise the first problem found. It reads every
// page of every tree, through the same cache as normal access.
QString CdxFile::validate() {
  if (d->fd < 0) return QStringLiteral("nicht geöffnet");
  if (d->damaged) return d->error;
  // Shared by all the trees, so a page that belongs to two tags is found as well as one used twice
  // within a tag.
  std::set<std::uint32_t> used;
  used.insert(0);
  used.insert(kCdxPageSize);
  QString problem;
  // Three passes over one tree: the descent, which collects the pages of each level; the neighbour
  // links and leaf depth; then the order of keys across the leaves.
  auto check = [&](State& t) -> bool {
    const int kl = t.def.keyLength;
    std::vector<std::vector<std::uint32_t>> levels;
    std::function<bool(std::uint32_t, int, const std::uint8_t*, std::uint32_t)> walk =
        [&](std::uint32_t page, int level, const std::uint8_t* maxKey, std::uint32_t maxRec) -> bool {
      if (level > kMaxDepth) return (problem = QStringLiteral("zu tief")), false;
      // Also ends the descent when a child link leads back to a page above it.
      if (!used.insert(page).second) return (problem = QStringLiteral("Seite %1 doppelt benutzt").arg(hexPage(page))), false;
      Node* n = d->load(t, page);
      if (!n) return (problem = d->error), false;
      if (std::size_t(level) >= levels.size()) levels.resize(std::size_t(level) + 1);
      levels[std::size_t(level)].push_back(page);
      if ((level == 0) != bool(n->attr & 1)) return (problem = QStringLiteral("Wurzelkennung bei %1").arg(hexPage(page))), false;
      if (level > 0 && n->count() == 0) return (problem = QStringLiteral("leerer Knoten %1").arg(hexPage(page))), false;
      // An inner entry repeats the last key and record number of its child. If a child ends with
      // key "M", record 7, the parent must hold exactly that pair, or a search would descend into
      // the wrong page.
      if (maxKey && n->count() > 0 && !n->sameKey(n->count() - 1, maxKey, maxRec))
        return (problem = QStringLiteral("Schlüssel im Elternknoten von %1 falsch").arg(hexPage(page))), false;
      if (!fits(*n, t.pad())) return (problem = QStringLiteral("Knoten %1 zu voll").arg(hexPage(page))), false;
      if (n->leaf()) return true;
      // Keys passed down as maxKey point into this copy, so they stay put whatever load() does to
      // the cached nodes further down.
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
        // The descent visits children in order, so each level's list runs from left to right and
        // its ends must have no neighbour.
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
        // Entries are ordered by key and then by record number: equal keys are allowed when their
        // record numbers rise, while an identical pair is an error.
        if (prevKey && compareEntry(prevKey, prevRec, n->key(i), n->rec[std::size_t(i)], kl) >= 0)
          return (problem = QStringLiteral("Schlüssel nicht sortiert")), false;
        // Equal keys with rising record numbers pass the test above, so a unique tag needs this
        // one of its own.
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
  // Entered before any tree is walked, so a tree page lying on a tag header is reported as used
  // twice.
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
