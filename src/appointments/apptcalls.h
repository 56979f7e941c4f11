#pragma once
// The appointment dialog's call buttons ("Call Now", "Hang Up", "Mute Call")
// and its "Call Status" frame: shown while a contact is chosen, they call the
// contact's Skype phone through the messenger layer under the window name
// "frmAppt", which writes the call's state back here. Closing the dialog ends
// the call only when the dialog placed it.
#include <QIcon>
#include <QObject>
#include <QPushButton>

#include "integrations/modSkypeCall.h"

class QGroupBox;
class QLabel;

// A button whose picture stands above its caption.
class PictureButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* e) override;
};

namespace apptcalls {
// The dialog's image list: 0 hang up, 1 mute, 2 call.
QIcon Picture(int index);
}

class ApptCallBar : public QObject, public modSkypeCall::CallView {
    Q_OBJECT
public:
    static const QString kFormName;  // "frmAppt"

    ApptCallBar(QPushButton* callNow, QPushButton* hangUp, QPushButton* mute, QGroupBox* frame, QLabel* status,
                QObject* parent);
    ~ApptCallBar() override;

    // Buttons and frame shown while contact > 0, hidden otherwise.
    void ShowCallButtons(long contact);
    // Calls the contact's Skype phone; without one says so and calls nothing.
    void CallNow(long contact);
    // Errors of these two reach the caller.
    void HangUp();
    void Mute();
    // The closing dialog's step: a call placed from the dialog is finished
    // (nothing more is written into the dialog); any other call goes on.
    void EndOwnCall();

    // CallView
    void setCallStatus(const QString& text) override;
    void setMuteCaption(const QString& caption) override;

private:
    QPushButton* m_buttons[3];
    QGroupBox* m_frame;
    QLabel* m_status;
};
