#pragma once
// Brings an older database up to date at start-up: creates the tables and
// columns it lacks, empty.
#include <QString>

namespace modGeneral {
bool TableExists(const QString& name);
bool FieldExists(const QString& table, const QString& field);
// Steps 1 to 17 are silent; adding Company.Increment raises on failure; the
// users table is created between two messages.
void UpdateDatabase();
}  // namespace modGeneral
