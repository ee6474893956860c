#pragma once
// The generic printout of a master table with its detail records below each
// master record; the detail table follows the master (a relation).
#include "print/dbdrucken.h"

// The detail table's record number, taken before the master moves it.
struct MasterDetailStart {
  explicit MasterDetailStart(qint64 recno) : startSatzDetail(recno) {}
  qint64 startSatzDetail;
};

class DBDRUCKEN_MASTERDETAIL : private MasterDetailStart, public DBDRUCKEN {
 public:
  DBDRUCKEN_MASTERDETAIL(QWidget* owner, rt::DBSERVER* master, rt::DBSERVER* detail, const QString& jobName,
                         bool centreMaster, bool centreDetail, std::shared_ptr<rt::PrintSurface> device = {});
  bool AUSRICHTUNGDETAIL = false;

  void START() override;
  bool PRINTEREXPOSE(int page) override;
  void DBSTRUCTERMITTELN_DETAIL();
  void PRINTKOPF_DETAIL();
  const std::vector<Field>& detailFields() const { return detailFields_; }

 protected:
  void restorePositions() override;

 private:
  rt::DBSERVER* detail_ = nullptr;
  std::vector<Field> detailFields_;
};
