#include "framework/rowedit.h"

ROWEDITPAGE::~ROWEDITPAGE() = default;
ROWEDITGRID::~ROWEDITGRID() = default;

void ROWEDITPAGE::setRowEditLayout(const RowEditLayout& layout) {
  auto keep = [](const QList<QWidget*>& in) {
    QList<QPointer<QWidget>> out;
    for (QWidget* w : in) out.append(w);
    return out;
  };
  fields_ = keep(layout.fields);
  browseButtons_ = keep(layout.browseButtons);
  editButtons_ = keep(layout.editButtons);
  grid_ = layout.grid;
}

void ROWEDITPAGE::setRowEditMode(bool on, QWidget* focus, bool focusGrid) {
  for (const QPointer<QWidget>& f : fields_)
    if (f) f->setVisible(on);
  for (const QPointer<QWidget>& b : browseButtons_)
    if (b) b->setEnabled(!on);
  for (const QPointer<QWidget>& b : editButtons_)
    if (b) b->setEnabled(on);
  if (grid_) {
    grid_->setEnabled(!on);
    if (!on && focusGrid) grid_->setFocus();
  }
  if (on && focus) focus->setFocus();
  editMode_ = on;
}

void ROWEDITPAGE::enterRunsOk(ZIMODATAWINDOW& page, std::function<void()> ok) {
  QPointer<ZIMODATAWINDOW> target(&page);
  page.SETKEY(13, [target, ok](QObject*) {
    if (!target) return;
    target->setFocus();
    ok();
  });
}

void ROWEDITPAGE::escapeRunsCancel(ZIMODATAWINDOW& page, std::function<void()> cancel) {
  QPointer<ZIMODATAWINDOW> target(&page);
  page.SETKEY(27, [this, target, cancel](QObject*) {
    if (!target || !LEDITMODUS()) return;
    cancel();
  });
}

qint64 appendThroughSecondObject(rt::DBSERVER& second, const std::function<bool(rt::DBSERVER&)>& append,
                                 QString* error) {
  auto refused = [&](const QString& why) -> qint64 {
    if (error) *error = why;
    second.ROLLBACK();
    second.CLOSE();
    return 0;
  };
  if (!second.USED()) return refused(second.statusText());
  if (!append(second)) return refused(second.statusText());
  const qint64 recno = second.RECNO();
  if (!second.COMMIT()) return refused(second.statusText());
  if (!second.CLOSE()) return refused(second.statusText());
  if (error) error->clear();
  return recno;
}
