#pragma once
// The folder chooser of the backup: a drive list and a folder list; OK hands the
// open folder over in g_strBackupPath, Cancel empties it.
#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class frmBackupPathSelect : public QDialog {
    Q_OBJECT
public:
    explicit frmBackupPathSelect(QWidget* owner = nullptr);

    // The folder the folder list has open.
    QString path() const { return m_path; }
    void setPath(const QString& folder);

    QComboBox* Drive1 = nullptr;
    QListWidget* Dir1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* OKButton = nullptr;

public slots:
    void Drive1_Change();
    void OKButton_Click();
    void CancelButton_Click();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void fillFolders();
    QString m_path;
    bool m_ok = false;
};
