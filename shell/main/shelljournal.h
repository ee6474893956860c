#pragma once
// Journal lines of the main window. They go to the debug journal; the last
// lines are kept in memory as well, so that tests can see what happened.
#include <QString>
#include <QStringList>

void shellJournal(const QString& line);
QStringList recentShellJournal();
void clearRecentShellJournal();
