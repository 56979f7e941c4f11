#pragma once
// Splits a typed person's name into prefix, first, middle and last name,
// suffix and a trailing one-word job title.
#include <QString>

class clsNameParse {
public:
    // Fills the parts it finds; sets HasError on a text it cannot split. Never throws.
    // Earlier results stay: use a new object for each name, or Clear() first.
    void ParseName(const QString& text);
    void Clear();

    QString Prefix() const { return m_prefix; }
    void setPrefix(const QString& v) { m_prefix = v; }
    QString Suffix() const { return m_suffix; }
    void setSuffix(const QString& v) { m_suffix = v; }
    QString LastName() const { return m_last; }
    void setLastName(const QString& v) { m_last = v; }
    QString FirstName() const { return m_first; }
    void setFirstName(const QString& v) { m_first = v; }
    QString MiddleName() const { return m_middle; }
    // Also sets MiddleInitial: the first character of a name of two characters or more.
    void setMiddleName(const QString& v);
    QString MiddleInitial() const { return m_middleInitial; }
    void setMiddleInitial(const QString& v) { m_middleInitial = v; }
    QString Title() const { return m_title; }
    void setTitle(const QString& v) { m_title = v; }
    bool HasError() const { return m_hasError; }
    QString ErrorMessage() const { return m_errorMessage; }

private:
    QString fncExtractSuffix(const QString& text);
    QString fncExtractPrefix(const QString& text);
    QString fncExtractTitle(const QString& text);
    static QString fncStripComma(const QString& text);
    void subParseLastFirst(const QString& text);
    void subParseFirstLast(const QString& text);
    void subParseFirstMiddleLast(const QString& text);

    QString m_prefix, m_first, m_middle, m_middleInitial, m_last, m_suffix, m_title;
    bool m_hasError = false;
    QString m_errorMessage;
};
