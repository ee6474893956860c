#include "platform/jpeginfo/jpeginfo.h"

#include <QFile>

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace platform {
namespace {

// libjpeg's default error handler calls exit(); this one jumps back to the
// reader so that a damaged file is only a failed read.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

[[noreturn]] void onError(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  std::longjmp(err->jump, 1);
}

void onMessage(j_common_ptr) {
  // Warnings about a header are of no interest to the caller.
}

}  // namespace

std::optional<JpegInfo> jpegInfoFromBytes(QByteArrayView bytes) {
  if (bytes.size() < 4) return std::nullopt;
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  cinfo.err = jpeg_std_error(&err.base);
  err.base.error_exit = onError;
  err.base.output_message = onMessage;
  // Nothing with a destructor lives between setjmp and a possible longjmp.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return std::nullopt;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  const int rc = jpeg_read_header(&cinfo, TRUE);
  if (rc != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&cinfo);
    return std::nullopt;
  }
  JpegInfo info;
  info.width = cinfo.image_width;
  info.height = cinfo.image_height;
  info.components = cinfo.num_components;
  info.adobeMarker = cinfo.saw_Adobe_marker;
  jpeg_destroy_decompress(&cinfo);
  return info;
}

std::optional<JpegInfo> jpegInfoFromFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  return jpegInfoFromBytes(bytes);
}

}  // namespace platform
