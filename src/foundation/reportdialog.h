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

    // The one copy of a dialog: made by make(owner) when there is none, owned by the
    // main window and centred on it; shown without blocking, in front.
    template <class D, class Make>
    static D* showSingle(const QPointer<D>& instance, Make make) {
        D* dlg = instance.data();
        if (!dlg) {
            QWidget* owner = mainOwner();
            dlg = make(owner);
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
