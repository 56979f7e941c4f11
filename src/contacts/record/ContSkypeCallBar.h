#pragma once
// The call buttons of the contact record's banner ("Call Now", "Hang Up",
// "Mute Call") and the call status label the call driver writes.
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <functional>

#include "integrations/modSkypeCall.h"

class ContSkypeCallBar : public QWidget, public modSkypeCall::CallView {
    Q_OBJECT
public:
    explicit ContSkypeCallBar(QWidget* parent = nullptr);
    // Drives buttons and a label the record already has in its banner (this widget stays hidden).
    ContSkypeCallBar(QPushButton* callNow, QPushButton* hangUp, QPushButton* mute, QLabel* status, QWidget* parent);
    ~ContSkypeCallBar() override;

    // The "Skype : Voice Call" box as it stands; by default the contact's stored "Skype" phone.
    std::function<QString()> voiceNumberSource;

    void SkypeCall_Click(int index);

private:
    void wire();
public:

    QPushButton* SkypeCall[3] = {};
    QLabel* SkypeCallStatus = nullptr;

    // CallView
    void setCallStatus(const QString& text) override;
    void setMuteCaption(const QString& caption) override;
public:
    // The contact the record shows: everything the pane reads and writes is for it.
    void setContact(long key) { m_lngContactID = key; }
    long contactKey() const { return m_lngContactID; }

private:
    long m_lngContactID = 0;
};
