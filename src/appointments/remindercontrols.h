#pragma once
// The lead-time list of the item dialogs (appointments, to-dos): the list beside
// their "Remind me" box, which says how long before the item its reminder falls.
#include <QString>
#include <QVariant>

class QComboBox;

namespace reminderControls {

// Fills an empty lead-time list: the lead times, then "<Select>", which it shows.
void FillLeadTimes(QComboBox* lead);
// Shows a stored lead time (RemAmt); a Null, or a text the list lacks, leaves the list as it is.
void ShowLeadTime(QComboBox* lead, const QVariant& stored);
// The lead time of a pick from the list. "<Select>" is no lead time: the list says
// so, goes to "5 Min" and takes the focus, and that is the lead time then.
QString LeadTimePicked(QComboBox* lead);
// True when a reminder is ticked without a lead time: a save must refuse it, as
// the reminder would never be shown.
bool LeadTimeMissing(bool remind, const QString& lead);

}  // namespace reminderControls
