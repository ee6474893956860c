/*
 * Reads picture files into QImage, converts between QImage and a device-independent bitmap (DIB)
 * in a global memory block, and draws such blocks with a QPainter. The first bytes of a file
 * decide the path: PCX goes to decodePcx, everything else to QImageReader. FabDIBCreateFromFile
 * joins reading and conversion, and the drawing functions turn the block back into a QImage
 * through drawInto. Results are noted in one shared last error, which success resets, so it has to
 * be read before the next call. A block handed out belongs to the caller until FabDIBDelete.
 */
#include "platform/imagekit/imagekit.h"

#include "runtime/core/messages.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <limits>

namespace platform {
namespace {

// Shared by all calls. Only FabDIBCreateFromFile goes on to show a message; the other functions
// just record the error.
int lastError = FAB_OK;
QString lastErrorMsg;
bool showErrors = false;

// Pictures above this many pixels are refused rather than half-allocated.
constexpr qint64 kMaxPixels = 120LL * 1000 * 1000;
// PCX files are read whole; larger ones are not pictures we can hold.
constexpr qint64 kMaxPcxBytes = 512LL * 1024 * 1024;

QString errorText(int error, const QString& fileName) {
  switch (error) {
    case FAB_ERR_OPEN:
      return QStringLiteral("Die Bilddatei kann nicht geöffnet werden: %1").arg(fileName);
    case FAB_ERR_FORMAT:
      return QStringLiteral("Das Format der Bilddatei wird nicht unterstützt: %1").arg(fileName);
    case FAB_ERR_DAMAGED:
      return QStringLiteral("Die Bilddatei ist beschädigt oder unvollständig: %1").arg(fileName);
    case FAB_ERR_MEMORY:
      return QStringLiteral("Das Bild ist zu groß: %1").arg(fileName);
    case FAB_ERR_HANDLE:
      return QStringLiteral("Ungültiges Bild.");
    // FAB_OK ends up here, so recording a success also empties the message.
    default:
      return {};
  }
}

void setError(int error, const QString& fileName = {}) {
  lastError = error;
  lastErrorMsg = errorText(error, fileName);
}

void reportError() {
  if (showErrors && lastError != FAB_OK)
    rt::showMessage(lastErrorMsg, QStringLiteral("Bildfehler"), rt::MsgIcon::Error);
}

// Built byte by byte in little-endian order, so p needs no alignment: the bytes 28 00 00 00 (hex)
// give 40.
std::uint32_t rd32(const unsigned char* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t rd16(const unsigned char* p) { return std::uint16_t(p[0] | p[1] << 8); }
void wr32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void wr16(unsigned char* p, std::uint16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

// Locks a block for reading and unlocks it when done.
struct Locked {
  // GlobalLock gives null for a block it cannot lock. Users must test data first, and the
  // destructor then leaves out the unlock.
  explicit Locked(HGLOBAL b) : block(b), data(static_cast<const unsigned char*>(GlobalLock(b))) {}
  ~Locked() {
    if (data) GlobalUnlock(block);
  }
  // A copy would unlock the same block a second time.
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
  HGLOBAL block;
  const unsigned char* data;
};

// Accepts only the 40-byte header form and leaves *h untouched when it refuses.
bool readHeader(const unsigned char* p, std::size_t size, BITMAPINFOHEADER* h) {
  if (size < 40 || rd32(p) != 40) return false;
  h->biSize = 40;
  h->biWidth = std::int32_t(rd32(p + 4));
  h->biHeight = std::int32_t(rd32(p + 8));
  h->biPlanes = rd16(p + 12);
  h->biBitCount = rd16(p + 14);
  h->biCompression = rd32(p + 16);
  h->biSizeImage = rd32(p + 20);
  h->biXPelsPerMeter = std::int32_t(rd32(p + 24));
  h->biYPelsPerMeter = std::int32_t(rd32(p + 28));
  h->biClrUsed = rd32(p + 32);
  h->biClrImportant = rd32(p + 36);
  return true;
}

// The rows a bitmap file cut short does not hold. The reader leaves them as
// the picture's memory happened to be (another picture's pixels); they are
// made white here, as an empty page. Uncompressed bitmaps only: compressed
// ones are decoded onto an empty picture.
void blankMissingBmpRows(const QByteArray& head, qint64 fileSize, QImage& image) {
  if (head.size() < 30 || !head.startsWith("BM")) return;
  const auto* p = reinterpret_cast<const unsigned char*>(head.constData());
  const qint64 offBits = rd32(p + 10);
  qint64 width = 0, height = 0;
  int bits = 0;
  std::uint32_t compression = 0;
  if (rd32(p + 14) == 12) {  // core header
    width = rd16(p + 18);
    height = std::int16_t(rd16(p + 20));
    bits = rd16(p + 24);
  } else {
    // The compression field takes up bytes 30 to 33, so the longer header needs 34 bytes.
    if (head.size() < 34) return;
    width = std::int32_t(rd32(p + 18));
    height = std::int32_t(rd32(p + 22));
    bits = rd16(p + 28);
    compression = rd32(p + 30);
  }
  if ((compression != 0 && compression != 3) || width <= 0 || height == 0 || bits <= 0) return;
  const qint64 rows = height < 0 ? -height : height;
  // Rows are padded to four bytes: 10 pixels of 24 bits are 240 bits, which round up to 8 words or
  // 32 bytes.
  const qint64 stride = (width * bits + 31) / 32 * 4;
  // Only whole rows count. With a stride of 32, 100 rows and 1300 bytes of pixel data, 40 rows are
  // present and the partly stored one is painted over with the missing ones.
  const qint64 present = fileSize > offBits ? std::min(rows, (fileSize - offBits) / stride) : 0;
  if (present >= rows || image.height() != rows) return;
  // QPainter cannot paint on Indexed8, and a mono palette need not contain white.
  if (image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB ||
      image.format() == QImage::Format_Indexed8)
    image = image.convertToFormat(QImage::Format_RGB32);
  // A bottom-up file holds the lowest rows first; a top-down one the highest.
  const qint64 first = height > 0 ? 0 : present;
  QPainter painter(&image);
  painter.fillRect(QRect(0, int(first), image.width(), int(rows - present)), Qt::white);
}

}  // namespace

void FabPaintShowErrors(bool on) { showErrors = on; }
int FabPaintLastError() { return lastError; }
QString FabPaintLastErrorMsg() { return lastErrorMsg; }

bool looksLikePcx(const QByteArray& head);

// Returns an invalid size on failure and leaves the last error alone.
QSize fabImageSize(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return {};
  // peek does not move the file position, so the reader below still starts at the first byte.
  const QByteArray head = file.peek(128);
  if (looksLikePcx(head)) {
    const auto* p = reinterpret_cast<const unsigned char*>(head.constData());
    // The PCX header stores the first and last pixel, both inclusive: 0 to 639 is 640 pixels wide.
    return QSize(rd16(p + 8) - rd16(p + 4) + 1, rd16(p + 10) - rd16(p + 6) + 1);
  }
  QImageReader reader(&file);
  reader.setDecideFormatFromContent(true);
  if (!reader.canRead()) return {};
  const QSize s = reader.size();
  return s.isValid() && !s.isEmpty() ? s : QSize();
}

// Every way out sets the last error. scaledTo is only a wish: PCX files and formats that cannot
// scale while decoding come back at full size, so callers must use the size of the result.
QImage fabReadImage(const QString& fileName, QSize scaledTo) {
  QFile file(fileName);
  if (fileName.isEmpty() || !file.open(QIODevice::ReadOnly)) {
    setError(FAB_ERR_OPEN, fileName);
    return {};
  }
  const QByteArray head = file.peek(128);
  QImage image;
  if (looksLikePcx(head)) {
    if (file.size() > kMaxPcxBytes) {
      setError(FAB_ERR_MEMORY, fileName);
      return {};
    }
    int error = FAB_OK;
    image = decodePcx(file.readAll(), &error);
    if (image.isNull()) {
      // The decoder may return no image without giving a reason, which then counts as damage.
      setError(error == FAB_OK ? FAB_ERR_DAMAGED : error, fileName);
      return {};
    }
  } else {
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead()) {
      setError(FAB_ERR_FORMAT, fileName);
      return {};
    }
    const QSize full = reader.size();
    const bool bitmap = reader.format() == "bmp";  // asked before the read, which ends the handler
    // Tested on the size in the header, before the read allocates any pixels.
    if (full.isValid() && qint64(full.width()) * full.height() > kMaxPixels) {
      setError(FAB_ERR_MEMORY, fileName);
      return {};
    }
    // Applied only when both sides shrink, so a picture is never enlarged here.
    if (scaledTo.isValid() && !scaledTo.isEmpty() && reader.supportsOption(QImageIOHandler::ScaledSize) &&
        full.isValid() && scaledTo.width() < full.width() && scaledTo.height() < full.height())
      reader.setScaledSize(scaledTo);
    if (!reader.read(&image) || image.isNull()) {
      setError(reader.error() == QImageReader::UnsupportedFormatError ? FAB_ERR_FORMAT : FAB_ERR_DAMAGED,
               fileName);
      return {};
    }
    if (bitmap) blankMissingBmpRows(head, file.size(), image);
  }
  // Catches pictures whose size was not known before decoding, PCX among them.
  if (qint64(image.width()) * image.height() > kMaxPixels) {
    setError(FAB_ERR_MEMORY, fileName);
    return {};
  }
  setError(FAB_OK);
  return image;
}

// Produces a 24-bit bottom-up DIB, header first and pixels straight after it. Returns null for a
// null image, a size beyond 32 bits or a failed allocation, without setting the last error.
HGLOBAL fabDibFromImage(const QImage& source) {
  if (source.isNull()) return nullptr;
  QImage image = source;
  if (image.hasAlphaChannel()) {
    // A DIB has no transparency: transparent parts show white, as on paper.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter p(&flat);
    p.drawImage(0, 0, image);
    p.end();
    image = flat;
  }
  // This format stores blue, green, red in memory, the order a DIB uses, so whole rows can be
  // copied below.
  image = image.convertToFormat(QImage::Format_BGR888);
  if (image.isNull()) return nullptr;
  const qint64 w = image.width(), h = image.height();
  // Rounds up to a multiple of four: 5 pixels are 15 bytes and take 16.
  const qint64 stride = (w * 3 + 3) & ~qint64(3);
  const qint64 bytes = 40 + stride * h;
  if (bytes > std::numeric_limits<std::uint32_t>::max()) return nullptr;
  // GHND zeroes the block, which covers the header's two colour counts and the padding at the row
  // ends, as neither is written below.
  HGLOBAL block = GlobalAlloc(GHND, std::size_t(bytes));
  if (!block) return nullptr;
  auto* p = static_cast<unsigned char*>(GlobalLock(block));
  wr32(p, 40);
  wr32(p + 4, std::uint32_t(w));
  wr32(p + 8, std::uint32_t(h));
  wr16(p + 12, 1);
  wr16(p + 14, 24);
  wr32(p + 16, 0);
  wr32(p + 20, std::uint32_t(stride * h));
  // Read from source because the flattened copy does not carry over its resolution.
  wr32(p + 24, std::uint32_t(source.dotsPerMeterX() > 0 ? source.dotsPerMeterX() : 0));
  wr32(p + 28, std::uint32_t(source.dotsPerMeterY() > 0 ? source.dotsPerMeterY() : 0));
  // The top row goes last: with three rows, row 0 lands two strides after the header.
  for (qint64 y = 0; y < h; ++y)
    std::memcpy(p + 40 + (h - 1 - y) * stride, image.constScanLine(int(y)), std::size_t(w * 3));
  GlobalUnlock(block);
  return block;
}

// Accepts uncompressed DIBs of 1, 4, 8, 16, 24 or 32 bits and returns a null image for anything
// else. The pixels are copied out, so the result does not depend on the block afterwards.
QImage fabImageFromDib(HGLOBAL dib) {
  Locked lock(dib);
  if (!lock.data) return {};
  const std::size_t size = GlobalSize(dib);
  BITMAPINFOHEADER h;
  if (!readHeader(lock.data, size, &h)) return {};
  const int bits = h.biBitCount;
  const bool paletted = bits == 1 || bits == 4 || bits == 8;
  // The smallest 32-bit height has no positive counterpart, so it is refused before the sign is
  // dropped.
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == std::numeric_limits<std::int32_t>::min()) return {};
  if (h.biCompression != 0 || !(paletted || bits == 16 || bits == 24 || bits == 32)) return {};
  const qint64 w = h.biWidth;
  const qint64 rows = h.biHeight < 0 ? -qint64(h.biHeight) : h.biHeight;
  if (w * rows > kMaxPixels) return {};
  std::size_t colours = 0;
  // A count of 0 stands for the full table, for example 16 entries at 4 bits.
  if (paletted) colours = h.biClrUsed ? h.biClrUsed : (std::size_t(1) << bits);
  if (colours > 256) return {};
  const qint64 stride = ((w * bits + 31) / 32) * 4;
  // Everything the loops will read must fit in the block. An 8-bit picture of 10 by 10 with a full
  // table needs 40 + 1024 + 120 = 1184 bytes.
  const qint64 need = 40 + qint64(colours) * 4 + stride * rows;
  if (need > qint64(size)) return {};
  const unsigned char* table = lock.data + 40;
  const unsigned char* pixels = table + colours * 4;

  QImage out(int(w), int(rows), QImage::Format_RGB32);
  if (out.isNull()) return {};
  for (qint64 y = 0; y < rows; ++y) {
    // A positive height means the bottom row is stored first.
    const unsigned char* src = pixels + (h.biHeight > 0 ? rows - 1 - y : y) * stride;
    auto* dst = reinterpret_cast<QRgb*>(out.scanLine(int(y)));
    for (qint64 x = 0; x < w; ++x) {
      QRgb c = 0;
      if (paletted) {
        unsigned index = 0;
        // Below 8 bits the leftmost pixel sits in the highest bits: at 1 bit, x = 9 is bit 6 of
        // byte 1; at 4 bits, an even x is the upper half of its byte.
        if (bits == 8) index = src[x];
        else if (bits == 4) index = (src[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F;
        else index = (src[x / 8] >> (7 - x % 8)) & 1;
        // The table may be shorter than the pixel depth allows; an index past its end stays black.
        if (index < colours) {
          const unsigned char* e = table + index * 4;
          c = qRgb(e[2], e[1], e[0]);
        }
      } else if (bits == 24) {
        const unsigned char* px = src + x * 3;
        c = qRgb(px[2], px[1], px[0]);
      } else if (bits == 32) {
        const unsigned char* px = src + x * 4;
        c = qRgb(px[2], px[1], px[0]);
      } else {
        // Five bits per colour, stretched so that 31 becomes 255 and 16 becomes 131.
        const unsigned v = rd16(src + x * 2);
        c = qRgb(((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31, (v & 31) * 255 / 31);
      }
      dst[x] = c;
    }
  }
  return out;
}

HGLOBAL FabDIBCreateFromFile(const QString& fileName) {
  const QImage image = fabReadImage(fileName);
  if (image.isNull()) {
    reportError();
    return nullptr;
  }
  HGLOBAL dib = fabDibFromImage(image);
  // The image was valid, so a failure here is put down to its size.
  if (!dib) {
    setError(FAB_ERR_MEMORY, fileName);
    reportError();
    return nullptr;
  }
  setError(FAB_OK);
  return dib;
}

bool FabDIBGetInfo(HGLOBAL dib, BITMAPINFOHEADER* info) {
  if (!info) return false;
  *info = BITMAPINFOHEADER{};
  // On failure the caller is left with a biSize of 0 rather than a header that looks usable.
  info->biSize = 0;
  info->biPlanes = 0;
  Locked lock(dib);
  if (!lock.data || !readHeader(lock.data, GlobalSize(dib), info)) {
    *info = BITMAPINFOHEADER{};
    info->biSize = 0;
    info->biPlanes = 0;
    setError(FAB_ERR_HANDLE);
    return false;
  }
  setError(FAB_OK);
  return true;
}

namespace {
bool drawInto(HGLOBAL dib, QPainter* dc, const QRect& target) {
  if (!dc || !dc->isActive()) {
    setError(FAB_ERR_HANDLE);
    return false;
  }
  const QImage image = fabImageFromDib(dib);
  if (image.isNull()) {
    setError(FAB_ERR_HANDLE);
    return false;
  }
  // Nothing to paint counts as success, but only once the painter and the block have proved
  // usable.
  if (target.isEmpty()) {
    setError(FAB_OK);
    return true;
  }
  dc->save();
  // Smoothing matters only when the size changes; save and restore keep the hint from leaking into
  // the caller's painter.
  dc->setRenderHint(QPainter::SmoothPixmapTransform, target.size() != image.size());
  if (target.size() == image.size()) dc->drawImage(target.topLeft(), image);
  else dc->drawImage(target, image);
  dc->restore();
  setError(FAB_OK);
  return true;
}
}  // namespace

bool FabDIBShow(HGLOBAL dib, QPainter* dc) {
  BITMAPINFOHEADER h;
  if (!FabDIBGetInfo(dib, &h)) return false;
  const int rows = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  return drawInto(dib, dc, QRect(0, 0, h.biWidth, rows));
}

bool FabDIBStretch(HGLOBAL dib, QPainter* dc, int width, int height, double scale) {
  // Written as a negation so that a NaN scale is refused as well. A width or height of 0 passes
  // and draws nothing.
  if (!(scale > 0) || width < 0 || height < 0) {
    setError(FAB_ERR_HANDLE);
    return false;
  }
  return drawInto(dib, dc, QRect(0, 0, qRound(width * scale), qRound(height * scale)));
}

bool FabDIBStretchDrawDC(HGLOBAL dib, QPainter* dc, int x, int y, int width, int height) {
  // A negative width or height makes the rectangle empty, so nothing is drawn and the call still
  // succeeds.
  return drawInto(dib, dc, QRect(x, y, width, height));
}

bool FabDIBDelete(HGLOBAL dib) {
  if (!dib) return true;
  // GlobalFree returns null when it has freed the block. The last error is not touched here.
  return GlobalFree(dib) == nullptr;
}

}  // namespace platform
