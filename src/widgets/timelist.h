#pragma once
// A list of times (the appointment's From and To, the to-do's "at", Quick Add's times, a
// reminder's lead): the time typed into it is the time chosen. The letters typed add up
// while they come quickly (see TypedSearch), and the list takes its first item that starts
// with them, whatever it showed before: "11:30 PM" is 11:30 PM, never the next item that
// starts with a "1" because the first letter came twice.
class QComboBox;

namespace timelist {

// Makes `combo` (a list, not an entry) such a list, in the closed box and its dropped list
// alike. Once is enough; a second call changes nothing.
void typeTimes(QComboBox* combo);

}  // namespace timelist
