/*
 * Wraps SQLite's prepare, bind, step and column calls around one statement handle. The constructor
 * prepares it, each bind call fills the parameter at nextParameter and moves on, next() steps to a
 * row, and the column readers then read that row. After an error the failed flag turns later binds
 * and steps into no-ops, so calls can be chained and checked once.
 */
#include "framework/presets/SqlStatement.h"

#include <sqlite3.h>

namespace zq
{
SqlStatement::SqlStatement (sqlite3* db, const char* sql)
{
    if (db == nullptr || sqlite3_prepare_v2 (db, sql, -1, &statement, nullptr) != SQLITE_OK)
    {
        sqlite3_finalize (statement);
        statement = nullptr;
        failed = true;
    }
}

SqlStatement::~SqlStatement()
{
    sqlite3_finalize (statement);
}

SqlStatement& SqlStatement::bind (juce::int64 value)
{
    if (ok() && sqlite3_bind_int64 (statement, nextParameter, value) != SQLITE_OK)
        failed = true;
    ++nextParameter;
    return *this;
}

SqlStatement& SqlStatement::bind (const juce::String& text)
{
    const auto utf8 = text.toUTF8();
    // sizeInBytes() counts the terminating zero, so "abc" gives 4 - 1 = 3 bytes. SQLITE_TRANSIENT
    // makes SQLite copy them, so text may go before the statement is stepped.
    if (ok() && sqlite3_bind_text (statement, nextParameter, utf8.getAddress(), (int)utf8.sizeInBytes() - 1,
                                   SQLITE_TRANSIENT) != SQLITE_OK)
        failed = true;
    ++nextParameter;
    return *this;
}

SqlStatement& SqlStatement::bindBlob (const juce::MemoryBlock& block)
{
    if (ok())
    {
        // A null data pointer would bind NULL, which the NOT NULL content column refuses.
        const auto result = block.isEmpty() ? sqlite3_bind_zeroblob (statement, nextParameter, 0)
                                            : sqlite3_bind_blob (statement, nextParameter, block.getData(),
                                                                 (int)block.getSize(), SQLITE_TRANSIENT);
        failed = result != SQLITE_OK;
    }
    ++nextParameter;
    return *this;
}

SqlStatement& SqlStatement::bindNull()
{
    if (ok() && sqlite3_bind_null (statement, nextParameter) != SQLITE_OK)
        failed = true;
    ++nextParameter;
    return *this;
}

bool SqlStatement::execute()
{
    while (next())
    {
    }
    return ok();
}

bool SqlStatement::next()
{
    if (!ok())
        return false;

    // A row leaves the statement open for the column readers. Stop calling after the end: another
    // sqlite3_step would start the finished statement over.
    const auto result = sqlite3_step (statement);
    if (result == SQLITE_ROW)
        return true;
    if (result != SQLITE_DONE)
        failed = true;
    return false;
}

juce::int64 SqlStatement::columnInt64 (int column) const
{
    return sqlite3_column_int64 (statement, column);
}

int SqlStatement::columnInt (int column) const
{
    return sqlite3_column_int (statement, column);
}

bool SqlStatement::columnIsNull (int column) const
{
    // Ask this before reading the column as another type: after a conversion SQLite leaves the
    // reported type undefined.
    return sqlite3_column_type (statement, column) == SQLITE_NULL;
}

juce::String SqlStatement::columnText (int column) const
{
    const auto* text = reinterpret_cast<const char*> (sqlite3_column_text (statement, column));
    // Asked after the text, because sqlite3_column_text may convert the value and so change its
    // byte count.
    const auto bytes = sqlite3_column_bytes (statement, column);
    return text == nullptr ? juce::String() : juce::String::fromUTF8 (text, bytes);
}

void SqlStatement::columnBlob (int column, juce::MemoryBlock& destination) const
{
    const auto* data = sqlite3_column_blob (statement, column);
    const auto bytes = sqlite3_column_bytes (statement, column);
    // An empty blob comes as a null pointer with 0 bytes: the destination is still resized, so
    // none of its old content stays.
    destination.setSize ((size_t)bytes);
    if (data != nullptr && bytes > 0)
        destination.copyFrom (data, 0, (size_t)bytes);
}

bool SqlStatement::executeText (sqlite3* db, const char* sql)
{
    return db != nullptr && sqlite3_exec (db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}
} // namespace zq
