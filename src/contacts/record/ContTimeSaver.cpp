/*
 * Turns text selected in the contact's comments into a to-do, an appointment, a note or an e-mail
 * through four labels that act as links. A mouse release on an enabled label goes from eventFilter
 * to lblHyper_Click, which fetches the selection and hands it to that link's opener. The e-mail
 * link has no opener: it sends the text itself and then adds a row to Attach. The constructor runs
 * before the openers can be assigned, so updateLinks has to be called again once they are set, and
 * setContact has to precede an e-mail.
 */
#include "contacts/record/ContTimeSaver.h"

#include "contacts/lists/RecordWindow.h"
#include "foundation/linkedrows.h"

#include <QVBoxLayout>

#include "contacts/record/ContSmsPane.h"
#include "widgets/lookups.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "integrations/mailclient.h"

using namespace modGeneral;

ContTimeSaver::ContTimeSaver(QWidget* parent) : QWidget(parent) {
    setObjectName("picTimeSaver");
    // Reads the key when called, not when built, so a later setContact is honoured.
    personalEmailSource = [this] { return GetEMail(m_lngContactID); };
    auto* lay = new QVBoxLayout(this);
    auto* head = new QLabel("<b>Time - Saver</b>", this);
    lay->addWidget(head);
    lay->addWidget(new QLabel("<b>1. Highlight</b> part of the  text with your mouse.", this));
    lay->addWidget(new QLabel("<b>2. Click</b> on an action below to  transform the selection.", this));
    // Index 2 is not used, so lblHyper[2] stays null and a loop over the array must test for that.
    const QPair<int, QString> links[4] = {
        {0, "Save it as a To Do"}, {1, "Send it as an E-mail"}, {3, "Save it as an Appt"}, {4, "Save it as a Note"}};
    for (const auto& [index, caption] : links) {
        auto* l = new QLabel(caption, this);
        l->setStyleSheet("QLabel { color: blue; text-decoration: underline; } QLabel:disabled { color: grey; }");
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
        l->setProperty("hyperIndex", index);
        lblHyper[index] = l;
        lay->addWidget(l);
    }
    lay->addStretch(1);
    updateLinks();
}

// Link 1 is left out because it needs no opener; a missing address is reported on the click
// instead.
void ContTimeSaver::updateLinks() {
    lblHyper[0]->setEnabled(bool(openNewToDo));
    lblHyper[3]->setEnabled(bool(openNewAppt));
    lblHyper[4]->setEnabled(bool(openNewNote));
}

bool ContTimeSaver::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* l = qobject_cast<QLabel*>(watched);
        // The filter sees the release before the label does, so a disabled link has to be turned
        // away here.
        if (l && l->isEnabled() && l->property("hyperIndex").isValid()) {
            lblHyper_Click(l->property("hyperIndex").toInt());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ContTimeSaver::lblHyper_Click(int index) {
    try {
        if (index != 0 && index != 1 && index != 3 && index != 4) return;
        const QString selected = selectedTextSource ? selectedTextSource() : QString();
        if (selected.isEmpty()) {
            MsgBox("Please select text from Contact Comments. Then perform action required.", vbOKOnly, kAppTitle);
            return;
        }
        switch (index) {
        case 0:
            if (openNewToDo) openNewToDo(selected);
            break;
        case 3:
            if (openNewAppt) openNewAppt(selected);
            break;
        case 4:
            if (openNewNote) openNewNote(selected);
            break;
        case 1: {
            const QString address = personalEmailSource ? personalEmailSource() : QString();
            if (!address.contains('@')) {
                MsgBox("No personal e-mail address for this contact person. Cannot send e-mail",
                       vbOKOnly | vbExclamation, kAppTitle);
                return;
            }
            // The history row is written only after a successful send, so a failed one leaves no
            // trace in Attach.
            if (!mail::MailSend(address, "From: " + g_strCompanyName, selected, QString())) {
                MsgBox("E-mail failed to send. Ensure your e-mail application is set up and working correctly.",
                       vbOKOnly, kAppTitle);
                return;
            }
            // Recorded straight into the history: the quick-note box and what the user typed there stay as they are.
            const QString body = TrimBlanks(selected);
            // The mail carries the selection untrimmed while the history gets the trimmed text: "
            // call Monday " is stored as "call Monday". A selection of blanks alone is sent but
            // not recorded.
            if (!body.isEmpty()) {
                dao::Recordset t = g_dbLocal.openTable("Attach");
                t.addNew();
                t.set("TextBody", body);
                t.set("fkContID", qlonglong(m_lngContactID));
                t.set("NType", "E");
                t.update();
                t.close();
            }
            break;
        }
        default:
            break;
        }
    } catch (const std::exception& e) {
        ReportRecordSaveError(RecordWindowOf(this), "frmContEntry.lblHyper_Click", e,
                              "An un-known error occurred while saving the E-mail to the History!");
    }
}
