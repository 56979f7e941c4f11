#pragma once
// A FRED patient file written with shapelib, in the Windows-1252 code page, as the tests need it.
#include <shapefil.h>

#include <QFile>
#include <QList>
#include <QTest>

// The columns of a FRED patient file, in its order (the tests add PBORN after them).
inline void addFredFields(DBFHandle h) {
    DBFAddField(h, "PNUMBER", FTInteger, 8, 0);
    for (const char* f : {"PSURNAME", "PFIRSTNAME", "PTITLE", "PADDRESS", "PSUBURB"}) DBFAddField(h, f, FTString, 40, 0);
    DBFAddField(h, "PPOSTCODE", FTString, 6, 0);
    DBFAddField(h, "PPHONENO", FTString, 20, 0);
    DBFAddField(h, "PEMAIL", FTString, 40, 0);
    DBFAddField(h, "PSTATUS", FTString, 1, 0);
}

// Writes a FRED patient file: name, first name, title, address, suburb, postcode, phone, e-mail, status.
struct FredRow {
    int number;
    const char *surname, *first, *title, *address, *suburb, *postcode, *phone, *email, *status;
    bool deleted = false;
};
// The code page as shapelib takes it ("LDID/n"); empty writes none (LDID byte 0, no .cpg file).
inline void writeFred(const QString& path, const QList<FredRow>& rows, const QByteArray& codePage = "LDID/87") {
    DBFHandle h = DBFCreateEx(QFile::encodeName(path).constData(), codePage.isEmpty() ? "LDID/87" : codePage.constData());
    QVERIFY(h);
    addFredFields(h);
    DBFAddNativeFieldType(h, "PBORN", 'D', 8, 0);
    for (int i = 0; i < rows.size(); ++i) {
        const FredRow& r = rows[i];
        DBFWriteIntegerAttribute(h, i, 0, r.number);
        const char* texts[] = {r.surname, r.first, r.title, r.address, r.suburb, r.postcode, r.phone, r.email, r.status};
        for (int f = 0; f < 9; ++f) {
            if (texts[f]) DBFWriteStringAttribute(h, i, f + 1, QByteArray(texts[f]).constData());
            else DBFWriteNULLAttribute(h, i, f + 1);
        }
        static char born[] = "19700101";
        DBFWriteAttributeDirectly(h, i, 10, born);  // the string writer garbles date fields
        if (r.deleted) DBFMarkRecordDeleted(h, i, 1);
    }
    DBFClose(h);
    if (codePage.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek(29);
        f.write(QByteArray(1, '\0'));
    }
}
