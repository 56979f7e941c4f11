#pragma once
// A record's report list of a history of any length (notes and calls, SMS sent): its rows
// come from paged lists (widgets/pagedlist.h), one part after another, read as they are
// shown: a fill reads the first page only, and the list reads on a page at a time as it
// is scrolled to its last rows. End (Ctrl+End too) and the user's move of the scroll bar
// to its bottom read every row. A part may also be a few rows read whole when it is
// reached (a record's to-dos after its notes).
// The list looks at the file again when it is shown, given the keyboard or taken to an
// end (Home, End, the scroll bar's ends): rows of a changed table are read again, as
// many as were shown and at least up to the chosen row, which stays chosen.
//
//   PagedReport* r = PagedReport::of(lv);      // one per list, made at its first use
//   r->clear();                                // rows and parts go
//   r->add(list, [](qlonglong key, const QStringList& cells) { return ReportList::Row{...}; });
//   r->fillFirstPage();                        // raises when the first rows could not be read
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QVector>
#include <functional>
#include <memory>

#include "widgets/reportlist.h"

namespace paged {
class PagedList;
}

class PagedReport : public QObject {
    Q_OBJECT
public:
    using RowMaker = std::function<ReportList::Row(qlonglong key, const QStringList& cells)>;
    using WholeReader = std::function<QVector<ReportList::Row>()>;

    static PagedReport* of(ReportList* list);

    // The list's rows and parts go.
    void clear();
    // Rows of `list` after those of the parts added before.
    void add(std::shared_ptr<paged::PagedList> list, RowMaker row);
    // Rows read whole once the parts before have been read to their end.
    void addWhole(WholeReader rows);
    // Reads up to the first page (or on to it, when rows were read before); raises what
    // refused the rows it could not read.
    void fillFirstPage();
    // Reads up to `rows` rows more; false when a read was refused (tried again at the next scroll).
    bool readOn(int rows);
    // Every part has been read to its end.
    bool atEnd() const { return m_current >= m_parts.size(); }
    // Reads every row left (a read refused stops it, tried again at the next scroll).
    void readToEnd();

    static constexpr int kPageRows = 100;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    explicit PagedReport(ReportList* list);
    void watchList(paged::PagedList* list);
    void readWhenNearEnd();
    void readAgain();
    // Whether a part's table changed: its rows are then read again now. True if so.
    bool lookAgain();
    void barMoved(int action);

    struct Part {
        std::shared_ptr<paged::PagedList> list;
        RowMaker row;
        WholeReader whole;
        int next = 0;  // the list's next row to read
    };
    QPointer<ReportList> m_list;
    const QObject* m_viewport = nullptr;  // compared only, never used
    const QObject* m_listObject = nullptr;  // the same
    QVector<Part> m_parts;
    int m_current = 0;
    int m_rows = 0;            // rows this filler added
    // Each row's part and key in that part's list (part -1: a row read whole).
    QVector<QPair<int, qlonglong>> m_rowKeys;
    bool m_adding = false;     // its own change of the list's rows
    bool m_againPosted = false;
    bool m_refused = false;    // the last read was refused: read again at the next scroll
    std::exception_ptr m_failure;
};
