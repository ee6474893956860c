#pragma once
// Picture information of a JPEG file, read from its header only: size in
// pixels, number of colour channels and whether an Adobe APP14 marker is
// present (Adobe writers store CMYK data inverted). A corrupt or truncated
// header gives no result; the process is never ended by the decoder.
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace platform {

struct JpegInfo {
  unsigned width = 0;
  unsigned height = 0;
  int components = 0;
  bool adobeMarker = false;
};

// From the bytes of a whole JPEG file (or at least its header).
std::optional<JpegInfo> jpegInfoFromBytes(QByteArrayView bytes);
// From a file; a file that cannot be read gives no result.
std::optional<JpegInfo> jpegInfoFromFile(const QString& path);

}  // namespace platform
