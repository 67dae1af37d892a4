#pragma once

#include <juce_core/juce_core.h>

struct sqlite3;
struct sqlite3_stmt;

namespace zq
{
/** One prepared SQLite statement, finalised when it goes. Values are bound in order with
    the bind calls (every value the library stores goes through them, never into the SQL
    text). Any failure - prepare, bind or step - is remembered, so a caller checks once at
    the end with ok(). Not thread-safe: one statement belongs to one call. */
class SqlStatement
{
public:
    SqlStatement (sqlite3* db, const char* sql);
    ~SqlStatement();

    SqlStatement& bind (juce::int64 value);
    SqlStatement& bind (const juce::String& text);
    SqlStatement& bindBlob (const juce::MemoryBlock& block);
    SqlStatement& bindNull();

    /** Runs a statement that returns no rows; true when it ran to its end. */
    bool execute();

    /** Steps to the next row: true while there is one. At the end, or on an error, false;
        ok() tells which. */
    bool next();

    bool ok() const noexcept { return statement != nullptr && !failed; }
    bool isPrepared() const noexcept { return statement != nullptr; }

    juce::int64 columnInt64 (int column) const;
    int columnInt (int column) const;
    bool columnIsNull (int column) const;
    juce::String columnText (int column) const;
    void columnBlob (int column, juce::MemoryBlock& destination) const;

    /** Runs one SQL text without bound values (schema, pragmas, transaction control). */
    static bool executeText (sqlite3* db, const char* sql);

private:
    sqlite3_stmt* statement = nullptr;
    int nextParameter = 1;
    bool failed = false;

    JUCE_DECLARE_NON_COPYABLE (SqlStatement)
};
} // namespace zq
