#pragma once
// The window shared by the service and status catalogues: a list of the
// catalogue's rows, a name box (and for services a description box), "Add To
// List", "Delete Selected", "OK" and "Cancel". Every addition and deletion is
// written at the click; OK and Cancel only close. Closing after a click
// refills the home page's filter of that catalogue while the home page is open.
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QString>

#include "appointments/modCatalogue.h"
#include "foundation/seams.h"
#include "screens/screens.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class ReportList;

// What tells the two catalogues apart: table, texts, sizes, error sources.
struct CatalogueTexts {
    const modCatalogue::Catalogue* table = nullptr;
    screens::HomeFilter homeFilter = screens::HomeFilter::Services;
    QString formName;      // the window's name, first part of its error sources
    QString title;
    int widthTw = 0, heightTw = 0;
    QString nameColumn;    // the list's first column
    int nameColumnTw = 0;  // 0: as wide as the list
    QString descColumn;    // empty: no description column and box
    int descColumnTw = 0;
    QString nameLabel, descLabel;
    QString addTip, deleteTip;
    QString populateName;  // "PopulateServices"
    QString loadMessage, populateMessage, editMessage, okMessage;
    QString inUseMessage;
    // Empty: any name is added, blank or not. Else "Add To List" with a blank name
    // shows this (information icon, title blankTitle) and adds nothing.
    QString blankMessage, blankTitle;
};

class CatalogueForm : public QDialog {
    Q_OBJECT
public:
    CatalogueForm(const CatalogueTexts& texts, QWidget* parent);
    ~CatalogueForm() override;

    // Fills the list from the table.
    void Populate();
    bool changed() const { return m_blnChanged; }
    // Closed (it may still wait to be deleted).
    bool unloaded() const { return m_blnUnloaded; }

    ReportList* ListView1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPlainTextEdit* Text2 = nullptr;  // services only
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* EditButton[2] = {};  // 0 "Add To List", 1 "Delete Selected"

    // Escape closes as Cancel does.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;
    // Enter on a focused button presses it, as Space does.
    void keyPressEvent(QKeyEvent* e) override;

    // Shows a catalogue window: from the menu without an owner and without
    // blocking, one instance at a time (an open one comes to the front).
    template <class W>
    static W* showModeless(QPointer<W>& slot);
    // From the appointment dialog: blocks until the catalogue is closed; an
    // instance already open from the menu is brought forward and waited for.
    template <class W>
    static void showBlocking(QPointer<W>& slot, QWidget* owner);

private:
    void Form_Load();
    void EditButton_Click(int index);
    void OKButton_Click();
    void Form_Unload();
    QString source(const QString& procedure) const { return m_t.formName + "." + procedure; }
    void trouble(const QString& procedure, const QString& message, const std::exception& e);

    CatalogueTexts m_t;
    bool m_blnChanged = false;
    bool m_blnUnloaded = false;
};

template <class W>
W* CatalogueForm::showModeless(QPointer<W>& slot) {
    if (slot && !slot->unloaded()) {
        slot->show();
        slot->raise();
        slot->activateWindow();
        return slot;
    }
    W* w = new W(nullptr);
    w->setAttribute(Qt::WA_DeleteOnClose);
    slot = w;
    w->show();
    // Without an owner it is not activated by showing it: the keyboard would stay behind.
    w->raise();
    w->activateWindow();
    w->Text1->setFocus();
    return w;
}

template <class W>
void CatalogueForm::showBlocking(QPointer<W>& slot, QWidget* owner) {
    RefuseModalWaitInsideWork("a catalogue window");
    QPointer<W> w = slot;
    if (w && !w->unloaded()) {
        // Shown again, so that it blocks from now on.
        w->hide();
    } else {
        w = new W(owner);
        w->setAttribute(Qt::WA_DeleteOnClose);
        slot = w;
    }
    w->setWindowModality(Qt::ApplicationModal);
    w->Text1->setFocus();
    ExecModal(*w);
}
