#pragma once
// The one menu layout of the program and its variants. Every window's menu is
// one of these classes, built with the window as owner.
#include "runtime/gui/menu.h"

#include <QPixmap>

class QWidget;

namespace rt {
class SHELLWINDOW;
}

// The layout of the menu bar (items, popups and separators with their
// numbers, symbols, texts and status texts).
QList<rt::MenuNode> emptyShellMenuLayout();
// The ten accelerators, in table order.
QList<rt::Accelerator> emptyShellMenuAccelerators();
// The strip of sixteen 24×24 pictures of the main toolbar (384×24).
QPixmap mainMenuRibbon();
// Picture `index` (1-based) of the strip.
QPixmap mainMenuRibbonPicture(int index);

namespace gen {
// The generated menu: layout, hyperlabels, window list at popup 4, the
// record toolbar and the accelerators.
class EMPTYSHELLMENU : public rt::MENU {
 public:
  explicit EMPTYSHELLMENU(QObject* owner = nullptr);
};
}  // namespace gen

// Adds the up to nine outside programs of REGKEYROOT + "Externallinks".
class EMPTYSHELLMENU : public gen::EMPTYSHELLMENU {
 public:
  explicit EMPTYSHELLMENU(QObject* owner = nullptr);
};

// The main window's menu: the record items disabled, the main toolbar; the
// scanner item and button only with the scanner option on. Calls the owner's
// ENABLETOOLBAR(true).
class MAINMENU : public EMPTYSHELLMENU {
 public:
  MAINMENU(rt::SHELLWINDOW* owner, bool scanner);
};

class DATAWINDOWMENU : public EMPTYSHELLMENU {
 public:
  explicit DATAWINDOWMENU(QObject* owner = nullptr);
};

class MINIMUMDATAWINDOWMENU : public DATAWINDOWMENU {
 public:
  explicit MINIMUMDATAWINDOWMENU(QObject* owner = nullptr);
};

class READONLYDATAWINDOWMENU : public DATAWINDOWMENU {
 public:
  explicit READONLYDATAWINDOWMENU(QObject* owner = nullptr);
};

class WEINDATAMENU : public DATAWINDOWMENU {
 public:
  explicit WEINDATAMENU(QObject* owner = nullptr);
};

class MINIMUMMENU : public EMPTYSHELLMENU {
 public:
  explicit MINIMUMMENU(QObject* owner = nullptr);
};

class NULLMENU : public MINIMUMMENU {
 public:
  explicit NULLMENU(QObject* owner = nullptr);
};
