#pragma once
// The contact record's related-projects panel: the projects the shown contact
// (g_lngContactID) is related to, with their status; a click opens the project.
// The record window hosts it in place of its own related-projects controls and
// forwards its LoadRelatedProjects here; its "Add Related Project ..." button
// runs what the host hands over (the relate-project dialog of the projects).
#include <QWidget>
#include <functional>

#include "foundation/lookups.h"
#include "foundation/modGeneral.h"
#include "foundation/recordset.h"
#include "foundation/reportlist.h"
#include "shell/screens.h"

class QLabel;
class QPushButton;

class RelatedProjectsPanel : public QWidget {
    Q_OBJECT
public:
    explicit RelatedProjectsPanel(QWidget* parent = nullptr);

    void LoadRelatedProjects();
    void lvRelPrj_Click();

    QLabel* lblRelPrj = nullptr;
    QPushButton* cmdRelProj = nullptr;
    ReportList* lvRelPrj = nullptr;
    std::function<void()> m_addRelatedProject;

private:
    void GetProjectInfo(long projID);
};
