#pragma once
// The error log the program writes in the test program folder.
#include <QFile>
#include <QString>

#include "testenv.h"

// Its text; empty when nothing was logged.
inline QString errorLog(const TestEnv& env) {
    QFile f(env.dir() + "/velkor_errors.log");
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(f.readAll());
}
