#include "framework/libadditions.h"

#include <QComboBox>
#include <QListWidget>

QStringList ADISPLAYVALUES(const QWidget* list) {
  QStringList out;
  if (auto* c = qobject_cast<const QComboBox*>(list))
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
  if (auto* l = qobject_cast<const QListWidget*>(list))
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
  return out;
}

QVariantList ARETVALUES(const QWidget* list) {
  QVariantList out;
  if (auto* c = qobject_cast<const QComboBox*>(list))
    for (int i = 0; i < c->count(); ++i) out << (c->itemData(i).isValid() ? c->itemData(i) : QVariant(c->itemText(i)));
  if (auto* l = qobject_cast<const QListWidget*>(list))
    for (int i = 0; i < l->count(); ++i) {
      const QVariant v = l->item(i)->data(Qt::UserRole);
      out << (v.isValid() ? v : QVariant(l->item(i)->text()));
    }
  return out;
}

BrowserBufferSettings& applicationBrowserSettings() {
  static BrowserBufferSettings settings;
  return settings;
}
