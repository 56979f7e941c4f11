#pragma once
// What the contact and project query windows share: the operator buttons' texts,
// the field and value boxes' fills, and Enter in the value box running the query.
#include <functional>

#include <QString>

class QComboBox;

namespace modUserFieldQuery {

inline constexpr const char* kOperatorCaptions[4] = {"=", "<", ">", "<>"};
inline constexpr const char* kOperatorTips[4] = {"Equals", "Less Than", "Greater Than", "Not Equal To"};

// Adds the field names the query gives (first column, Null skipped); a failure is logged only.
// The box then shows no field: none is in force until the user picks one.
void FillFieldNames(QComboBox* box, const QString& sql, const QString& logName);

// Replaces the value list with the values the query gives for the field, no row chosen and
// the text box holding editText. A failure is logged and shown.
void FillFieldValues(QComboBox* box, const QString& sql, const QString& field, const QString& editText,
                     const QString& logName);

// Return or Enter typed in the box's text runs run (and goes no further); the box
// completes nothing, so what runs sees the text as typed.
void OnEnter(QComboBox* box, std::function<void()> run);

}  // namespace modUserFieldQuery
