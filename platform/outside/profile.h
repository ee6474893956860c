#pragma once
// The per-user profile file WIN.INI, kept beside the settings store: sections
// of key=value lines, names compared without regard to case, written
// atomically.
#include <QString>

namespace platform {

// The folder of the settings store (the same rule as the store's own:
// $KELL_SETTINGS_DIR, else $XDG_CONFIG_HOME/Kellaris).
QString profileDirectory();
// The profile file, WIN.INI in profileDirectory().
QString profilePath();

class Profile {
 public:
  explicit Profile(QString path = profilePath());

  QString getString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
  int getInt(const QString& section, const QString& key, int defaultValue) const;
  // Writes (or, with a null value, removes) a key; false when the file could not be written.
  bool writeString(const QString& section, const QString& key, const QString& value);
  QString path() const { return path_; }

 private:
  QString path_;
};

// The profile functions of the Windows API, on the user's profile file.
QString GetProfileString(const QString& section, const QString& key, const QString& defaultValue = {});
int GetProfileInt(const QString& section, const QString& key, int defaultValue);
bool WriteProfileString(const QString& section, const QString& key, const QString& value);

}  // namespace platform
