#pragma once
// "Linked contact": asks whether to open a linked contact or to remove the link.
#include <QDialog>
#include <array>

class QLabel;
class QPushButton;

class frmSwtContact : public QDialog {
    Q_OBJECT
public:
    enum Choice { Closed = 0, LoadContact = 1, Cancel = 2, Unlink = 3 };

    explicit frmSwtContact(QWidget* parent = nullptr);

    // Shows the choice blocking, owned by the main window, for the linked contact
    // contID, and returns what the user chose. "Load Contact" has by then closed
    // every window but the main one (the caller's included, which is deleted once
    // control is back in the event loop) and opened that contact's record.
    static int Ask(long contID);

    void cmdOpts_Click(int index);

    long m_lngContactID = 0;
    QLabel* lblQuestion = nullptr;
    std::array<QPushButton*, 3> cmdOpts{};  // 0 Load Contact, 1 Cancel, 2 Unlink Contact

private:
    int m_intChoice = Closed;
};
