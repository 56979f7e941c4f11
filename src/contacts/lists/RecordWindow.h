#pragma once
// What the shared dialogs of the record windows (name, address, job title,
// group, visibility, user fields, ...) need of the record window that opened
// them. The contact record implements it; the project and consultant records
// implement it the same way, so one dialog serves them all.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <exception>

#include "foundation/modGeneral.h"

class RecordWindow {
public:
    virtual ~RecordWindow() = default;
    // The window itself: a dialog reaches it only while it exists.
    virtual QWidget* recordWidget() = 0;
    // The key of the record shown, given when the window opened: what the window
    // and the dialogs opened for it write to.
    virtual long recordKey() const = 0;
    // Reloads the record's main details (name, visibility, group).
    virtual void LoadMainInfo() = 0;
    // Reloads the list of records to switch to, and shows a name in it.
    virtual void LoadRecordList() {}
    virtual void ShowInRecordList(const QString& shownName) {}
    virtual void LoadAddressInfo() {}
    // After an address of a kind is deleted, its box takes a new address again.
    virtual void UnlockAddressBox(const QString& addrType) {}
    virtual void LoadUserDefInfo() {}
    virtual void LoadJobTitles() {}
    // The job title shown on the record, and putting the job-title list back on an entry.
    virtual QString JobTitleText() const { return QString(); }
    virtual void SelectJobTitle(const QString& title) {}
    // A job title just added through its dialog: the record shows it in its Job
    // Title box and stores it at once, as a pick from its list does.
    virtual void TakeNewJobTitle(const QString& title) {}
    // The contact record's "Shown As" text and its related-project list, for the
    // dialog that relates a project to the record.
    virtual QString ShownAsText() const { return QString(); }
    virtual void LoadRelatedProjects() {}
    // A write for the record failed (the record's own, a pane's or a dialog's): shown as
    // the apology `failText` with its cause. One that found the record gone (another
    // program deleted it: a read of the record's own row finds none) is said once, in the
    // record's own words ("This contact no longer exists."); the record then keeps what it
    // shows, typing included, and takes no more input, so nothing further is written for
    // it. Any other refusal leaves the record working, its typing kept.
    virtual void ReportSaveError(const QString& source, const std::exception& e, const QString& failText) {
        modGeneral::ReportError(source, e, modGeneral::Apology(failText));
    }
    // Whether a write found the record gone: the window takes no input and writes nothing.
    virtual bool RecordGone() const { return false; }
};

// The record window that opened a dialog, for as long as that window exists.
class RecordWindowLink {
public:
    RecordWindowLink() = default;
    RecordWindowLink(RecordWindow* w)
        : m_window(w), m_widget(w ? w->recordWidget() : nullptr), m_key(w ? w->recordKey() : 0) {}
    RecordWindow* get() const { return m_widget ? m_window : nullptr; }
    // The key of the record the dialog was opened for; it stays after the window closed.
    long key() const { return m_key; }
    RecordWindow* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    RecordWindow* m_window = nullptr;
    QPointer<QWidget> m_widget;
    long m_key = 0;
};

// The record window a pane, panel or dialog part belongs to: its nearest parent that is
// one; nullptr when it stands alone.
inline RecordWindow* RecordWindowOf(QObject* o) {
    for (; o; o = o->parent())
        if (auto* r = dynamic_cast<RecordWindow*>(o)) return r;
    return nullptr;
}

// A failed write of a record's pane or dialog, said as its record window says it
// (ReportSaveError); the apology with its cause when there is no record window.
inline void ReportRecordSaveError(RecordWindow* record, const QString& source, const std::exception& e,
                                  const QString& failText) {
    if (record) record->ReportSaveError(source, e, failText);
    else modGeneral::ReportError(source, e, modGeneral::Apology(failText));
}
