#pragma once
// TEMPORARY: the window openers and the name parser these windows use are on
// their way; until each is in, a small stand-in is used here. Each block
// switches to the real piece by itself once its header exists.
#include <QString>
#include <QStringList>

#include "foundation/modGeneral.h"
#include "foundation/recordset.h"

#include "foundation/lookups.h"
#include "foundation/reportlist.h"

#if __has_include("shell/screens.h")
#include "shell/screens.h"
namespace relstopgap {
inline void OpenContactRecord() { screens::openContactRecord(); }
inline void OpenHome() { screens::openHome(); }
}  // namespace relstopgap
#else
namespace relstopgap {
inline void OpenContactRecord() {}
inline void OpenHome() {}
}  // namespace relstopgap
#endif

#if __has_include("foundation/clsNameParse.h")
#include "foundation/clsNameParse.h"
#else
// The simple forms only: "Last, First Middle", "First Middle Last", "First Last".
class clsNameParse {
public:
    void ParseName(const QString& text) {
        QString t = text.simplified();
        QStringList w;
        if (t.contains(',')) {
            m_last = t.section(',', 0, 0).trimmed();
            w = t.section(',', 1).split(' ', Qt::SkipEmptyParts);
            m_first = w.value(0);
            m_middle = w.mid(1).join(' ');
            if (m_last.isEmpty() || m_first.isEmpty()) m_last = m_first = m_middle = QString();
            return;
        }
        w = t.split(' ', Qt::SkipEmptyParts);
        if (w.size() == 2) {
            m_first = w[0];
            m_last = w[1];
        } else if (w.size() == 3) {
            m_first = w[0];
            m_middle = w[1];
            m_last = w[2];
        }
    }
    QString Prefix() const { return {}; }
    QString Suffix() const { return {}; }
    QString FirstName() const { return m_first; }
    QString MiddleName() const { return m_middle; }
    QString LastName() const { return m_last; }

private:
    QString m_first, m_middle, m_last;
};
#endif

namespace relstopgap {
// The project record for g_lngProjectID (the caller has closed the other windows).
inline void OpenProjectRecord() {
#if __has_include("shell/screens.h")
    screens::open(QStringLiteral("frmProjEntry"));
#endif
}
}  // namespace relstopgap
