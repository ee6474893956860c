#include "print/dbdrucken_masterdetail.h"

#include "runtime/data/dbserver.h"

#include <QCoreApplication>
#include <QFileInfo>

DBDRUCKEN_MASTERDETAIL::DBDRUCKEN_MASTERDETAIL(QWidget* owner, rt::DBSERVER* master, rt::DBSERVER* detail,
                                               const QString& jobName, bool centreMaster, bool centreDetail,
                                               std::shared_ptr<rt::PrintSurface> device)
    : MasterDetailStart(detail ? detail->RECNO() : 0), DBDRUCKEN(owner, master, jobName, centreMaster, std::move(device)) {
  if (!STATUSOK) return;
  detail_ = detail;
  AUSRICHTUNGDETAIL = centreDetail;
  if (detail_) detail_->GOTOP();
}

void DBDRUCKEN_MASTERDETAIL::DBSTRUCTERMITTELN_DETAIL() { detailFields_ = layout(detail_, AUSRICHTUNGDETAIL); }

void DBDRUCKEN_MASTERDETAIL::PRINTKOPF_DETAIL() {
  ypos_ += zeilenHoehe_;
  FONT(OUEBERFONT);
  ABSTIMMEN_PHYSICHE_LOGISCHE_KOORDINATEN();
  for (const Field& f : detailFields_) DBTEXTPRINT(f.column, ypos_ - f.line * zeilenHoehe_, f.caption);
  FONT(ONORMALFONT);
  ABSTIMMEN_PHYSICHE_LOGISCHE_KOORDINATEN();
  ypos_ -= ((detailFields_.empty() ? 0 : detailFields_.back().line) + 2) * zeilenHoehe_;
}

bool DBDRUCKEN_MASTERDETAIL::PRINTEREXPOSE(int) {
  const QString detailName = detail_ ? QFileInfo(detail_->FILESPEC()).completeBaseName().toUpper() : QString();
  PRINTKOPF(tableName() + QStringLiteral("  und ") + detailName);
  PRINTKOPF_DETAIL();
  if (!tabelle_) return false;
  const int masterLines = fields_.empty() ? 1 : fields_.back().line + 1;
  const int detailLines = detailFields_.empty() ? 1 : detailFields_.back().line + 1;
  bool first = true;
  while (!endPending_ && !tabelle_->EoF() && ypos_ > 3 * zeilenHoehe_ && !aborted()) {
    if (!first && !roomFor(masterLines)) return true;
    first = false;
    for (size_t i = 0; i < fields_.size(); ++i)
      DBTEXTPRINT(fields_[i].column, ypos_ - fields_[i].line * zeilenHoehe_, tabelle_->FIELDGETFORMATTED(int(i) + 1));
    ypos_ -= masterLines * zeilenHoehe_;
    while (detail_ && !detail_->EoF() && ypos_ > 3 * zeilenHoehe_ && roomFor(detailLines)) {
      if (!printRecord(detail_, detailFields_)) return true;  // the memo goes on on the next page
      detail_->SKIP(1);
    }
    // Detail records left: the master record repeats on the next page.
    if (detail_ && !detail_->EoF()) return true;
    tabelle_->SKIP(1);
    QCoreApplication::processEvents();
  }
  if (!tabelle_->EoF() && !aborted()) return true;
  if (!roomFor(1)) {
    endPending_ = true;
    return true;
  }
  ypos_ -= zeilenHoehe_;
  DBTEXTPRINT(0, ypos_, QStringLiteral("Ende der Liste"));
  return false;
}

void DBDRUCKEN_MASTERDETAIL::START() {
  if (!STATUSOK) return;
  DBSTRUCTERMITTELN_DETAIL();
  DBDRUCKEN::START();
}

void DBDRUCKEN_MASTERDETAIL::restorePositions() {
  // The detail table first: it follows the master when that moves back.
  DBDRUCKEN::restorePositions();
  if (detail_) detail_->GOTO(startSatzDetail);
}
