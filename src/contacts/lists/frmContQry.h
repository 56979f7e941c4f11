#pragma once
// The contact query: the contacts whose value of one user-defined field
// compares with a given value by =, <, > or <>.
#include <QWidget>


class QComboBox;
class QLabel;
class QRadioButton;
class ReportList;

class frmContQry : public QWidget {
    Q_OBJECT
public:
    explicit frmContQry(QWidget* parent = nullptr);

    // Opens the window as the main screen and fills it (the other windows are closed by the caller).
    static frmContQry* ShowScreen();
    ~frmContQry() override;

    void Form_Load();
    void cboUserDef_Click();
    void optWhere_Click(int index);
    void cboValue_Click();
    void cboValue_KeyPress(int keyAscii);
    void lvResult_Click();
    void lblSaveAs_Click();

    // The SQL comparison for an operator caption; empty for anything else.
    static QString SqlOperator(const QString& caption);

    QComboBox* cboUserDef = nullptr;
    QRadioButton* optWhere[4] = {};
    QComboBox* cboValue = nullptr;
    QLabel* lblSaveAs = nullptr;
    ReportList* lvResult = nullptr;

    QString m_strField;
    QString m_strOperator;
    QString m_strValue;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void LoadAllFields();
    void LoadFieldValues();
    void RunQuery();
};
