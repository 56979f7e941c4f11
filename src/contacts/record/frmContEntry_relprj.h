#pragma once
// The contact record's related-projects panel: the projects the shown contact
// (given by setContact) is related to, with their status; a click opens the project.
// Standalone it makes its own heading, button and list; the record window hands
// over its own controls instead (placed by its layout pass) and forwards its
// LoadRelatedProjects here. The "Add Related Project ..." button runs what the
// host hands over (the relate-project dialog of the projects).
#include <QWidget>
#include <functional>

#include "widgets/lookups.h"
#include "foundation/modGeneral.h"
#include "foundation/recordset.h"
#include "widgets/reportlist.h"
#include "screens/screens.h"

class QLabel;
class QPushButton;

class RelatedProjectsPanel : public QWidget {
    Q_OBJECT
public:
    // The host's own controls; the panel wires them and stays hidden itself.
    struct Controls {
        QLabel* lblRelPrj = nullptr;
        QPushButton* cmdRelProj = nullptr;
        ReportList* lvRelPrj = nullptr;
    };

    explicit RelatedProjectsPanel(QWidget* parent = nullptr);
    RelatedProjectsPanel(QWidget* host, const Controls& adopt);

    void LoadRelatedProjects();
    void lvRelPrj_Click();

    QLabel* lblRelPrj = nullptr;
    QPushButton* cmdRelProj = nullptr;
    ReportList* lvRelPrj = nullptr;
    std::function<void()> m_addRelatedProject;

private:
    void wire();
    void GetProjectInfo(long projID);
public:
    // The contact the record shows: everything the pane reads and writes is for it.
    void setContact(long key) { m_lngContactID = key; }
    long contactKey() const { return m_lngContactID; }

private:
    long m_lngContactID = 0;
};
