#pragma once
// "Add/Delete Contact Services": the service catalogue (CServices), from which
// the appointment dialog offers its services and the home page its filter.
#include <QPointer>

#include "appointments/catalogueform.h"

class frmEditServices : public CatalogueForm {
    Q_OBJECT
public:
    explicit frmEditServices(QWidget* parent = nullptr);

    // Edit > Add/Edit Services: no owner, no blocking.
    static frmEditServices* ShowModeless();
    // The appointment dialog's "Edit Services": returns when the catalogue is closed.
    static void ShowBlocking(QWidget* owner);
    static frmEditServices* instance();

    void PopulateServices() { Populate(); }
};
