#pragma once
// The parts the project list and query windows share: the coloured band with
// its controls, opening the chosen project and exporting the list.
#include <QColor>
#include <QIcon>
#include <QString>
#include <functional>

class ContactListView;
class QComboBox;
class QLabel;
class QWidget;

namespace modProjects {

// The band over the list (465 twips high) in the window's colour, white text.
QWidget* NewProjectBanner(QWidget* parent, QRgb color);
// An icon on the band.
QLabel* NewBannerIcon(QWidget* banner, const QIcon& icon);
// A drop-down on the band in the given colour, white bold text; editable takes typing.
QComboBox* NewBannerCombo(QWidget* banner, QRgb color, bool editable);
// The band above the list, which takes the rest of the window 15 twips in.
void StackProjectScreen(QWidget* form, QWidget* banner, QWidget* list);
// The status line of a project list of `rows` rows: "Showing: n Records (of n total)";
// empty ("Ready...") for none.
QString ShowingText(int rows);

// Opens the project of the chosen row in the project record, as the main screen
// (opened with its key, every other window closed). No row chosen: "There is
// nothing from the list to select". Failures are logged under errorSource and
// shown as failText. A project that cannot be read (another program holding the file)
// is not opened and the list stays, saying why; one another program deleted is said to
// be gone and `listAgain` reads the list anew, without it.
// Reads the project `key` before the screen shown closes for it: false when it cannot
// be read (said, with its cause) or another program deleted it (*gone then).
bool ProjectReadable(long key, const QString& errorSource, bool* gone = nullptr);
void OpenChosenProject(ContactListView* list, const char* errorSource, const char* failText,
                       const std::function<void()>& listAgain);

// "Save File As ...": the list's rows, read again a batch at a time, as a CSV file.
void ExportProjectList(ContactListView* list, const char* errorSource);

}  // namespace modProjects
