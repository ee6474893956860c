#include "print/avspoolprint.h"

#include <algorithm>

AVSPOOLPRINT::AVSPOOLPRINT(const QString& jobName, std::shared_ptr<rt::PrintSurface> device, QFile* file,
                           std::vector<SpoolPage> pages, std::vector<SpoolFont> fonts)
    : PRINTER(jobName, std::move(device)), file_(file), pages_(std::move(pages)), fonts_(std::move(fonts)) {}

bool AVSPOOLPRINT::START(int lower, int upper) {
  lower_ = std::max(lower, 1);
  upper_ = std::min(upper, int(pages_.size()));
  bool ran = false;
  if (file_ && lower_ <= upper_) {
    const qint64 position = file_->pos();
    ran = PRINTER::START();
    file_->seek(position);
  }
  DESTROY();
  return ran;
}

bool AVSPOOLPRINT::PRINTEREXPOSE(int) {
  for (int page = lower_; page <= upper_ && !aborted(); ++page) {
    if (page > lower_) NEWPAGE();
    spool::drawPage(*this, spool::readPage(*file_, pages_[size_t(page - 1)].offset), fonts_);
  }
  return false;
}
