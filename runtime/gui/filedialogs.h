#pragma once
// The file-dialog seam: the program asks through fileDialogs(); tests install
// a scripted provider that answers without showing anything.
#include <QString>
#include <QStringList>

#include <deque>

class QWidget;

namespace rt {

class FileDialogs {
 public:
  virtual ~FileDialogs();
  // The chosen file with its full path, "" when cancelled. `filter` is in
  // Qt's form ("Datenbank (WEINSTAM.DBF)").
  virtual QString openFileName(QWidget* owner, const QString& caption, const QString& directory,
                               const QString& filter) = 0;
};

FileDialogs& fileDialogs();
void setFileDialogs(FileDialogs* provider);

class ScriptedFileDialogs : public FileDialogs {
 public:
  struct Request {
    QString caption, directory, filter;
  };
  std::vector<Request> asked;
  std::deque<QString> answers;  // then "" (cancel)
  QString openFileName(QWidget* owner, const QString& caption, const QString& directory,
                       const QString& filter) override;
};

class ScopedScriptedFileDialogs : public ScriptedFileDialogs {
 public:
  ScopedScriptedFileDialogs() { setFileDialogs(this); }
  ~ScopedScriptedFileDialogs() override { setFileDialogs(nullptr); }
  ScopedScriptedFileDialogs(const ScopedScriptedFileDialogs&) = delete;
  ScopedScriptedFileDialogs& operator=(const ScopedScriptedFileDialogs&) = delete;
};

}  // namespace rt
