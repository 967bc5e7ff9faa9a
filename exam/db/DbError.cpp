/*
 * Passes the message to KvoError and keeps the SQLite result code.
 */
#include "DbError.h"

DbError::DbError(QString message, int code) : KvoError(std::move(message)), m_code(code)
{
}
