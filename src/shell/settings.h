#pragma once
// The per-user settings store (application "Application", section
// "Velkor Contact Manager") and the company row, moved into the settings
// held in memory.
#include <QString>

namespace modAPI {
// The stored text of a key of the program's section, or the default when the key is missing.
QString GetAppSetting(const QString& key, const QString& defaultValue);
}  // namespace modAPI

namespace modGeneral {

inline const QString kSettingsApp = QStringLiteral("Application");
inline const QString kSettingsSection = QStringLiteral("Velkor Contact Manager");

// A stored text read as a number: its leading decimal number (blanks skipped,
// optional sign, digits, optional fraction after "."); anything else gives 0.
double SettingNumber(const QString& text);
// A stored switch: on when its number is not 0.
bool SettingSwitch(const QString& text);

// The display and security switches: g_blnAltColors, g_blnGridLines, g_blnSecurity.
void LoadRegistrySettings();
// Stores the main window's placement (state always; position and size only while normal).
void SaveWindowSettings();
// Copies the first row of table Company into the company globals (Null leaves a global as it was).
void LoadCompanyInfo();
// The appointment range, the company row, and the company details dialog once while a name is missing.
void LoadAppSettings();

}  // namespace modGeneral
