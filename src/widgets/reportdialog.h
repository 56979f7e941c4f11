#pragma once
// What the record report dialogs ("Print Contact Report", "Print Project
// Report") share: the fixed frame in Tahoma 8, the shaded banners, the report
// title box, the OK and Cancel row, the "Gathering Data" panel with its
// progress bar, and the dispatch of the two buttons. A failed run leaves the
// dialog ready for another: buttons back, panel gone.
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <functional>

class CmPrinter;

class ReportDialog : public QDialog {
    Q_OBJECT
public:
    // Text of the record's profile box of that index (Text1(i) of the record window).
    using BoxTextFn = std::function<QString(int index)>;

    ~ReportDialog() override;

    // 0 OK: prints the report; 1 Cancel: closes.
    void cmdOpts_Click(int index);

    QLabel* lblBanner[2] = {};
    QLabel* Label1 = nullptr;
    QLineEdit* txtTitle = nullptr;
    QGroupBox* Frame1 = nullptr;
    QPushButton* cmdOpts[2] = {};
    QFrame* picMsg = nullptr;
    QLabel* Label2 = nullptr;
    QProgressBar* prbPrint = nullptr;

protected:
    // boxText: the boxes as the record window shows them; without it, stored(index) reads
    // them. source: the window name the error log gives. Size in twips.
    ReportDialog(QWidget* parent, const char* source, const QString& caption, int widthTw, int heightTw,
                 BoxTextFn boxText, BoxTextFn stored);

    // Places a control by left, top, width and height in twips.
    static void place(QWidget* w, int left, int top, int width, int height);
    // A bold label on the light band.
    QLabel* banner(const QString& text);
    // OK (default) and Cancel at that top, in twips.
    void addButtons(int top);
    // The "Gathering Data" panel at that top, hidden; tipTextColour: its text in the
    // tool-tip text colour as well as on the tool-tip back colour.
    void addProgressPanel(int top, bool tipTextColour);
    // Fills the title box from the profile box of that index.
    void loadTitle(int box);
    // The profile box of that index, as the record shows it or as stored.
    QString boxText(int index) const;

    // Buttons off, the panel shown at 10 %, painted before the work starts.
    void busy();
    // Ready for another run: buttons back, progress panel gone.
    void idle();
    // Prints the report (OK); errors reach cmdOpts_Click.
    virtual void printReport() = 0;

    // Prints the one-page sheet on the default printer, without a print dialog, titled by the title box (`untitled` when it is empty)
    // and dated in `dateFormat`: the header, then `body`, then the page number, with
    // the progress panel shown meanwhile. A failure sends nothing to the printer and
    // reaches cmdOpts_Click.
    void printSheet(const QString& untitled, const QString& dateFormat,
                    const std::function<void(CmPrinter&)>& body);

public:
    // A profile row: caption and the record's box index.
    struct ProfileRow {
        const char* caption;
        int box;
    };

protected:
    // The profile section: its framed heading and its rows, right edge at `right` cm,
    // with the boxes as boxText gives them.
    void printProfile(CmPrinter& p, const QString& heading, double right, const ProfileRow* rows, int count);

    // The one copy of dialog D, owned by the main window and centred on it, shown
    // without blocking and in front; a second call only brings it to the front. Made
    // with boxText or, without one while a Record window is open, with that record's
    // boxes as it shows them (unsaved edits included; the stored ones once it has gone).
    template <class D, class Record>
    static D* showFor(const QPointer<D>& instance, long key, BoxTextFn boxText) {
        D* dlg = instance.data();
        if (!dlg) {
            // The boxes as the record window shows them, while it shows that record.
            if (!boxText && Record::instance() && Record::instance()->recordKey() == key) {
                QPointer<Record> rec = Record::instance();
                boxText = [rec, key](int i) { return rec ? rec->boxText(i) : D::StoredBoxText(key, i); };
            }
            QWidget* owner = mainOwner();
            dlg = new D(key, owner, std::move(boxText));
            if (owner) dlg->move(owner->geometry().center() - dlg->rect().center());
        }
        dlg->show();
        dlg->raise();
        dlg->activateWindow();
        return dlg;
    }

private:
    static QWidget* mainOwner();

    QString m_source;
    BoxTextFn m_boxText;
    BoxTextFn m_stored;
};
