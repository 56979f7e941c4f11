#include "foundation/vberror.h"

void RaiseError(int number, const QString& description) { throw VbError(number, description); }
