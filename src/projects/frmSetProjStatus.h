#pragma once
// "Add New Project Status" and "Add New Project Type": add a word to the
// project record's status or type pick list. The word only joins the list; the
// project keeps its status or type until the user picks the new word.
#include <QPointer>

#include "contacts/lists/clsLookupEntry.h"

class frmProjEntry;

class frmSetProjStatus : public clsLookupEntry {
    Q_OBJECT
public:
    // Opens the one instance (or brings it forward), owned by the main window.
    static frmSetProjStatus* Open(frmProjEntry* record);
    static frmSetProjStatus* instance();

protected:
    void ReloadOpener() override;
    void RestoreOpener() override;

private:
    frmSetProjStatus(frmProjEntry* record, QWidget* parent);
    QPointer<frmProjEntry> m_record;
};

class frmSetProjType : public clsLookupEntry {
    Q_OBJECT
public:
    static frmSetProjType* Open(frmProjEntry* record);
    static frmSetProjType* instance();

protected:
    void ReloadOpener() override;
    void RestoreOpener() override;

private:
    frmSetProjType(frmProjEntry* record, QWidget* parent);
    QPointer<frmProjEntry> m_record;
};
