#pragma once
// Members the program reads of library objects: the items of list controls,
// and the application's buffer settings for the data browsers of windows.
#include "runtime/core/value.h"

#include <QStringList>
#include <QVariantList>

#include <optional>

class QWidget;

// The texts of a list box's or combo box's items, in list order.
QStringList ADISPLAYVALUES(const QWidget* list);
// Their values (the texts where an item has none), in the same order.
QVariantList ARETVALUES(const QWidget* list);

// The application object's browse settings BROWSERGRANULARITY and
// BROWSERMAX; the application sets them at start-up, an empty one is a
// setting it does not offer.
struct BrowserBufferSettings {
  std::optional<qint32> granularity;
  std::optional<qint32> maximum;
};
BrowserBufferSettings& applicationBrowserSettings();
