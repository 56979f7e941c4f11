// Builds the delivered database from the schema file and brings it up to date
// the way start-up would, so a new program folder starts on a current database
// without the upgrade's messages. An existing file is the user's data and is
// left alone.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "foundation/modGeneral.h"
#include "foundation/recordset.h"
#include "foundation/schemaupgrade.h"
#include "foundation/seams.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkdb <schema file> <database file>\n");
        return 2;
    }
    const QString schema = QString::fromLocal8Bit(argv[1]);
    const QString target = QString::fromLocal8Bit(argv[2]);
    if (QFileInfo::exists(target)) return 0;
    const QString temp = target + ".new";
    QFile::remove(temp);
    try {
        dao::Database db = dao::Database::create(temp);
        dao::applySchemaFile(db, schema);
        // The upgrade works on the open database and would speak to a user: nobody is here.
        modGeneral::g_dbLocal = db;
        seams::setMsgBoxHandler([](const MsgBoxRequest&) { return int(vbOK); });
        modGeneral::UpdateDatabase();
        modGeneral::g_dbLocal = dao::Database();
        db.close();
    } catch (const VbError& e) {
        std::fprintf(stderr, "mkdb: %d %s\n", e.number, qPrintable(e.description));
        QFile::remove(temp);
        return 1;
    }
    return QFile::rename(temp, target) ? 0 : 1;
}
