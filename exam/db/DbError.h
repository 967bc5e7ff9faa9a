#pragma once

#include "base/KvoError.h"

// The error of the database layer. message() carries the engine's text (or
// the layer's own Chinese text for bad input), ready to be shown by the
// command frame. Every failing database operation throws it; failures that
// are not the database's throw its base, KvoError.
class DbError : public KvoError
{
public:
    explicit DbError(QString message, int code = 0);

    // SQLite's result code, 0 when the layer itself refused the operation.
    int code() const { return m_code; }

private:
    int m_code = 0;
};
