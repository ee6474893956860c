#pragma once
// Re-print of spooled pages: the records of a page range of a report spool
// file drawn on a printer at the coordinates the report produced them.
#include "print/avreport.h"

#include <QFile>

class AVSPOOLPRINT : public rt::PRINTER {
 public:
  // `file` is the open spool file, owned by the preview; its position is
  // kept. `pages` and `fonts` are the run's page index and font list.
  AVSPOOLPRINT(const QString& jobName, std::shared_ptr<rt::PrintSurface> device, QFile* file,
               std::vector<SpoolPage> pages, std::vector<SpoolFont> fonts);

  // Prints pages lower..upper, both clamped to the file's pages (upper to
  // the last page, lower to 1). When lower > upper nothing is printed and no
  // job is started. False when no job ran.
  bool START(int lower, int upper);
  bool PRINTEREXPOSE(int page) override;
  rt::FontPtr GETFONT(quint32 handle) const { return spool::resolveFont(fonts_, handle); }

 private:
  QFile* file_;
  std::vector<SpoolPage> pages_;
  std::vector<SpoolFont> fonts_;
  int lower_ = 1, upper_ = 0;
};
