#pragma once
// The parts the record windows (contact, project, consultant) build alike: the
// small widget makers in twips, the green row buttons, the banner's switcher
// with its list read only when it is used, and the profile rows that the
// contact and consultant records share.
#include <QAbstractListModel>
#include <QColor>
#include <QComboBox>
#include <QIcon>
#include <QStringList>
#include <QVector>
#include <array>
#include <functional>
#include <limits>

class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QWidget;
class QLabel;
class ReportList;
class QPushButton;

namespace modRecordParts {

// Back colour of a widget (its window and button roles).
void setBack(QWidget* w, const QColor& c);
// A plain-text label placed in twips, on a back colour when one is given.
QLabel* label(QWidget* parent, const QString& text, double l, double t, double w, double h,
              const QColor& back = QColor(), bool bold = false);
QPushButton* button(QWidget* parent, const QString& text, double l, double t, double w, double h);
// The frame drawn around a list or box of a record (placed by the layout).
QFrame* shape(QWidget* parent);
// A green square with a white mark: a pen for a row whose dialog edits the
// value, a cross for a row whose button deletes it.
QIcon popMark(bool deletes);

// Every captioned button of the window at least as wide as its caption needs
// with this platform's fonts (plus `margin` pixels).
void widenButtonsToCaptions(QWidget* window, int margin);

// The record's scroll area, made at its first call: the record's controls move onto one
// page in a scroll area that fills the record, the focus order as built. A control that
// gets the focus (Tab, a click, a message box's return) is scrolled into view whole.
// The caller sizes the page (scroll->widget()) and lays the controls out on it.
QScrollArea* recordScrollArea(QWidget* record);

// The widths (twips) of a record's to-do list columns, subject, due date and due time:
// the date (of any year) and the time as wide as their texts need, never narrower than
// their shares of the list; the subject the rest but a scroll bar's room.
std::array<double, 3> toDoColumns(const ReportList* lv, double dueShare, double timeShare);

// The banner's caption font: bold Tahoma 9.
QFont bannerFont();
// The switcher starts where the banner's caption ends: at its design place, or
// later when this platform's face makes the caption wider than drawn. It then
// ends at `rightLimit` at the latest (twips), so that it covers nothing after it.
void placeAfterCaption(QLabel* caption, QWidget* switcher, double designLeft, double top, double width,
                       double height, double rightLimit = std::numeric_limits<double>::infinity());

// The switcher box: its list is read only when it is about to be used (opened,
// stepped through with keys or the wheel), so that opening a record costs the
// same however many records there are.
class SwitcherBox : public QComboBox {
public:
    explicit SwitcherBox(QWidget* parent);
    std::function<void()> beforeUse;
    // A row picked from the dropped list: a click on it, or Enter on it. The box also
    // reports its text as activated when its list opens, when the focus merely leaves
    // it, or when keys step through it closed: none of that is a pick.
    std::function<void(int)> picked;
    void showPopup() override;
    // Typing into the box's own line edit (made by setEditable) counts as a use too.
    void watchEditor();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void use();
    void armPick();
    bool m_blnPicking = false;  // a pick in the list is being reported
};

// ---- The person profile of the contact and consultant records ----
// Nineteen boxes Text1(0..18), captioned Label1 of the same index, and the row
// buttons picPop(0..16) beside some of them.
constexpr int kPersonBoxes = 19;
constexpr int kPersonRowButtons = 17;
struct PersonRow {
    int index;
    const char* caption;
    int top;
    int height;
    int button;  // -1 none
    int maxLen;
};
// Top to bottom as the profile shows them.
extern const PersonRow kPersonRows[kPersonBoxes];
// Tooltips of the row buttons picPop(0..16).
extern const char* const kPersonPopTips[kPersonRowButtons];
inline bool isAddressBox(int index) { return index >= 5 && index <= 8; }

// A profile box's text as stored: a multi-line box gives its line breaks as "\r\n".
QString boxText(const QWidget* box);

// A profile address box: frameless, unwrapped, without scroll bars, with the given document
// margin, its viewport watched by `filter`. It holds at most 170 stored characters (line
// breaks counted as two): a longer text is cut with *filling set. `changed` runs after every
// change made while *filling is false. With `addressTable`, its street, city and country
// lines also take no more than their columns there hold (modChildRows::FitAddressText).
QPlainTextEdit* newAddressBox(QWidget* parent, QObject* filter, int margin, bool* filling,
                              std::function<void()> changed, const QString& addressTable = QString());

// The largest size (from the font's own down to 6.5 points) at which every
// caption fits `widthPx`: the rows were drawn for a smaller face.
QFont fitCaptionFont(QFont font, const QStringList& captions, int widthPx);
// The height in twips of an address row: three lines of its box, at least the drawn 440.
double addressRowHeight(const QFont& boxFont, int documentMargin);

// What the person profile's row buttons open or delete for their record.
struct PersonButtonActions {
    std::function<void()> nameDialog, groupDialog, settingDialog;
    std::function<void(const char* kind)> addressDialog, deleteEMails, deletePhones;
};
// A row button of the person profile clicked: 0 the name, 1 the group, 2 the job title
// list, 3 to 6 the addresses and 7 the setting (each after putting the focus into its
// box; an empty address or setting is said instead), 8 to 16 deleting a phone or e-mail
// once confirmed. False for any other button.
bool PersonRowButton(int index, QWidget* const* boxes, QListWidget* jobList, const PersonButtonActions& act);

// The colours of the contact and consultant records: panel titles, captions, banner.
inline const QColor kPersonTitleBack(180, 204, 204);
inline const QColor kPersonHeaderBack(225, 236, 236);
inline const QColor kPersonBanner(0, 192, 0);

// What makes one record's person profile its own.
struct PersonProfileStyle {
    QString header;                               // the panel's title, e.g. " Name Profile"
    double panelLeft = 75;                        // twips
    std::function<QString(const PersonRow&)> caption;  // a row's caption; null: the row's own
    std::function<double(int box)> captionLeft;   // null: 15
    std::function<double(int box)> boxLeft;       // null: 1390
    std::function<double(int box)> buttonLeft;    // null: 3345
    bool typedOnly = false;       // a line box reports only what the user types, else every change
    bool buttonsTakeFocus = false;  // Tab stops on the row buttons, which then show the focus
    double jobListTop = -1;       // the job title list's top; -1: just below the Job Title box
    QString smsTip;               // the SMS mobile row's caption and box
    QString callTip;              // the voice call row's caption
    // The record's tables: each box bound to a column takes no more than the column
    // holds. Empty: the rows' own lengths.
    QString table, addressTable, phoneTable, emailTable;
};
// The person profile's controls, as the record holds them.
struct PersonProfileParts {
    QWidget*& panel;
    QLabel*& header;
    QLabel** captions;       // kPersonBoxes
    QWidget** boxes;         // kPersonBoxes
    QPushButton** buttons;   // kPersonRowButtons
    QListWidget*& jobList;
};
// Builds the person profile into `window`: the panel, a caption and a box a row (address
// boxes as high as three lines need, the rows below them moved down), the rows' buttons,
// and the hidden job title list; the name, shown name, group and setting boxes are
// locked. `changed(box)` runs when a box changes, `clicked(button)` when a row button is
// clicked, `jobPicked` when a job title is picked.
void buildPersonProfile(QWidget* window, const PersonProfileParts& parts, bool* filling,
                        const PersonProfileStyle& style, std::function<void(int)> changed,
                        std::function<void(int)> clicked, std::function<void(QListWidgetItem*)> jobPicked);

}  // namespace modRecordParts
