#pragma once
// The controls of the panels and tabs that the record windows have in common,
// under the same names; each record builds, places and fills its own.
#include <array>

class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QWidget;
class ReportList;

namespace contrecord {

// The profile panel: a caption and a box a row, the boxes' picture buttons.
template <class Box, int Boxes, int Buttons>
struct ProfileControls {
    QWidget* picProfile = nullptr;
    QLabel* lblProfileHdr = nullptr;
    std::array<QLabel*, Boxes> Label1{};
    std::array<Box*, Boxes> Text1{};
    std::array<QPushButton*, Buttons> picPop{};
};

// The Info tab's notes and calls with the quick entry ("New:", Note / Call, "Add To History").
struct HistoryPanelControls {
    QLabel* lblHist = nullptr;
    ReportList* lvHist = nullptr;
    QFrame* shpHist = nullptr;
    QLabel* lblNewHist = nullptr;
    QPushButton* cmdHist = nullptr;
    std::array<QRadioButton*, 2> optNType{};
    QPlainTextEdit* txtNewNote = nullptr;
    QFrame* shpNewHist = nullptr;
};

// The Info tab's appointments with "New Appt ...".
struct ApptsPanelControls {
    QLabel* lblAppts = nullptr;
    QPushButton* cmdAppts = nullptr;
    ReportList* lvAppts = nullptr;
    QFrame* shpAppts = nullptr;
};

// The Info tab's open to-dos.
struct ToDoPanelControls {
    QLabel* lblToDo = nullptr;
    QLabel* lblToDoHdr = nullptr;
    QLabel* lblToDoHdrDue = nullptr;
    ReportList* lvToDo = nullptr;
    QFrame* shpToDo = nullptr;
};

// The Info tab's user-defined fields with their add button.
struct UserFieldsPanelControls {
    QLabel* lblUserDef = nullptr;
    QPushButton* cmdUserFld = nullptr;
    QLabel* lblUserDefHdr1 = nullptr;
    QLabel* lblUserDefHdr2 = nullptr;
    ReportList* lvUserDef = nullptr;
    QFrame* shpUserDef = nullptr;
};

// The Comments tab: the free-form text and the time-saver with its links.
struct CommentsPaneControls {
    QWidget* picPane2 = nullptr;
    QLabel* lblCommentBanner = nullptr;
    QPlainTextEdit* txtComments = nullptr;
    std::array<QLabel*, 4> lblMsg{};  // lblMsg1 to lblMsg4
    QWidget* picTimeSaver = nullptr;
    std::array<QLabel*, 5> lblHyper{};  // 0 To Do, 1 E-mail, 3 Appt, 4 Note, as the record has them
};

// The History tab: the view filter and the list of every kind of item.
struct HistoryPaneControls {
    QWidget* picPane3 = nullptr;
    QLabel* lblHistBanner = nullptr;
    QLabel* lblHistView = nullptr;
    QComboBox* cboHistFilter = nullptr;
    QPushButton* cmdAddFile = nullptr;  // never shown
    QLabel* lblHistHdr1 = nullptr;
    QLabel* lblHistHdr2 = nullptr;
    QLabel* lblHistHdr3 = nullptr;
    ReportList* lvHistPane = nullptr;
    QFrame* shpHistPane = nullptr;
};

// The Info tab's panels that every record has.
struct InfoPanelsControls : HistoryPanelControls, ApptsPanelControls, ToDoPanelControls, UserFieldsPanelControls {};

// The Comments and History tabs.
struct TabPanesControls : CommentsPaneControls, HistoryPaneControls {};

}  // namespace contrecord
