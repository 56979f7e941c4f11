#pragma once
// The "Time - Saver" beside the contact's comments: turns the selected comment
// text into a to-do, an e-mail, an appointment or a note.
#include <QEvent>
#include <QLabel>
#include <QWidget>
#include <functional>

class ContTimeSaver : public QWidget {
    Q_OBJECT
public:
    explicit ContTimeSaver(QWidget* parent = nullptr);

    // The text selected in the comments box.
    std::function<QString()> selectedTextSource;
    // The "E-Mail : Personal" box as it stands; by default the contact's stored address.
    std::function<QString()> personalEmailSource;
    // Openers of a new to-do, appointment or note with the text; a link without its opener is disabled.
    std::function<void(const QString&)> openNewToDo;
    std::function<void(const QString&)> openNewAppt;
    std::function<void(const QString&)> openNewNote;
    // Enables the links whose openers are set.
    void updateLinks();

    void lblHyper_Click(int index);

    // Index 0 "Save it as a To Do", 1 "Send it as an E-mail", 3 "Save it as an Appt", 4 "Save it as a Note".
    QLabel* lblHyper[5] = {};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
public:
    // The contact the record shows: everything the pane reads and writes is for it.
    void setContact(long key) { m_lngContactID = key; }
    long contactKey() const { return m_lngContactID; }

private:
    long m_lngContactID = 0;
};
