#pragma once
// The image kit: loads picture files of every common format into packed DIBs
// (movable global-memory blocks of platform/globalmem holding a 40-byte info
// header, the colour table and the bottom-up pixel rows, exactly like the
// bitmap library's, so either side's free function releases either side's
// blocks), reads their headers and draws them.
//
// Formats: BMP, JPEG, GIF, PNG and TIFF through Qt's image readers, PCX
// through our own decoder. The format is decided from the file's content, not
// its extension. Damaged files give an error number and no picture.
//
// Errors: every call sets the last error (0 = none). With error reporting on
// (FabPaintShowErrors), a failed load also shows the error text in a box
// through the message service.
#include "platform/globalmem/globalmem.h"

#include <QImage>
#include <QString>

#include <cstdint>

class QPainter;

namespace platform {

// Windows' BITMAPINFOHEADER, as it stands at the start of a packed DIB.
struct BITMAPINFOHEADER {
  std::uint32_t biSize = 40;
  std::int32_t biWidth = 0;
  std::int32_t biHeight = 0;
  std::uint16_t biPlanes = 1;
  std::uint16_t biBitCount = 0;
  std::uint32_t biCompression = 0;
  std::uint32_t biSizeImage = 0;
  std::int32_t biXPelsPerMeter = 0;
  std::int32_t biYPelsPerMeter = 0;
  std::uint32_t biClrUsed = 0;
  std::uint32_t biClrImportant = 0;
};

// The kit's error numbers.
enum FabError {
  FAB_OK = 0,
  FAB_ERR_OPEN = 1,         // the file cannot be opened
  FAB_ERR_FORMAT = 2,       // no picture format the kit reads
  FAB_ERR_DAMAGED = 3,      // the picture data is damaged or cut off
  FAB_ERR_MEMORY = 4,       // the picture is too large
  FAB_ERR_HANDLE = 5,       // not a picture block of the kit
};

// Loads a picture file into a new packed DIB (24 bits per pixel), or null.
HGLOBAL FabDIBCreateFromFile(const QString& fileName);
// A copy of the block's info header; false (header zeroed) for a null or
// unusable block.
bool FabDIBGetInfo(HGLOBAL dib, BITMAPINFOHEADER* info);
// Draws the picture at its natural size at the painter's origin.
bool FabDIBShow(HGLOBAL dib, QPainter* dc);
// Draws the picture of width x height pixels scaled by `scale` at the origin.
bool FabDIBStretch(HGLOBAL dib, QPainter* dc, int width, int height, double scale);
// Stretches the whole picture into the rectangle x, y, width, height (device
// units, y downwards).
bool FabDIBStretchDrawDC(HGLOBAL dib, QPainter* dc, int x, int y, int width, int height);
// Frees a packed DIB (null is fine).
bool FabDIBDelete(HGLOBAL dib);

// Error reporting in boxes on or off (off at start).
void FabPaintShowErrors(bool on);
int FabPaintLastError();
QString FabPaintLastErrorMsg();

// Conversions between a packed DIB and a QImage (uncompressed 1, 4, 8, 16,
// 24 and 32 bits per pixel; anything else gives a null image).
QImage fabImageFromDib(HGLOBAL dib);
HGLOBAL fabDibFromImage(const QImage& image);

// Reads a picture file into a QImage, the kit's way (format from content,
// PCX included); sets the last error. With a valid `scaledTo`, readers that
// can decode scaled (JPEG) do so.
QImage fabReadImage(const QString& fileName, QSize scaledTo = {});
// The picture's size from the file's header, without decoding it; an
// invalid size when the file is no readable picture.
QSize fabImageSize(const QString& fileName);

// PCX decoding (pcx.cpp): a null image for anything that is not a sound PCX.
bool looksLikePcx(const QByteArray& head);
QImage decodePcx(const QByteArray& data, int* error);

}  // namespace platform
