#include "shell/main/shelljournal.h"

#include "shell/services/journal.h"

namespace {
QStringList& recent() {
  static QStringList lines;
  return lines;
}
}  // namespace

void shellJournal(const QString& line) {
  QStringList& r = recent();
  r << line;
  if (r.size() > 500) r.removeFirst();
  WRITEDEBUGLOG(line);
}

QStringList recentShellJournal() { return recent(); }
void clearRecentShellJournal() { recent().clear(); }
