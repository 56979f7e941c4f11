#pragma once
// The appointment's one-page printout: the time and date of printing, the
// subject as a centred title, and a ruled table of project, contact, start,
// end and the word-wrapped description, all in Tahoma, never bold, in
// centimetres from the top left of the paper.
#include <QString>

class CmPrinter;

namespace modApptPrint {

struct Sheet {
    QString time;         // "h:nn AMPM"
    QString date;         // "dd mmm yyyy"
    QString subject;      // empty prints "Appointment"
    QString project, contact;
    QString from, to;     // "<short date> at <time>"
    QString description;  // wrapped at 19.8 cm; may run below the table
};

// Prints the page on a started printer; the caller ends the document.
void PrintSheet(CmPrinter& p, const Sheet& s);

}  // namespace modApptPrint
