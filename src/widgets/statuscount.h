#pragma once
// The count of a list on the status line ("Found: 22 Records") follows the list: when
// the list is counted anew (another program added or deleted rows, a row left it), the
// line is written again, while it still shows what was written last for the list.
#include <QObject>
#include <QString>
#include <functional>

class QAbstractItemModel;

class StatusCount : public QObject {
    Q_OBJECT
public:
    // `text`: the line for the list as it is now (empty: "Ready..."). Written again at each
    // new count of `model`'s rows, once show() has written it.
    StatusCount(QAbstractItemModel* model, std::function<QString()> text, QObject* parent);
    // Writes the line now; it follows the list from now on.
    void show();
    // The list is being filled: the line is left to the fill until the next show().
    void stop() { m_following = false; }

private:
    void recounted();

    std::function<QString()> m_text;
    QString m_shown;  // the line as written last
    bool m_following = false;
};
