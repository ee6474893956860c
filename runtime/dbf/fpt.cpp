#include "runtime/dbf/fpt.h"

#include <algorithm>
#include <cstring>

namespace rt::dbf {
namespace {

quint32 be32(const char* p) {
  return (quint32(quint8(p[0])) << 24) | (quint32(quint8(p[1])) << 16) | (quint32(quint8(p[2])) << 8) |
         quint32(quint8(p[3]));
}
void putBe32(char* p, quint32 v) {
  p[0] = char(v >> 24);
  p[1] = char((v >> 16) & 0xFF);
  p[2] = char((v >> 8) & 0xFF);
  p[3] = char(v & 0xFF);
}
QString memoDamaged(const QString& what) { return QStringLiteral("Die Memodatei ist beschädigt: %1.").arg(what); }

}  // namespace

bool MemoFile::create(const QString& path, int blockSize, QString* error) {
  RawFile f;
  if (!f.open(path, true, true)) {
    if (error) *error = QStringLiteral("Die Memodatei %1 kann nicht angelegt werden (%2).").arg(path, f.lastError());
    return false;
  }
  QByteArray h(kHeaderSize, '\0');
  const quint32 first = quint32((kHeaderSize + blockSize - 1) / blockSize);
  putBe32(h.data(), first);
  h[6] = char((blockSize >> 8) & 0xFF);
  h[7] = char(blockSize & 0xFF);
  if (!f.writeAt(0, h)) {
    if (error) *error = QStringLiteral("Die Memodatei %1 kann nicht geschrieben werden (%2).").arg(path, f.lastError());
    return false;
  }
  return true;
}

bool MemoFile::open(const QString& path, bool writable, QString* error) {
  if (!file_.open(path, writable)) {
    if (error) *error = QStringLiteral("Die Memodatei %1 kann nicht geöffnet werden (%2).").arg(path, file_.lastError());
    return false;
  }
  if (!file_.writeBitsSet()) file_.keepReadOnly();
  return readHeader(file_.sizeAtOpen(), error);
}

bool MemoFile::refresh(QString* error) { return readHeader(file_.size(), error); }

bool MemoFile::readHeader(qint64 size, QString* error) {
  headerStale_ = false;
  size_ = size;
  char h[20];
  if (size < kHeaderSize || !file_.readAt(0, h, sizeof h)) {
    if (error) *error = memoDamaged(QStringLiteral("der Dateikopf ist unvollständig"));
    return false;
  }
  const int bs = (quint8(h[6]) << 8) | quint8(h[7]);
  // Block size 0 is an old writer's way of saying 512... some write it in
  // bytes 4-7; anything else must be a sensible power of the sector.
  blockSize_ = bs == 0 ? 512 : bs;
  if (blockSize_ < 1) {
    if (error) *error = memoDamaged(QStringLiteral("die Blockgröße ist ungültig"));
    return false;
  }
  nextFree_ = be32(h);
  rootBlock_ = be32(h + 16);
  const quint32 firstData = quint32((kHeaderSize + blockSize_ - 1) / blockSize_);
  // A next-free pointer behind the end or inside the header is repaired on
  // the next write: new memos then go to the end of the file.
  const qint64 endBlock = (size + blockSize_ - 1) / blockSize_;
  if (nextFree_ < firstData || qint64(nextFree_) > endBlock) nextFree_ = quint32(std::max<qint64>(endBlock, firstData));
  return true;
}

quint32 MemoFile::blocksFor(qint64 bytes) const { return quint32((bytes + 8 + blockSize_ - 1) / blockSize_); }

std::optional<Memo> MemoFile::read(quint32 block, QString* error) const {
  if (block == 0) return Memo{};
  const qint64 offset = qint64(block) * blockSize_;
  qint64 size = size_;
  // (Another process may have added memos since.)
  if (offset + 8 > size) size = size_ = file_.size();
  if (offset < kHeaderSize || offset + 8 > size) {
    if (error) *error = memoDamaged(QStringLiteral("ein Memo zeigt hinter das Dateiende"));
    return std::nullopt;
  }
  char h[8];
  if (!file_.readAt(offset, h, 8)) {
    if (error) *error = memoDamaged(file_.lastError());
    return std::nullopt;
  }
  const quint32 type = be32(h);
  const quint32 length = be32(h + 4);
  if (qint64(length) > size - offset - 8) size = size_ = file_.size();
  if (qint64(length) > size - offset - 8) {
    if (error) *error = memoDamaged(QStringLiteral("die Länge eines Memos passt nicht zur Datei"));
    return std::nullopt;
  }
  Memo m;
  m.type = type == 0 ? MemoType::Binary : MemoType::Text;
  bool ok = false;
  m.data = file_.readAt(offset + 8, length, &ok);
  if (!ok) {
    if (error) *error = memoDamaged(file_.lastError());
    return std::nullopt;
  }
  return m;
}

std::optional<quint32> MemoFile::write(quint32 oldBlock, const Memo& memo, QString* error) {
  if (memo.data.isEmpty()) return quint32(0);
  if (headerStale_ && !refresh(error)) return std::nullopt;
  QByteArray bytes(8, '\0');
  putBe32(bytes.data(), quint32(memo.type));
  putBe32(bytes.data() + 4, quint32(memo.data.size()));
  bytes += memo.data;
  const quint32 need = blocksFor(memo.data.size());
  const qint64 size = size_;
  // The old memo's blocks are reused when the new one fits into them.
  if (oldBlock != 0) {
    const qint64 offset = qint64(oldBlock) * blockSize_;
    char h[8];
    if (offset >= kHeaderSize && offset + 8 <= size && file_.readAt(offset, h, 8)) {
      const quint32 oldLength = be32(h + 4);
      if (qint64(oldLength) <= size - offset - 8 && blocksFor(oldLength) >= need) {
        if (!file_.writeAt(offset, bytes)) {
          if (error) *error = QStringLiteral("Das Memo kann nicht geschrieben werden (%1).").arg(file_.lastError());
          return std::nullopt;
        }
        size_ = std::max(size_, offset + bytes.size());
        return oldBlock;
      }
    }
  }
  const Snapshot before = snapshot();
  const quint32 block = nextFree_;
  bytes.resize(qsizetype(need) * blockSize_, '\0');
  if (qint64(block) + need > 0xFFFFFFFFLL) {
    if (error) *error = QStringLiteral("Die Memodatei ist voll.");
    return std::nullopt;
  }
  if (!file_.writeAt(qint64(block) * blockSize_, bytes)) {
    if (error) *error = QStringLiteral("Das Memo kann nicht geschrieben werden (%1).").arg(file_.lastError());
    restore(before);
    return std::nullopt;
  }
  nextFree_ = block + need;
  size_ = std::max(size_, qint64(block) * blockSize_ + bytes.size());
  if (!writeHeader(error)) {
    restore(before);
    return std::nullopt;
  }
  return block;
}

bool MemoFile::writeHeader(QString* error) {
  char h[4];
  putBe32(h, nextFree_);
  if (!file_.writeAt(0, h, 4)) {
    if (error) *error = QStringLiteral("Die Memodatei kann nicht geschrieben werden (%1).").arg(file_.lastError());
    return false;
  }
  return true;
}

void MemoFile::restore(const Snapshot& s) {
  if (!file_.writable()) return;
  nextFree_ = s.nextFree;
  char h[4];
  putBe32(h, nextFree_);
  file_.writeAt(0, h, 4);
  if (s.size >= 0 && file_.size() > s.size && file_.truncate(s.size)) size_ = s.size;
}

std::optional<Memo> MemoFile::root(QString* error) {
  if (headerStale_ && !refresh(error)) return std::nullopt;
  if (rootBlock_ == 0) return std::nullopt;
  return read(rootBlock_, error);
}

bool MemoFile::setRoot(const Memo& memo, QString* error) {
  if (headerStale_ && !refresh(error)) return false;
  auto block = write(rootBlock_, memo, error);
  if (!block) return false;
  char h[4];
  putBe32(h, *block);
  if (!file_.writeAt(16, h, 4)) {
    if (error) *error = QStringLiteral("Die Memodatei kann nicht geschrieben werden (%1).").arg(file_.lastError());
    return false;
  }
  rootBlock_ = *block;
  return true;
}

}  // namespace rt::dbf
