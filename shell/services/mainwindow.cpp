#include "shell/services/mainwindow.h"

MainWindowAccess::~MainWindowAccess() = default;

namespace {
MainWindowAccess* g_main = nullptr;
}

MainWindowAccess* mainWindow() { return g_main; }
void setMainWindow(MainWindowAccess* window) { g_main = window; }
