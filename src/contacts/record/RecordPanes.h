#pragma once
// The controls of the Comments and History tabs, which the contact and project
// records both have under the same names; each record builds and fills its own.
#include <array>

class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class ReportList;

namespace contrecord {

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

}  // namespace contrecord
