/*
 * Turns three buttons into commands to modSkypeCall and shows the status and mute caption the call
 * driver reports. Both constructors end in wire(), which connects the buttons and registers this
 * object as the call view "frmContEntry"; the commands pass the same name, and the destructor
 * takes the registration back.
 */
#include "contacts/record/ContSkypeCallBar.h"

#include "widgets/lookups.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"

using namespace modGeneral;

ContSkypeCallBar::ContSkypeCallBar(QWidget* parent) : QWidget(parent) {
    voiceNumberSource = [this] { return GetSkypeVoiceCallNum(qlonglong(m_lngContactID)); };
    const char* captions[3] = {"Call Now", "Hang Up", "Mute Call"};
    // Positions in twips, 15 to the pixel: the second button lands at (5880 - 4920) / 15 = 64, and
    // each is 855 / 15 = 57 wide.
    const int lefts[3] = {4920, 5880, 6820};
    for (int i = 0; i < 3; ++i) {
        SkypeCall[i] = new QPushButton(captions[i], this);
        SkypeCall[i]->setAutoDefault(false);
        // Placed as in the banner, relative to the first button.
        SkypeCall[i]->setGeometry((lefts[i] - 4920) / 15, 0, 855 / 15, 450 / 15);
    }
    SkypeCallStatus = new QLabel(this);
    SkypeCallStatus->setObjectName("SkypeCallStatus");
    SkypeCallStatus->setFrameShape(QFrame::Box);
    SkypeCallStatus->setStyleSheet("QLabel { color: white; background: transparent; }");
    SkypeCallStatus->setGeometry((7800 - 4920) / 15, 30 / 15, 3015 / 15, 350 / 15);
    resize((7800 - 4920 + 3015) / 15, 470 / 15);
    wire();
}

// A control may be null: wire() and the two CallView methods test for it. The pointers are plain
// ones, so the controls must live as long as this object uses them.
ContSkypeCallBar::ContSkypeCallBar(QPushButton* callNow, QPushButton* hangUp, QPushButton* mute, QLabel* status,
                                   QWidget* parent)
    : QWidget(parent) {
    voiceNumberSource = [this] { return GetSkypeVoiceCallNum(qlonglong(m_lngContactID)); };
    SkypeCall[0] = callNow;
    SkypeCall[1] = hangUp;
    SkypeCall[2] = mute;
    SkypeCallStatus = status;
    hide();
    wire();
}

void ContSkypeCallBar::wire() {
    for (int i = 0; i < 3; ++i) {
        if (!SkypeCall[i]) continue;
        SkypeCall[i]->setEnabled(true);
        connect(SkypeCall[i], &QPushButton::clicked, this, [this, i] { SkypeCall_Click(i); });
    }
    // Registered last, when the label and buttons the view writes to are set.
    modSkypeCall::RegisterCallView("frmContEntry", this, this);
}

ContSkypeCallBar::~ContSkypeCallBar() { modSkypeCall::UnregisterCallView("frmContEntry", this); }

void ContSkypeCallBar::setCallStatus(const QString& text) {
    if (SkypeCallStatus) SkypeCallStatus->setText(text);
}

void ContSkypeCallBar::setMuteCaption(const QString& caption) {
    if (SkypeCall[2]) SkypeCall[2]->setText(caption);
}

void ContSkypeCallBar::SkypeCall_Click(int index) {
    try {
        switch (index) {
        case 0: {
            // Asked at each click, so the number belongs to the contact shown at that moment.
            const QString number = voiceNumberSource ? voiceNumberSource() : QString();
            if (number.isEmpty()) {
                MsgBox("No Skype voice call phone for current contact.", vbOKOnly, kAppTitle);
                return;
            }
            modSkypeCall::PlaceSkypeCall(number, "frmContEntry");
            break;
        }
        case 1: modSkypeCall::HangUpSkypeCall("frmContEntry"); break;
        case 2: modSkypeCall::MuteSkypeCall("frmContEntry"); break;
        default: break;
        }
    } catch (const std::exception& e) {
        LogCaught("frmContEntry.SkypeCall_Click", e);
    }
}
