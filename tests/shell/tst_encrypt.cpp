// Base64 on Windows-1252 bytes, and the password store.
#include <QtTest>
#include "vktest.h"

#include "foundation/modGeneral.h"
#include "shell/frmSecurity.h"
#include "shell/modEncrypt.h"
#include "testenv.h"

using namespace modGeneral;

// Checks two layers that build on each other: the Base64 conversion of modEncrypt, and the
// password check of frmSecurity, which accepts a salted hash as well as an older Base64 value.
// Conversion is compared with fixed values, with its own inverse and with Qt's encoder. The hash
// tests work on strings alone, while the two legacy tests need a database, since a correct legacy
// password makes the check rewrite the stored row.
class tst_Encrypt : public QObject {
    Q_OBJECT
private slots:
    void encode_data();
    void encode();
    void roundTrip_data();
    void roundTrip();
    void decodeRefusals_data();
    void decodeRefusals();
    void decodeIgnoresBlanksAndBreaks();
    void allBytesRoundTrip();

    void hashedForm();
    void hashAccepts_data();
    void hashAccepts();
    void damagedHashRefused_data();
    void damagedHashRefused();
    void emptyNeverMatches();
    void legacyAcceptedOnceThenRehashed();
    void legacyWrongPasswordKeepsValue();
};

void tst_Encrypt::encode_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("b64");
    // RFC 4648 section 10.
    QTest::newRow("empty") << "" << "";
    // The byte 66 hex is 01100110. Its first six bits are 25, Z, the last two filled up with zeros
    // are 32, g, and two signs pad the group to four.
    QTest::newRow("f") << "f" << "Zg==";
    QTest::newRow("fo") << "fo" << "Zm8=";
    QTest::newRow("foo") << "foo" << "Zm9v";
    QTest::newRow("foob") << "foob" << "Zm9vYg==";
    QTest::newRow("fooba") << "fooba" << "Zm9vYmE=";
    QTest::newRow("foobar") << "foobar" << "Zm9vYmFy";
    // One byte per character, in Windows-1252: e-acute E9, euro 80, left quote 91.
    QTest::newRow("e-acute") << QString::fromUtf8("é") << "6Q==";
    QTest::newRow("euro") << QString::fromUtf8("€") << "gA==";
    // Three characters become the bytes 91, 78 and 92 hex, a full group of four signs without
    // padding. In UTF-8 the quotes alone would take three bytes each.
    QTest::newRow("quotes") << QString::fromUtf8("‘x’") << "kXiS";
    // A string of one NUL character is not an empty string: it must give a full group and not stop
    // at the zero.
    QTest::newRow("NUL") << QString(QChar(0)) << "AA==";
}

void tst_Encrypt::encode() {
    QFETCH(QString, text);
    QFETCH(QString, b64);
    QCOMPARE(modEncrypt::Base64Encode(text), b64);
    // The empty row is checked in one direction only, as an empty input to the decoder counts as a
    // refusal and is tested there.
    if (!text.isEmpty()) QCOMPARE(modEncrypt::Base64Decode(b64), text);
}

void tst_Encrypt::roundTrip_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii") << "Secret15chars!!";
    QTest::newRow("case") << "AbCdEf";
    QTest::newRow("latin") << QString::fromUtf8("Müller-Åström ßÿ");
    // The 27 printable characters that Windows-1252 places between 80 and 9F hex. The five
    // unassigned bytes of that range are covered by allBytesRoundTrip.
    QTest::newRow("cp1252 high") << QString::fromUtf8("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ");
    // Blanks in the text itself must survive, although the decoder skips blanks in the encoded
    // form.
    QTest::newRow("blanks inside") << "a b  c";
}

void tst_Encrypt::roundTrip() {
    QFETCH(QString, text);
    const QString enc = modEncrypt::Base64Encode(text);
    // Every started group of three characters gives four signs: 15 characters give 4 * (17 / 3) =
    // 20, and 6 give 4 * (8 / 3) = 8, with whole-number division. It holds only while each
    // character is a single byte.
    QCOMPARE(enc.size(), 4 * ((text.size() + 2) / 3));
    QVERIFY(!enc.contains('\n'));
    QCOMPARE(modEncrypt::Base64Decode(enc), text);
}

void tst_Encrypt::decodeRefusals_data() {
    QTest::addColumn<QString>("in");
    QTest::newRow("empty") << "";
    QTest::newRow("only blanks") << "  \r\n ";
    QTest::newRow("bad character") << "Zm9v*mFy";
    QTest::newRow("url alphabet") << "Zm9-";
    QTest::newRow("length 3") << "Zm9";
    QTest::newRow("length 5") << "Zm9vY";
    // Padding is accepted at the end of the input only, so the signs in front of or between
    // letters refuse the whole text.
    QTest::newRow("padding first") << "=m9v";
    QTest::newRow("padding inside") << "Zm=v";
    // Without the tab this would decode to "foobar". Only blanks and line breaks are skipped.
    QTest::newRow("tab is not skipped") << "Zm9v\tYmFy";
}

void tst_Encrypt::decodeRefusals() {
    QFETCH(QString, in);
    // A refusal is an empty string, with no part of the text decoded so far. A caller can't tell
    // it from an empty value.
    QCOMPARE(modEncrypt::Base64Decode(in), QString());
}

void tst_Encrypt::decodeIgnoresBlanksAndBreaks() {
    // Skipped characters stand in front, between groups, inside the group "YmFy" and at the end,
    // so the length must be counted without them.
    QCOMPARE(modEncrypt::Base64Decode(" Zm9v\r\nYm Fy \n"), QString("foobar"));
}

void tst_Encrypt::allBytesRoundTrip() {
    QByteArray all;
    for (int i = 0; i < 256; ++i) all.append(char(i));
    const QString text = modEncrypt::FromAnsi(all);
    // Each byte must become exactly one character, the unassigned ones included, or the way back
    // could not restore it.
    QCOMPARE(text.size(), 256);
    QCOMPARE(modEncrypt::ToAnsi(text), all);
    // Qt's encoder serves as an independent reference, so a mistake made alike in both directions
    // of modEncrypt would still show.
    QCOMPARE(modEncrypt::Base64Encode(text), QString::fromLatin1(all.toBase64()));
    QCOMPARE(modEncrypt::Base64Decode(QString::fromLatin1(all.toBase64())), text);
}

// At the program's own cost, which the stored form records (2 passes, 2^16 KiB); the tests
// with a TestEnv hash at the cheapest.
void tst_Encrypt::hashedForm() {
    const QString a = frmSecurity::HashUserPassword("Secret");
    const QString b = frmSecurity::HashUserPassword("Secret");
    // After the marker at position 0 come the version 1, the passes 2 and a g for the memory. A
    // change of the program's cost changes this text.
    QCOMPARE(a.mid(1, 3), QString("12g"));
    QVERIFY(a.size() <= 50);
    QVERIFY(a.startsWith(frmSecurity::kHashMarker));
    // The first character lies outside the Base64 alphabet, its padding and the blanks the decoder
    // skips, so a legacy value can't be mistaken for a hash.
    QVERIFY(!QString("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/= \r\n").contains(a[0]));
    QVERIFY(a != b);  // a fresh salt each time
    QVERIFY(!a.contains("Secret"));
    QVERIFY(frmSecurity::CheckUserPassword(1, a, "Secret"));
    QVERIFY(frmSecurity::CheckUserPassword(1, b, "Secret"));
}

void tst_Encrypt::hashAccepts_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("match");
    QTest::newRow("same") << "Secret" << "Secret" << true;
    QTest::newRow("other case") << "Secret" << "secret" << false;
    QTest::newRow("prefix") << "Secret" << "Secre" << false;
    QTest::newRow("longer") << "Secret" << "Secret1" << false;
    QTest::newRow("15 chars") << "123456789012345" << "123456789012345" << true;
    QTest::newRow("non-ascii") << QString::fromUtf8("Pässwörd€") << QString::fromUtf8("Pässwörd€") << true;
    QTest::newRow("one char") << "x" << "x" << true;
}

void tst_Encrypt::hashAccepts() {
    // Must stand before the first hash, since it is what lowers the cost. No database is opened,
    // as a hashed value is checked from the string alone.
    TestEnv env(TestEnv::Db::None);
    QFETCH(QString, password);
    QFETCH(QString, typed);
    const QString stored = frmSecurity::HashUserPassword(password);
    // QTEST compares the result with the row's "match" column directly.
    QTEST(frmSecurity::CheckUserPassword(1, stored, typed), "match");
}

// The position counts from 0 in the stored string, with the marker at 0. A position of -1 stands
// for cutting off the last character.
void tst_Encrypt::damagedHashRefused_data() {
    QTest::addColumn<int>("pos");
    QTest::addColumn<QString>("replacement");
    QTest::newRow("version") << 1 << "9";
    QTest::newRow("passes") << 2 << "z";
    QTest::newRow("memory") << 3 << "z";
    QTest::newRow("salt") << 10 << "!";
    QTest::newRow("truncated") << -1 << "";
}

void tst_Encrypt::damagedHashRefused() {
    TestEnv env(TestEnv::Db::None);
    QFETCH(int, pos);
    QFETCH(QString, replacement);
    QString stored = frmSecurity::HashUserPassword("Secret");
    if (pos < 0)
        stored.chop(1);
    else
        stored.replace(pos, 1, replacement);
    // The password is the right one, so only the damage can be the reason for the refusal.
    QVERIFY(!frmSecurity::CheckUserPassword(1, stored, "Secret"));
}

void tst_Encrypt::emptyNeverMatches() {
    TestEnv env(TestEnv::Db::None);
    QVERIFY(!frmSecurity::CheckUserPassword(1, frmSecurity::HashUserPassword("a"), ""));
    // Equal empty values must not count as a match, or a user without a stored password could be
    // entered with an empty one.
    QVERIFY(!frmSecurity::CheckUserPassword(1, "", ""));
    QVERIFY(!frmSecurity::CheckUserPassword(1, "", "a"));
    // The earlier form of an empty password cannot match either.
    QVERIFY(!frmSecurity::CheckUserPassword(1, "====", "a"));
}

void tst_Encrypt::legacyAcceptedOnceThenRehashed() {
    TestEnv env;
    const QString legacy = modEncrypt::Base64Encode(QString::fromUtf8("Öld pass"));
    g_dbLocal.execute("INSERT INTO Security (UserName, [Password]) VALUES (?, ?)", {"anna", legacy});
    // The insert doesn't hand back the new key, so it is read by name. The check needs it to know
    // which row to rewrite.
    dao::Recordset rs = g_dbLocal.openRecordset("SELECT RefNum FROM Security WHERE UserName = ?", {"anna"});
    const long key = rs.toLong("RefNum");
    rs.close();
    // Reads the row afresh on each call, so it shows what the password check has written in the
    // meantime.
    auto storedNow = [&]() {
        dao::Recordset r = g_dbLocal.openRecordset("SELECT [Password] FROM Security WHERE RefNum = ?", {qlonglong(key)});
        return r.text("Password");
    };

    QVERIFY(frmSecurity::CheckUserPassword(key, legacy, QString::fromUtf8("Öld pass")));
    const QString replaced = storedNow();
    QVERIFY(replaced != legacy);
    QVERIFY(replaced.startsWith(frmSecurity::kHashMarker));
    QVERIFY(replaced.size() <= 50);
    // The same password is accepted again, now against the hashed form.
    QVERIFY(frmSecurity::CheckUserPassword(key, replaced, QString::fromUtf8("Öld pass")));
    // A hash is left as it is after a match. Hashing again would draw a new salt and so give a
    // different string.
    QCOMPARE(storedNow(), replaced);
}

void tst_Encrypt::legacyWrongPasswordKeepsValue() {
    TestEnv env;
    const QString legacy = modEncrypt::Base64Encode("Secret");
    g_dbLocal.execute("INSERT INTO Security (UserName, [Password]) VALUES (?, ?)", {"bob", legacy});
    QVERIFY(!frmSecurity::CheckUserPassword(1, legacy, "secret"));
    // A trailing blank counts as part of the password and isn't trimmed before comparing.
    QVERIFY(!frmSecurity::CheckUserPassword(1, legacy, "Secret "));
    dao::Recordset r = g_dbLocal.openRecordset("SELECT [Password] FROM Security WHERE UserName = ?", {"bob"});
    // A failed attempt must leave the legacy value alone. Replacing it would lock in the wrong
    // password.
    QCOMPARE(r.text("Password"), legacy);
}

VK_TEST_MAIN(tst_Encrypt)
#include "tst_encrypt.moc"
