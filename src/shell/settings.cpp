/*
 * Moves values between the stored settings, the Company row and the globals the program works
 * with. Switches and numbers are stored as text and pass through SettingNumber, so unreadable text
 * counts as 0 instead of raising an error. LoadAppSettings reads the Company row through
 * g_dbLocal, so that database must be open before it is called.
 */
#include "shell/settings.h"

#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "shell/frmCompany.h"
#include "shell/frmMain.h"

namespace modAPI {
QString GetAppSetting(const QString& key, const QString& defaultValue) {
    return GetSetting(modGeneral::kSettingsApp, modGeneral::kSettingsSection, key, defaultValue);
}
}  // namespace modAPI

namespace modGeneral {

double SettingNumber(const QString& text) {
    int i = 0;
    const int n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
    const int start = i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    // isDigit also accepts digits of other scripts; the extra test against 128 in both loops keeps
    // to 0 through 9.
    const int digitsFrom = i;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) ++i;
    int digits = i - digitsFrom;
    if (i < n && text[i] == '.') {
        const int frac = ++i;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128) ++i;
        digits += i - frac;
    }
    // Digits on both sides of the point are counted together, so a lone sign or point ends here as
    // 0.
    if (digits == 0) return 0;
    bool ok = false;
    const double v = text.mid(start, i - start).toDouble(&ok);
    return ok ? v : 0;
}

bool SettingSwitch(const QString& text) { return SettingNumber(text) != 0; }

void LoadRegistrySettings() {
    // The three reads share one try: if one throws, the switches after it keep their earlier
    // values.
    try {
        g_blnAltColors = SettingSwitch(modAPI::GetAppSetting("AltColors", "-1"));
        g_blnGridLines = SettingSwitch(modAPI::GetAppSetting("GridLines", "0"));
        g_blnSecurity = SettingSwitch(modAPI::GetAppSetting("Security", "0"));
    } catch (const std::exception& e) {
        LogErrors("modGeneral.LoadRegistrySettings", ErrNumber(e), ErrDescription(e));
        MsgBox("An un-known error occurred while loading Saved Settings!\nSorry for the inconvenience", vbOKOnly,
               kAppTitle);
    }
}

void SaveWindowSettings() {
    frmMain* w = frmMain::instance();
    if (!w) return;
    int state = 0;
    try {
        state = w->windowStateCode();
        SaveSetting(kSettingsApp, kSettingsSection, "WindowState", QString::number(state));
    } catch (...) {
        ReportCurrentError("modGeneral.SaveWindowSettings", LogOnly());
    }
    // In any state other than 0 the stored position and size stay untouched, so the last normal
    // placement is kept.
    if (state != 0) return;
    const QRect g = w->normalPlacement();
    // Each value has its own try, so one failed write does not stop the others. Pixels are stored
    // times 15: 100 becomes "1500", and a reader must divide again.
    const auto save = [](const char* key, int pixels) {
        try {
            SaveSetting(kSettingsApp, kSettingsSection, key, QString::number(pixels * 15));
        } catch (...) {
            ReportCurrentError("modGeneral.SaveWindowSettings", LogOnly());
        }
    };
    save("WindowTop", g.y());
    save("WindowLeft", g.x());
    save("WindowWidth", g.width());
    save("WindowHeight", g.height());
}

// With no row in the table every global keeps its value. Nothing is caught here, so a database
// error reaches the caller.
void LoadCompanyInfo() {
    dao::Recordset rs = g_dbLocal.openRecordset(
        "SELECT TradingName, CompName, Address, Country, Phone, Fax, Email, Website, Increment FROM Company");
    if (!rs.eof()) {
        // The narrowing to 16 bits leaves only values from -32768 to 32767 unchanged.
        if (!rs.isNull("Increment")) g_intApptIncrement = int(qint16(rs.toLong("Increment")));
        const auto copy = [&rs](const char* column, QString& global) {
            if (!rs.isNull(column)) global = rs.text(column);
        };
        copy("CompName", g_strCompanyName);
        copy("Address", g_strCompanyAddress);
        copy("Country", g_strCompanyCountry);
        copy("Phone", g_strCompanyPhone);
        copy("Fax", g_strCompanyFax);
        copy("Email", g_strCompanyEmail);
        copy("Website", g_strCompanyWebsite);
        copy("TradingName", g_strTradingName);
    }
    rs.close();
}

void LoadAppSettings() {
    g_varApptDaysBack = SettingNumber(GetSetting(kSettingsApp, kSettingsSection, "displayDaysChanged", "30"));
    LoadCompanyInfo();
    // The row is read again after the dialog so that names saved there reach the globals.
    if (g_strTradingName.isEmpty() || g_strCompanyName.isEmpty()) {
        frmCompany::showModal();
        LoadCompanyInfo();
    }
}

}  // namespace modGeneral
