#include "widgets/statuscount.h"

#include <QAbstractItemModel>

#include "foundation/modGeneral.h"

StatusCount::StatusCount(QAbstractItemModel* model, std::function<QString()> text, QObject* parent)
    : QObject(parent), m_text(std::move(text)) {
    // A paged list placed anew after a new count; a list read whole losing or gaining a row.
    connect(model, &QAbstractItemModel::layoutChanged, this, &StatusCount::recounted);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &StatusCount::recounted);
    connect(model, &QAbstractItemModel::rowsInserted, this, &StatusCount::recounted);
}

void StatusCount::show() {
    modGeneral::ShowStatus(m_text(), false);
    m_shown = modGeneral::StatusText();
    m_following = true;
}

void StatusCount::recounted() {
    // Another text on the line (a load, another screen's) is left as it is.
    if (!m_following || modGeneral::StatusText() != m_shown) return;
    const QString text = m_text();
    if (text.isEmpty() ? m_shown == QLatin1String("Ready...") : text == m_shown) return;
    show();
}
