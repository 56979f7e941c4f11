#pragma once
// TEMPORARY stand-in for the name parser, until the foundation's own is in:
// splits a typed person's name into prefix, first, middle and last name,
// suffix and a trailing job title.
#include <QString>

class clsNameParse {
public:
    void ParseName(const QString& text);
    void Clear();

    QString Prefix() const { return m_prefix; }
    QString FirstName() const { return m_first; }
    QString MiddleName() const { return m_middle; }
    QString MiddleInitial() const { return m_middleInitial; }
    QString LastName() const { return m_last; }
    QString Suffix() const { return m_suffix; }
    QString Title() const { return m_title; }
    bool HasError() const { return m_hasError; }
    QString ErrorMessage() const { return m_error; }

private:
    void setMiddle(const QString& m);
    QString m_prefix, m_first, m_middle, m_middleInitial, m_last, m_suffix, m_title, m_error;
    bool m_hasError = false;
};
