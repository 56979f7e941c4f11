#pragma once
// "Linked contact": asks whether to open a linked contact or to remove the link.
// The consultant record asks the same about its linked contacts ("Linked Consultant").
#include <QDialog>
#include <array>

class QLabel;
class QPushButton;

class frmSwtContact : public QDialog {
    Q_OBJECT
public:
    enum Choice { Closed = 0, LoadContact = 1, Cancel = 2, Unlink = 3 };

    // What differs between the two records' prompts; each side gives every member.
    struct Side {
        const char* name;
        const char* caption;
        const char* tips[3];  // tooltips of Load Contact, Cancel, Unlink Contact (empty: none)
    };
    static const Side kContactSide;
    static const Side kConsultantSide;

    explicit frmSwtContact(QWidget* parent = nullptr);
    frmSwtContact(const Side& side, QWidget* parent);

    // Shows the choice blocking, owned by the main window, for the linked contact
    // contID, and returns what the user chose. "Load Contact" has by then closed
    // every window but the main one (the caller's included, which is deleted once
    // control is back in the event loop) and opened that contact's record.
    static int Ask(long contID);
    static int Ask(const Side& side, long contID);

    void cmdOpts_Click(int index);

    long m_lngContactID = 0;
    QLabel* lblQuestion = nullptr;
    std::array<QPushButton*, 3> cmdOpts{};  // 0 Load Contact, 1 Cancel, 2 Unlink Contact

private:
    int m_intChoice = Closed;
};
