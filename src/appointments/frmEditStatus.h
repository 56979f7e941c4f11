#pragma once
// "Add/Delete Appointment Status": the status catalogue (CApptStatus), from
// which the appointment dialog offers its statuses and the home page its filter.
#include <QPointer>

#include "appointments/catalogueform.h"

class frmEditStatus : public CatalogueForm {
    Q_OBJECT
public:
    explicit frmEditStatus(QWidget* parent = nullptr);

    // Edit > Add/Edit Status: no owner, no blocking.
    static frmEditStatus* ShowModeless();
    static frmEditStatus* instance();

    void PopulateStatus() { Populate(); }
};
