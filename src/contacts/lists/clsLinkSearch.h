#pragma once
// The search dialog and the pick list that find the existing contact a link
// is made to: the contact record's links to other contacts and the consultant
// record's links to contacts. Each window gives its own texts.
//
// The search counts the contacts whose shown name begins with the typed text
// (any visibility); its pickedKey() is 0 none (also when cancelled or closed), -1
// several (the pick list follows), else the contact's key; g_strNameSearchSQL
// keeps the typed text (not SQL) for the pick list, which lists those contacts;
// its pickedKey() is the picked key, or -1 when it closed without a pick.
#include <QDialog>
#include <array>

#include "widgets/reportlist.h"

class QLabel;
class QLineEdit;
class QPushButton;

class clsLinkSearch : public QDialog {
    Q_OBJECT
public:
    struct Side {
        const char* objectName;  // also the first part of the log source texts
        const char* caption;
        const char* tooltip;     // of the name box
        const char* example;     // the dark-red line under the box
        int widthTwips, heightTwips;
    };

    long pickedKey() const { return m_lngResult; }
    void cmdOpt_Click(int index);
    void GetNamesList();

    QLineEdit* txtName = nullptr;
    std::array<QPushButton*, 2> cmdOpt{};  // 0 Search, 1 Cancel

protected:
    clsLinkSearch(const Side& side, QWidget* parent);
    void showEvent(QShowEvent* e) override;

private:
    Side m_side;
    long m_lngResult = 0;
};

class clsLinkPickList : public QDialog {
    Q_OBJECT
public:
    struct Side {
        const char* objectName;  // also the first part of the log source texts
        const char* banner;
        bool maximised;          // opens maximised, or at its own size centred on its owner
        int widthTwips, heightTwips;
        bool readyOnClose;       // closing puts the status line back to "Ready..."
    };

    long pickedKey() const { return m_lngResult; }

    void LoadContactInfo();
    void lvResult_Click();

    QWidget* picBanner = nullptr;
    QLabel* lblBanner = nullptr;
    ReportList* lvResult = nullptr;

protected:
    clsLinkPickList(const Side& side, QWidget* parent);
    void resizeEvent(QResizeEvent* e) override;
    void done(int r) override;

private:
    void Form_Load();
    QString source(const char* procedure) const;

    Side m_side;
    long m_lngResult = -1;
};
