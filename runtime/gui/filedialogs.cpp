#include "runtime/gui/filedialogs.h"

#include <QFileDialog>

namespace rt {

FileDialogs::~FileDialogs() = default;

namespace {
class SystemFileDialogs : public FileDialogs {
 public:
  QString openFileName(QWidget* owner, const QString& caption, const QString& directory,
                       const QString& filter) override {
    return QFileDialog::getOpenFileName(owner, caption, directory, filter);
  }
};
FileDialogs* g_provider = nullptr;
}  // namespace

FileDialogs& fileDialogs() {
  static SystemFileDialogs system;
  return g_provider ? *g_provider : system;
}

void setFileDialogs(FileDialogs* provider) { g_provider = provider; }

QString ScriptedFileDialogs::openFileName(QWidget*, const QString& caption, const QString& directory,
                                          const QString& filter) {
  asked.push_back({caption, directory, filter});
  if (answers.empty()) return {};
  QString a = answers.front();
  answers.pop_front();
  return a;
}

}  // namespace rt
