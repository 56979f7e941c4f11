// The settings store, the company row and the company details dialog.
#include <QLabel>
#include "vktest.h"
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocumentFragment>
#include <QtTest>
#include <stdexcept>

#include "errorlog.h"
#include "foundation/seams.h"
#include "modaldriver.h"
#include "shell/frmCompany.h"
#include "shell/settings.h"
#include "shelltest.h"
#include "widgets/columnfit.h"

using namespace modGeneral;

namespace {
// Builds the full name under which env.settings holds a value: section, slash, key.
QString key(const QString& k) { return "Velkor Contact Manager/" + k; }

// The column name is joined into the SQL because a name can't be bound as a parameter, so pass
// only fixed names. The "<no row>" text keeps a missing row apart from a Null column, which comes
// back as a null value.
QVariant companyValue(const QString& column) {
    dao::Recordset rs = g_dbLocal.openRecordset("SELECT " + column + " FROM Company");
    return rs.eof() ? QVariant(QStringLiteral("<no row>")) : rs.field(column);
}
int companyRows() {
    dao::Recordset rs = g_dbLocal.openRecordset("SELECT CompName FROM Company");
    return rs.recordCount();
}
}  // namespace

class TstSettings : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before each test function and again before each data row. The loaders
    // under test write to globals, so without the reset one row's values could make the next one
    // pass or fail.
    void init() {
        resetGlobals();
        clearOpeners(kAllWindows);
    }

    // The rows fix the reading rule: skip leading blanks, take an optional sign, digits and a
    // decimal point, and ignore the rest. So "2abc" gives 2, and "1e5" gives 1 because reading
    // stops at the e. Text with no number at the front gives 0.
    void settingNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::newRow("whole") << "45" << 45.0;
        QTest::newRow("fraction") << "1.5" << 1.5;
        QTest::newRow("not a number") << "x" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("minus one") << "-1" << -1.0;
        QTest::newRow("blanks first") << "  7" << 7.0;
        QTest::newRow("plus sign") << "+3" << 3.0;
        QTest::newRow("leading number only") << "2abc" << 2.0;
        QTest::newRow("point first") << ".5" << 0.5;
        QTest::newRow("sign alone") << "-" << 0.0;
        QTest::newRow("no exponent") << "1e5" << 1.0;
    }
    void settingNumber() {
        QFETCH(QString, text);
        QFETCH(double, number);
        QCOMPARE(SettingNumber(text), number);
    }

    void loadRegistrySettings_data() {
        QTest::addColumn<QString>("stored");  // "<none>" for a missing key
        QTest::addColumn<bool>("altColors");
        QTest::addColumn<bool>("gridLines");
        QTest::addColumn<bool>("security");
        // A missing key falls back to its default, and the defaults differ: alternate colours on,
        // the other two off.
        QTest::newRow("nothing stored") << "<none>" << true << false << false;
        QTest::newRow("0") << "0" << false << false << false;
        QTest::newRow("-1") << "-1" << true << true << true;
        QTest::newRow("1") << "1" << true << true << true;
        QTest::newRow("2") << "2" << true << true << true;
        // Text that isn't a number reads as 0 and therefore as off. For AltColors this differs
        // from a missing key, as does the empty text in the next row.
        QTest::newRow("abc") << "abc" << false << false << false;
        QTest::newRow("empty") << "" << false << false << false;
    }
    void loadRegistrySettings() {
        QFETCH(QString, stored);
        QFETCH(bool, altColors);
        QFETCH(bool, gridLines);
        QFETCH(bool, security);
        TestEnv env(TestEnv::Db::None);
        // The marker means the keys are not created at all, which is a different case from storing
        // an empty text.
        if (stored != "<none>")
            for (const char* k : {"AltColors", "GridLines", "Security"}) env.settings[key(k)] = stored;
        LoadRegistrySettings();
        QCOMPARE(g_blnAltColors, altColors);
        QCOMPARE(g_blnGridLines, gridLines);
        QCOMPARE(g_blnSecurity, security);
        QCOMPARE(env.settings.size(), stored == "<none>" ? 0 : 3);  // reading writes nothing
    }

    // One switch on, the other two off: each flag follows its own key only.
    void eachSwitchReadsItsOwnKey_data() {
        QTest::addColumn<QString>("on");
        QTest::newRow("AltColors") << "AltColors";
        QTest::newRow("GridLines") << "GridLines";
        QTest::newRow("Security") << "Security";
    }
    // loadRegistrySettings gives all three keys the same text, so it can't notice two keys being
    // mixed up. Here one key differs from the others, and a flag reading the wrong one fails.
    void eachSwitchReadsItsOwnKey() {
        QFETCH(QString, on);
        TestEnv env(TestEnv::Db::None);
        for (const char* k : {"AltColors", "GridLines", "Security"})
            env.settings[key(k)] = on == QLatin1String(k) ? "1" : "0";
        LoadRegistrySettings();
        QCOMPARE(g_blnAltColors, on == "AltColors");
        QCOMPARE(g_blnGridLines, on == "GridLines");
        QCOMPARE(g_blnSecurity, on == "Security");
    }

    void saveWindowSettings_data() {
        QTest::addColumn<int>("state");  // 0 normal, 1 minimised, 2 maximised
        QTest::newRow("normal") << 0;
        QTest::newRow("minimised") << 1;
        QTest::newRow("maximised") << 2;
    }
    void saveWindowSettings() {
        QFETCH(int, state);
        TestEnv env(TestEnv::Db::None);
        // A value left from an earlier session. The minimised and maximised rows use it to show
        // that the stored position is not overwritten.
        env.settings[key("WindowLeft")] = "111";
        frmMain w;
        w.move(150, 90);
        w.resize(1005, 615);
        if (state == 1) w.showMinimized();
        else if (state == 2) w.showMaximized();
        else w.show();
        SaveWindowSettings();
        // The state is saved in all three cases; position and size only for a normal window.
        QCOMPARE(env.settings.value(key("WindowState")), QString::number(state));
        if (state == 0) {
            // Positions and sizes are stored at 15 units to the pixel: 150 gives 2250, 90 gives
            // 1350, 1005 gives 15075 and 615 gives 9225.
            QCOMPARE(env.settings.value(key("WindowLeft")), QString("2250"));
            QCOMPARE(env.settings.value(key("WindowTop")), QString("1350"));
            QCOMPARE(env.settings.value(key("WindowWidth")), QString("15075"));
            QCOMPARE(env.settings.value(key("WindowHeight")), QString("9225"));
        } else {
            QCOMPARE(env.settings.value(key("WindowLeft")), QString("111"));
            QVERIFY(!env.settings.contains(key("WindowTop")));
            // The two entries are the preset WindowLeft and the WindowState just saved, so no
            // other value was written.
            QCOMPARE(env.settings.size(), 2);
        }
    }

    // A setting the store refuses is logged; the other window values are still saved.
    void saveWindowSettingsGoesOnPastARefusedValue() {
        TestEnv env(TestEnv::Db::None);
        // This backend works on the same map as env.settings, so the usual checks still apply. It
        // ignores the first argument and builds the name from section and key, which must give the
        // same text as key().
        seams::SettingsBackend sb;
        sb.get = [&env](const QString&, const QString& section, const QString& k, const QString& dflt) {
            return env.settings.value(section + "/" + k, dflt);
        };
        sb.save = [&env](const QString&, const QString& section, const QString& k, const QString& value) {
            // Only this one value fails. WindowLeft and WindowHeight must still arrive, so one
            // refused value may not end the whole save.
            if (k == "WindowTop") throw std::runtime_error("store refused");
            env.settings[section + "/" + k] = value;
        };
        seams::setSettingsBackend(sb);
        frmMain w;
        w.move(150, 90);
        w.resize(1005, 615);
        w.show();
        SaveWindowSettings();
        QCOMPARE(env.settings.value(key("WindowLeft")), QString("2250"));
        QCOMPARE(env.settings.value(key("WindowHeight")), QString("9225"));
        QVERIFY(!env.settings.contains(key("WindowTop")));
        const QString log = errorLog(env);
        // The log must name the routine as well as carry the exception's text. QVERIFY2 prints the
        // whole log if either is absent.
        QVERIFY2(log.contains("modGeneral.SaveWindowSettings") && log.contains("store refused"), qPrintable(log));
    }

    void loadCompanyInfo() {
        TestEnv env;
        // The empty QVariant stores Null in Fax; the other columns are filled.
        g_dbLocal.execute(
            "INSERT INTO Company (CompName, TradingName, Address, Country, Phone, Fax, Email, Website, Increment) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {"Acme Pty Ltd", "Acme", "1 Long St\r\nSydney", "Australia", "02 9999 0000", QVariant(), "a@acme.test",
             "acme.test", 20});
        // Gives the global a recognisable value, so that a Null column overwriting it with an
        // empty text would show.
        g_strCompanyFax = "kept";
        LoadCompanyInfo();
        QCOMPARE(g_strCompanyName, QString("Acme Pty Ltd"));
        QCOMPARE(g_strTradingName, QString("Acme"));
        QCOMPARE(g_strCompanyAddress, QString("1 Long St\r\nSydney"));
        QCOMPARE(g_strCompanyCountry, QString("Australia"));
        QCOMPARE(g_strCompanyPhone, QString("02 9999 0000"));
        QCOMPARE(g_strCompanyFax, QString("kept"));  // Null leaves it
        QCOMPARE(g_strCompanyEmail, QString("a@acme.test"));
        QCOMPARE(g_strCompanyWebsite, QString("acme.test"));
        QCOMPARE(g_intApptIncrement, 20);
        // The same rule for a number: after a Null the increment stays at the 20 loaded before and
        // doesn't fall to 0.
        g_dbLocal.execute("UPDATE Company SET Increment = Null");
        LoadCompanyInfo();
        QCOMPARE(g_intApptIncrement, 20);
    }

    // Only a missing key gives the default of 30. A stored "x" goes through the number reading and
    // gives 0.
    void loadAppSettingsDaysBack_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<double>("days");
        QTest::newRow("missing") << "<none>" << 30.0;
        QTest::newRow("45") << "45" << 45.0;
        QTest::newRow("1.5") << "1.5" << 1.5;
        QTest::newRow("x") << "x" << 0.0;
    }
    void loadAppSettingsDaysBack() {
        QFETCH(QString, stored);
        QFETCH(double, days);
        TestEnv env;
        // With both names present the company dialog has no reason to open, which the driver's
        // count of 0 confirms.
        addCompany();
        if (stored != "<none>") env.settings[key("displayDaysChanged")] = stored;
        // Closes a modal dialog if one does appear, since its own event loop would otherwise hold
        // up the test.
        ModalDriver driver([](QWidget* w) { w->close(); });
        LoadAppSettings();
        QCOMPARE(g_varApptDaysBack, days);
        QCOMPARE(driver.count, 0);
    }

    // An empty QVariant for the company name means no row at all; for the trading name alone it
    // means a Null column. Null and empty text both count as missing, but blanks count as a name,
    // so the last row expects no dialog.
    void loadAppSettingsShowsCompanyDialogWhileANameIsMissing_data() {
        QTest::addColumn<QVariant>("comp");
        QTest::addColumn<QVariant>("trading");
        QTest::addColumn<int>("dialogs");
        QTest::newRow("no row") << QVariant() << QVariant() << 1;
        QTest::newRow("null trading name") << QVariant("Acme") << QVariant() << 1;
        QTest::newRow("empty company name") << QVariant("") << QVariant("Acme") << 1;
        QTest::newRow("both names") << QVariant("Acme") << QVariant("Acme Trading") << 0;
        QTest::newRow("blank trading name") << QVariant("Acme") << QVariant("  ") << 0;
    }
    void loadAppSettingsShowsCompanyDialogWhileANameIsMissing() {
        QFETCH(QVariant, comp);
        QFETCH(QVariant, trading);
        QFETCH(int, dialogs);
        TestEnv env;
        if (comp.isValid()) addCompany(comp.toString(), trading.toString(), QVariant());
        // toString() turns the empty QVariant into an empty text on the line above, so the Null
        // has to be set by a separate update.
        if (comp.isValid() && !trading.isValid()) g_dbLocal.execute("UPDATE Company SET TradingName = Null");
        // LoadAppSettings doesn't return while the dialog is open, so the checks on it are made
        // from this callback, which must also close it.
        ModalDriver driver([](QWidget* w) {
            QVERIFY(qobject_cast<frmCompany*>(w));
            QVERIFY(!w->parentWidget());  // no owner
            w->close();
        });
        LoadAppSettings();
        QCOMPARE(driver.count, dialogs);
        // Closed without saving: nothing written, the next call asks again.
        LoadAppSettings();
        // The driver counts over both calls: one dialog for each call gives 2, and none gives 0.
        QCOMPARE(driver.count, dialogs * 2);
        QCOMPARE(g_intApptIncrement, 0);
    }

    void companyDialogLayout() {
        TestEnv env;
        frmCompany dlg;
        QCOMPARE(dlg.windowTitle(), QString("Velkor Contact Manager - Company Name"));
        QCOMPARE(dlg.size(), QSize(465, 359));
        QStringList labels;
        // A label's text may hold markup, so it is reduced to plain text first and compared as the
        // user sees it.
        for (QLabel* l : dlg.findChildren<QLabel*>()) labels << QTextDocumentFragment::fromHtml(l->text()).toPlainText();
        for (const char* t : {"Please enter your company details before proceeding.", "Company Name *", "Trading Name *",
                              "Address", "Country", "Phone", "Fax", "E-mail", "Website", "Required *"})
            QVERIFY2(labels.contains(t), t);
        QCOMPARE(dlg.Command1->text(), QString("OK"));
        QCOMPARE(columnfit::limitOf(dlg.Text1), 255);
        QCOMPARE(columnfit::limitOf(dlg.Text8), 255);
    }

    void companyDialogNeedsBothNames() {
        TestEnv env;
        frmCompany dlg;
        dlg.show();
        // Only the trading name is left out, so one missing name is enough to refuse the save,
        // keep the dialog open and write no row.
        dlg.Text1->setText("Acme");
        dlg.Command1->click();
        QCOMPARE(env.boxes.size(), 1);
        QCOMPARE(env.boxes[0].prompt, QString("Please enter your company name and trading name."));
        QCOMPARE(env.boxes[0].title, QString("Company Details"));
        QCOMPARE(env.boxes[0].style, int(vbOKOnly));
        QVERIFY(dlg.isVisible());
        QCOMPARE(companyRows(), 0);
    }

    void companyDialogAddsTheRow() {
        TestEnv env;
        frmCompany dlg;
        dlg.show();
        // The apostrophe would end a quoted text if the SQL were joined together from the boxes.
        // The name has to come back unchanged.
        dlg.Text1->setText("O'Hara & Sons");
        dlg.Text2->setText("  ");  // blanks count as text
        dlg.Text5->setText("02 1234 5678");
        dlg.Command1->click();
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(companyRows(), 1);
        QCOMPARE(companyValue("CompName").toString(), QString("O'Hara & Sons"));
        QCOMPARE(companyValue("TradingName").toString(), QString("  "));
        QCOMPARE(companyValue("Phone").toString(), QString("02 1234 5678"));
        // Boxes left empty in a new row are stored as Null and not as empty text. LoadCompanyInfo
        // treats Null as nothing to load.
        QVERIFY(companyValue("Address").isNull());
        QVERIFY(companyValue("Fax").isNull());
        // The dialog leaves the increment to others: Null in a new row here, and unchanged at 10
        // when an existing row is updated in the next test.
        QVERIFY(companyValue("Increment").isNull());
    }

    void companyDialogKeepsWhatAnEmptyBoxLeaves() {
        TestEnv env;
        // The trading name is Null, a state in which LoadAppSettings opens this dialog, so it has
        // to cope with a half-filled row.
        g_dbLocal.execute("INSERT INTO Company (CompName, TradingName, Address, Fax, Increment) VALUES (?, ?, ?, ?, ?)",
                          {"Acme", QVariant(), "1 Long St", "02 0000 0000", 10});
        frmCompany dlg;
        QCOMPARE(dlg.Text1->text(), QString("Acme"));
        // Null shows as an empty box.
        QCOMPARE(dlg.Text2->text(), QString());
        QCOMPARE(dlg.Text3->toPlainText(), QString("1 Long St"));
        QCOMPARE(dlg.Text6->text(), QString("02 0000 0000"));
        dlg.show();
        dlg.Text2->setText("Acme Trading");
        // An emptied box is skipped when an existing row is saved, so "1 Long St" survives. The
        // fax number, replaced by other text, does change.
        dlg.Text3->setPlainText(QString());
        dlg.Text6->setText("02 1111 1111");
        dlg.Command1->click();
        // Still one row: saving updates the row that exists and doesn't add a second.
        QCOMPARE(companyRows(), 1);
        QCOMPARE(companyValue("TradingName").toString(), QString("Acme Trading"));
        QCOMPARE(companyValue("Address").toString(), QString("1 Long St"));
        QCOMPARE(companyValue("Fax").toString(), QString("02 1111 1111"));
        QCOMPARE(companyValue("Increment").toInt(), 10);
    }

    void companyDialogSaveFailureKeepsItOpen() {
        TestEnv env;
        frmCompany dlg;
        dlg.show();
        dlg.Text1->setText("Acme");
        dlg.Text2->setText("Acme Trading");
        // Closed only now, after the dialog has been built, so that it is the save that fails and
        // not the reading of the row.
        g_dbLocal.close();
        dlg.Command1->click();
        // After a failed save the dialog stays open with its entries, so nothing typed is lost.
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.Text1->text(), QString("Acme"));
        QVERIFY(errorLog(env).contains("\"frmCompany.SaveCompany\""));
        QCOMPARE(env.boxes.size(), 1);
        // Only the fixed opening is compared, as the rest of the message depends on the error.
        QVERIFY(env.boxes[0].prompt.startsWith("The following Error occurred:"));
    }
};

// The macro supplies the program's entry point. The .moc include after it is needed because a
// class with Q_OBJECT is defined in a .cpp file.
VK_TEST_MAIN(TstSettings)
#include "tst_settings.moc"
