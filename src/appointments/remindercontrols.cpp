/*
 * Keeps a lead-time combo box in step with the texts modReminders understands, from filling the
 * list through the user's pick to the check before a save.
 */
#include "appointments/remindercontrols.h"

#include <QComboBox>

#include "appointments/modReminders.h"
#include "foundation/seams.h"
#include "widgets/timelist.h"

namespace reminderControls {

namespace {
const QString kFirstLead = QStringLiteral("5 Min");
}  // namespace

void FillLeadTimes(QComboBox* lead) {
    timelist::typeTimes(lead);
    lead->addItems(modReminders::LeadTimes());
    lead->addItem(modReminders::kSelect);
    // The "<Select>" entry was added last, so the last index shows it however many lead times
    // there are.
    lead->setCurrentIndex(lead->count() - 1);
}

void ShowLeadTime(QComboBox* lead, const QVariant& stored) {
    if (stored.isNull()) return;
    const int i = lead->findText(stored.toString());
    if (i >= 0) lead->setCurrentIndex(i);
}

QString LeadTimePicked(QComboBox* lead) {
    const QString text = lead->currentText();
    if (text != modReminders::kSelect) return text;
    MsgBox(modReminders::kInvalidLeadMessage, vbOKOnly, kAppTitle);
    const int i = lead->findText(kFirstLead);
    if (i >= 0) lead->setCurrentIndex(i);
    lead->setFocus();
    return i >= 0 ? kFirstLead : QString();
}

// LeadMinutes decides, so an empty or unknown text counts as missing just as "<Select>" does.
bool LeadTimeMissing(bool remind, const QString& lead) { return remind && !modReminders::LeadMinutes(lead); }

}  // namespace reminderControls
