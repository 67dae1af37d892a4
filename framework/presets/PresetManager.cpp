/*
 * Creates, inspects, opens and migrates an SQLite library of presets, and mirrors its banks and
 * slots in memory so that names, order and flags are answered without a query. open() checks the
 * file, then runs migration, slot repair and the first index build as one change. A change goes
 * through runChange_: beginChange_ starts or joins the transaction, the work writes rows, and
 * endChange_ rebuilds the index when asked, commits or rolls back, and sends the queued
 * announcements. One ReadWriteLock guards the connection, the index and the transaction state;
 * methods whose names end in an underscore do not take it and expect the caller to hold it.
 */
#include "framework/presets/PresetManager.h"

#include "framework/presets/SqlStatement.h"
#include "framework/presets/TokenList.h"
#include "framework/runtime/SafeFiles.h"

#include <algorithm>
#include <sqlite3.h>
#include <tuple>

namespace zq
{
namespace
{
// Getters that answer by reference need an object that outlives the call when there is no record;
// this one lives to the end of the process.
const juce::String& emptyText()
{
    static const juce::String empty;
    return empty;
}

// The begin and end of every transaction, across all libraries of the process.
juce::CriticalSection& transactionLock()
{
    static juce::CriticalSection lock;
    return lock;
}

// The lock spans one control statement, not the transaction between BEGIN and COMMIT, so
// statements of different libraries still interleave.
bool executeTransactionControl (sqlite3* db, const char* sql)
{
    const juce::ScopedLock sl (transactionLock());
    return SqlStatement::executeText (db, sql);
}

// createDatabase runs these in order and stops at the first failure. Both foreign keys are
// deferred, so within a transaction a row may be written before the row it refers to; the check
// comes at COMMIT. The user_version of 0 is one of the things inspectDatabase needs to call a
// library fresh.
const char* const schemaStatements[] = {
    "PRAGMA foreign_keys = ON",
    "PRAGMA user_version = 0",
    "CREATE TABLE banks (bankid INTEGER PRIMARY KEY, bankindex INTEGER NOT NULL, name VARCHAR(255) NOT NULL, "
    "created_with_version_code INTEGER NOT NULL, allow_condition TEXT NOT NULL DEFAULT '')",
    "CREATE TABLE presetcontents (contentid INTEGER PRIMARY KEY, content BLOB NOT NULL)",
    "CREATE TABLE presets (presetid INTEGER PRIMARY KEY, "
    "bankid INTEGER NOT NULL REFERENCES banks(bankid) DEFERRABLE INITIALLY DEFERRED, "
    "presetindex INTEGER NOT NULL, name VARCHAR(255) NOT NULL, flag INTEGER DEFAULT 0, "
    "contentid INTEGER REFERENCES presetcontents(contentid) DEFERRABLE INITIALLY DEFERRED)",
};
// The columns the library reads, by table. A file without them is not a library of ours and is
// never migrated; the two columns that migration adds may be missing.
const char* const schemaProbes[] = {
    "SELECT bankid, bankindex, name FROM banks LIMIT 0",
    "SELECT contentid, content FROM presetcontents LIMIT 0",
    "SELECT presetid, bankid, presetindex, name, flag, contentid FROM presets LIMIT 0",
};
// The application_id of a library made in place of a factory copy that failed. The user never
// had it: the bank the editor gives an empty library does not make it theirs, a stored preset does.
constexpr int standInMark = 0x514d5354;

// Extended result codes carry the primary code in their low byte, so the mask lets one comparison
// cover the whole family: 517 (a kind of SQLITE_BUSY) & 0xff is 5, which is SQLITE_BUSY.
bool isLockedCode (int code)
{
    code &= 0xff;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

bool isFullCode (int code)
{
    return (code & 0xff) == SQLITE_FULL;
}

// The file, its journal or its folder refuses writes.
bool isUnwritableCode (int code)
{
    code &= 0xff;
    return code == SQLITE_READONLY || code == SQLITE_CANTOPEN || code == SQLITE_PERM;
}

// SQLITE_ERROR belongs here because preparing a probe against a missing table or column fails with
// it, which means the file has another schema.
bool isDamageCode (int code)
{
    code &= 0xff;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_FORMAT || code == SQLITE_ERROR;
}

// Runs a statement to its end; SQLITE_OK, or the error code. With firstText, the first column of
// the first row.
int runProbe (sqlite3* db, const char* sql, juce::String* firstText = nullptr,
              juce::int64* firstInt = nullptr)
{
    // Stays null when the prepare fails; the loop is then skipped and finalizing null does
    // nothing.
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2 (db, sql, -1, &statement, nullptr);
    bool first = true;
    // A row sets rc back to SQLITE_OK to keep the loop going; SQLITE_DONE or an error ends it.
    // Later rows are stepped through but not stored, so an error past the first row is still
    // noticed.
    while (rc == SQLITE_OK && (rc = sqlite3_step (statement)) == SQLITE_ROW)
    {
        if (first && firstText != nullptr)
            *firstText =
                juce::String::fromUTF8 (reinterpret_cast<const char*> (sqlite3_column_text (statement, 0)));
        if (first && firstInt != nullptr)
            *firstInt = sqlite3_column_int64 (statement, 0);
        first = false;
        rc = SQLITE_OK;
    }
    if (rc == SQLITE_DONE)
        rc = SQLITE_OK;
    sqlite3_finalize (statement);
    return rc == SQLITE_OK ? rc : sqlite3_extended_errcode (db);
}

// SQLITE_OK when the open database has the library's tables; else the error (SQLITE_ERROR for
// another schema).
int probeSchema (sqlite3* db)
{
    // Preparing a probe already makes SQLite resolve the table and its columns, and LIMIT 0 keeps
    // it from returning rows, so the check costs the same for a large library.
    for (const auto* sql : schemaProbes)
        if (const int rc = runProbe (db, sql); rc != SQLITE_OK)
            return rc;
    return SQLITE_OK;
}
} // namespace

PresetManager::PresetManager (juce::String productNameToUse, int presetsPerBankToUse, juce::File file)
    : productName (std::move (productNameToUse))
    , presetsPerBank (presetsPerBankToUse)
    , databaseFile (std::move (file))
{
}

PresetManager::~PresetManager()
{
    close();
}

//==============================================================================
bool PresetManager::createDatabase (const juce::File& file, bool standIn)
{
    // Only an empty file may stand at the name, and it goes only while it stays empty.
    if (file.isDirectory() || !removeIfEmpty (file))
        return false;

    // The database is built in the staged file, and the real name is not touched until
    // createTarget at the end.
    StagedFile building (file);
    if (!building.isOpen())
        return false;
    bool built = false;
    {
        sqlite3* db = nullptr;
        const auto flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        if (sqlite3_open_v2 (building.getTemporaryFile().getFullPathName().toRawUTF8(), &db, flags,
                             nullptr) == SQLITE_OK)
        {
            built = true;
            for (const auto* sql : schemaStatements)
                if (built)
                    built = SqlStatement::executeText (db, sql);
            const auto mark = "PRAGMA application_id = " + juce::String (standInMark);
            if (built && standIn)
                built = SqlStatement::executeText (db, mark.toRawUTF8());
        }
        // The close comes first in the expression so that it runs even after a failed step; SQLite
        // can hand back a handle from a failed open, and that needs closing too. A close that
        // fails makes the build fail, and the file must be closed before it is put in place.
        built = sqlite3_close (db) == SQLITE_OK && built;
    }
    return built && building.createTarget() == StagedFile::Creation::created;
}

// The checks go from cheap to costly, and each query runs only when those before it succeeded, so
// rc ends up holding the first failure. That code alone then separates a locked file from a
// damaged or unreadable one.
PresetManager::Condition PresetManager::inspectDatabase (const juce::File& file)
{
    if (file.isDirectory())
        return Condition::damaged;
    // Something that exists but is neither a folder nor a regular file is reported as unreadable,
    // not missing, so that a caller does not take the name for free.
    if (!file.existsAsFile())
        return file.exists() ? Condition::unreadable : Condition::missing;
    // This has to come before the open: SQLite accepts a file of 0 bytes as a database without
    // tables, and the schema probe would then report it as damaged.
    if (file.getSize() == 0)
        return Condition::empty;

    sqlite3* db = nullptr;
    if (sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    {
        // A failed open can still return a handle, which has to be released; closing null is
        // harmless.
        sqlite3_close (db);
        return Condition::unreadable;
    }
    sqlite3_busy_timeout (db, PresetManager::busyTimeoutMilliseconds);

    juce::int64 version = -1, numBanks = 0, numPresets = 0, mark = 0;
    juce::String check;
    // SQLite opens files lazily, so a file that is no database usually passes the open above and
    // fails at this first read.
    int rc = runProbe (db, "PRAGMA user_version", nullptr, &version);
    if (rc == SQLITE_OK)
        rc = probeSchema (db);
    // quick_check answers the single row "ok" for a sound file and otherwise rows that describe
    // problems, so the first row is enough to decide.
    if (rc == SQLITE_OK)
        rc = runProbe (db, "PRAGMA quick_check", &check);
    if (rc == SQLITE_OK)
        rc = runProbe (db, "SELECT COUNT(*) FROM banks", nullptr, &numBanks);
    if (rc == SQLITE_OK)
        rc = runProbe (db, "SELECT COUNT(*) FROM presets WHERE contentid IS NOT NULL OR name <> ''", nullptr,
                       &numPresets);
    if (rc == SQLITE_OK)
        rc = runProbe (db, "PRAGMA application_id", nullptr, &mark);
    sqlite3_close (db);

    // A lock is tested first because it says nothing about the state of the file; the same file
    // may prove usable once the other program lets go.
    if (isLockedCode (rc))
        return Condition::inUse;
    if (isDamageCode (rc) || (rc == SQLITE_OK && (version < 0 || check != "ok")))
        return Condition::damaged;
    if (rc != SQLITE_OK)
        return Condition::unreadable;
    const bool neverHeldAnything = numBanks == 0 || (mark == standInMark && numPresets == 0);
    return version == 0 && neverHeldAnything ? Condition::fresh : Condition::usable;
}

// The reason arrives as an argument, so the caller has already read SQLite's error code before the
// connection that holds it is closed here.
bool PresetManager::failOpen_ (OpenFailure why)
{
    lastOpenFailure = why;
    closeSilently_();
    return false;
}

// The order matters: version and schema are read before the first write, the write test comes
// before migration, and migration comes before the slots are checked. Each failure after the
// connection is opened goes through failOpen_, so a false answer leaves no half-open state.
bool PresetManager::open (bool shouldBeWritable, bool notify, int openWaitMilliseconds)
{
    const juce::ScopedWriteLock sl (lock);
    // An open library is not reopened. This refusal leaves the connection and lastOpenFailure as
    // they were.
    if (db != nullptr)
        return false;

    lastOpenFailure = OpenFailure::none;
    // Several threads may hold the read side of the lock and query this one connection at the same
    // time, so SQLite is asked to serialise its use.
    const auto flags =
        (shouldBeWritable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2 (databaseFile.getFullPathName().toRawUTF8(), &db, flags, nullptr) != SQLITE_OK)
        return failOpen_ (OpenFailure::other);
    // The caller's waiting time covers the version read, the schema probe, the write test and the
    // migration; the usual time-out is set once the open has succeeded.
    sqlite3_busy_timeout (db, openWaitMilliseconds);
    writable = shouldBeWritable;
    const auto failureOf = [] (int code)
    {
        switch (writeFailureOf (code))
        {
            case WriteFailure::inUse:
                return OpenFailure::inUse;
            case WriteFailure::diskFull:
                return OpenFailure::diskFull;
            case WriteFailure::readOnly:
                return OpenFailure::notWritable;
            default:
                return OpenFailure::other;
        }
    };
    // Reads the connection's latest error, so it must be called before another statement runs and
    // before the connection is closed.
    const auto failure = [this, failureOf] { return failureOf (sqlite3_extended_errcode (db)); };

    // Also the first real read of the file, so a lock or a file that is no database shows up here.
    // A negative version stored in the file is refused in the same way.
    userVersion = readUserVersion_();
    if (userVersion < 0)
        return failOpen_ (failure());

    // Nothing is written into a file whose tables are not the library's, not even its version.
    if (const int rc = probeSchema (db); rc != SQLITE_OK)
        return failOpen_ (isLockedCode (rc) ? OpenFailure::inUse : OpenFailure::notALibrary);

    if (writable)
    {
        // Writing the value back proves that the file takes writes now (not locked, not read-only).
        const auto rewrite = "PRAGMA user_version = " + juce::String (userVersion.load());
        // SQLite can quietly fall back to read-only access when the system protects the file, so a
        // successful read-write open is no proof that writes will work.
        if (!databaseFile.hasWriteAccess())
            return failOpen_ (OpenFailure::notWritable);
        if (!SqlStatement::executeText (db, rewrite.toRawUTF8()))
            return failOpen_ (failure());
    }

    // Outside any transaction: the pragma does nothing inside one.
    bool opened = SqlStatement::executeText (db, "PRAGMA foreign_keys = ON");

    if (opened && writable)
    {
        // Migration, slot repair and the index build with its repairs share one transaction:
        // either the file ends up fully prepared or it stays as it was.
        opened = runChange_ (true, [this] { return migrate_() && validateFixedSizeBanks_(); });
        // The code saved at the first failure is used because the ROLLBACK has run since and has
        // replaced the connection's own error code.
        if (!opened)
            return failOpen_ (failureOf (transactionFailureCode));
    }
    else if (opened)
        opened = validateFixedSizeBanks_() && reloadIndex_ (false);

    if (!opened)
        return failOpen_ (failure());
    sqlite3_busy_timeout (db, busyTimeoutMilliseconds);

    if (notify)
        announce_ ("pm_do", [this] (Listener& l) { l.databaseOpened (*this); });
    return true;
}

void PresetManager::close()
{
    const juce::ScopedWriteLock sl (lock);
    writable = false;
    if (db == nullptr)
        return;

    closeSilently_();
    announce_ ("pm_dc", [this] (Listener& l) { l.databaseClosed (*this); });
}

// The in-memory index is not cleared. Position lookups check for an open connection through
// isBankIndex_, so the old entries are out of reach until the next open rebuilds them.
void PresetManager::closeSilently_()
{
    sqlite3_close (db);
    db = nullptr;
    writable = false;
    userVersion = -1;
}

bool PresetManager::isOpen() const
{
    const juce::ScopedReadLock sl (lock);
    return isOpen_();
}

bool PresetManager::isWritable() const
{
    const juce::ScopedReadLock sl (lock);
    return canChange_();
}

// When writable, the empty change gives the index repairs a transaction, so a repair that fails
// halfway is rolled back.
bool PresetManager::reloadIndex()
{
    const juce::ScopedWriteLock sl (lock);
    if (!isOpen_())
        return false;
    // Writable, its repairs are a change of their own.
    return writable ? runChange_ (true, [] { return true; }) : reloadIndex_ (false);
}

int PresetManager::getUserVersion()
{
    const juce::ScopedReadLock sl (lock);
    if (!isOpen_())
        return -1;
    // This may store the value while other threads also hold the read lock, which is why
    // userVersion is atomic.
    if (userVersion < 0)
        userVersion = readUserVersion_();
    return userVersion;
}

int PresetManager::readUserVersion_() const
{
    SqlStatement statement (db, "PRAGMA user_version");
    return statement.next() ? statement.columnInt (0) : -1;
}

//==============================================================================
bool PresetManager::migrate_()
{
    // Preparing the query is the test: it fails when the column does not exist, and nothing is
    // executed.
    const auto hasColumn = [this] (const char* sql) { return SqlStatement (db, sql).isPrepared(); };

    // SQLite requires a non-null default when it adds a NOT NULL column to an existing table.
    // Banks already in the file therefore take the current version code.
    if (!hasColumn ("SELECT created_with_version_code FROM banks") &&
        !SqlStatement::executeText (db, ("ALTER TABLE banks ADD COLUMN created_with_version_code INTEGER NOT "
                                         "NULL DEFAULT " +
                                         juce::String (currentVersionCode))
                                            .toRawUTF8()))
        return false;

    if (!hasColumn ("SELECT allow_condition FROM banks") &&
        !SqlStatement::executeText (db,
                                    "ALTER TABLE banks ADD COLUMN allow_condition TEXT NOT NULL DEFAULT ''"))
        return false;

    return true;
}

// Makes each bank hold exactly one row for each slot from 0 to presetsPerBank - 1. With 4 slots
// and stored indexes 0, 1, 1, 7, the second 1 and the 7 are marked for deletion, and empty rows
// are inserted for slots 2 and 3. Rows come in id order within an index, so the lowest id keeps a
// contested slot. Read-only, the first deviation answers false.
bool PresetManager::validateFixedSizeBanks_()
{
    if (presetsPerBank <= 0)
        return true;

    std::vector<juce::int64> bankIdsToCheck;
    {
        SqlStatement rows (db, "SELECT bankid FROM banks ORDER BY bankindex, bankid");
        while (rows.next())
            bankIdsToCheck.push_back (rows.columnInt64 (0));
        if (!rows.ok())
            return false;
    }

    std::vector<juce::int64> rowsToDelete;
    for (const auto bankId : bankIdsToCheck)
    {
        std::vector<bool> taken ((size_t)presetsPerBank, false);
        SqlStatement rows (
            db, "SELECT presetid, presetindex FROM presets WHERE bankid = ? ORDER BY presetindex, presetid");
        rows.bind (bankId);
        while (rows.next())
        {
            const auto index = rows.columnInt64 (1);
            // The range tests must stand before the lookup, which would otherwise read outside the
            // vector.
            if (index < 0 || index >= presetsPerBank || taken[(size_t)index])
            {
                if (!writable)
                    return false;
                // Deletion waits until the queries over the table have ended, so rows are not
                // removed from under the one being stepped.
                rowsToDelete.push_back (rows.columnInt64 (0));
            }
            else
            {
                taken[(size_t)index] = true;
            }
        }
        if (!rows.ok())
            return false;

        for (int slot = 0; slot < presetsPerBank; ++slot)
            if (!taken[(size_t)slot] && (!writable || !insertPresetRow_ (bankId, slot, {}, 0, nullptr)))
                return false;
    }

    for (const auto presetId : rowsToDelete)
        if (!SqlStatement (db, "DELETE FROM presets WHERE presetid = ?").bind (presetId).execute())
            return false;
    return true;
}

// Drops the old index first and fills it again from the file, so a read that fails leaves only
// what was loaded by then. Banks come first because presets are placed into their slot lists. A
// repair writes to the file, so it must run inside a change.
bool PresetManager::reloadIndex_ (bool repair)
{
    bankIds.clearQuick();
    banks.clear();
    presets.clear();
    if (!isOpen_())
        return false;

    repair = repair && writable;
    std::vector<std::pair<juce::int64, int>> bankIndexRepairs, presetIndexRepairs;

    SqlStatement bankRows (db, "SELECT bankid, bankindex, name, created_with_version_code, allow_condition "
                               "FROM banks ORDER BY bankindex, bankid");
    while (bankRows.next())
    {
        const auto id = bankRows.columnInt64 (0);
        const auto position = bankIds.size();
        // List positions are dense while stored indexes may have gaps or repeats: banks stored at
        // 0, 2 and 5 get positions 0, 1 and 2, and the last two are noted for repair.
        if (bankRows.columnInt64 (1) != position)
            bankIndexRepairs.emplace_back (id, position);

        auto& record = banks[id];
        record.name = bankRows.columnText (2);
        record.createdWithVersionCode = bankRows.columnInt (3);
        record.allowCondition = bankRows.columnText (4);
        record.allowed = true;
        // A fixed-size bank starts with all its slots at 0, meaning no row, so that a preset can
        // be set directly at its stored index.
        if (presetsPerBank > 0)
            record.presetIds.insertMultiple (0, 0, presetsPerBank);
        bankIds.add (id);
    }
    if (!bankRows.ok())
        return false;

    // Slots are filled in (index, id) order so that, with banks of variable size, a repeated
    // or missing stored index never hides a preset: each row takes the next position of its
    // bank. Sorting here is cheaper than asking SQLite to sort a table without an index.
    struct Placement
    {
        juce::int64 bankId, storedIndex, presetId;
        bool operator<(const Placement& other) const
        {
            return std::tie (bankId, storedIndex, presetId) <
                   std::tie (other.bankId, other.storedIndex, other.presetId);
        }
    };
    std::vector<Placement> placements;
    placements.reserve (lastPresetCount);
    presets.reserve (lastPresetCount);

    SqlStatement presetRows (db, "SELECT presetid, bankid, presetindex, name, contentid, flag FROM presets");
    while (presetRows.next())
    {
        const auto id = presetRows.columnInt64 (0);
        auto& record = presets[id];
        // A row without content is shown as an empty slot with no name and flag 0, whatever the
        // row itself stores. It still gets a placement below and so keeps its position.
        if (presetRows.columnIsNull (4))
        {
            record = {};
        }
        else
        {
            record.name = presetRows.columnText (3);
            record.contentId = presetRows.columnInt64 (4);
            record.flag = presetRows.columnInt (5);
        }
        placements.push_back ({presetRows.columnInt64 (1), presetRows.columnInt64 (2), id});
    }
    if (!presetRows.ok())
        return false;
    lastPresetCount = placements.size();
    std::sort (placements.begin(), placements.end());

    // Placements are sorted by bank, so one lookup serves the whole run of a bank's presets. The
    // pointer stays good because the map is not changed during the loop.
    BankRecord* bank = nullptr;
    juce::int64 bankOfSlots = 0;
    for (const auto& placement : placements)
    {
        if (bank == nullptr || bankOfSlots != placement.bankId)
        {
            const auto found = banks.find (placement.bankId);
            bank = found == banks.end() ? nullptr : &found->second;
            bankOfSlots = placement.bankId;
        }
        // A preset that refers to an unknown bank gets no slot, so it cannot be reached by
        // position.
        if (bank == nullptr)
            continue;

        auto& slots = bank->presetIds;
        if (presetsPerBank > 0)
        {
            // The comparison is made on the 64-bit value before it is narrowed to int, so a huge
            // stored index cannot wrap round into a valid slot. A row whose slot is already taken
            // is left out.
            if (placement.storedIndex >= 0 && placement.storedIndex < slots.size() &&
                slots[(int)placement.storedIndex] == 0)
                slots.set ((int)placement.storedIndex, placement.presetId);
        }
        else
        {
            // Stored indexes 0, 0 and 3 become positions 0, 1 and 2; the second and third rows are
            // noted for repair.
            if (placement.storedIndex != slots.size())
                presetIndexRepairs.emplace_back (placement.presetId, slots.size());
            slots.add (placement.presetId);
        }
    }

    // Stored indexes follow the list order again, so that later changes address the right rows.
    if (repair)
    {
        // The schema puts no unique constraint on the index columns, so rows can be renumbered one
        // at a time even while two of them briefly share a number.
        for (const auto& [id, position] : bankIndexRepairs)
            if (!SqlStatement (db, "UPDATE banks SET bankindex = ? WHERE bankid = ?")
                     .bind (position)
                     .bind (id)
                     .execute())
                return false;
        for (const auto& [id, position] : presetIndexRepairs)
            if (!SqlStatement (db, "UPDATE presets SET presetindex = ? WHERE presetid = ?")
                     .bind (position)
                     .bind (id)
                     .execute())
                return false;
    }
    return true;
}

//==============================================================================
void PresetManager::noteTransactionFailure_()
{
    // Only the first failure is recorded. Later statements fail as a consequence or, like
    // ROLLBACK, succeed, and would hide the real cause.
    if (transactionFailed)
        return;
    transactionFailed = true;
    transactionFailureCode = db != nullptr ? sqlite3_extended_errcode (db) : SQLITE_OK;
}

// The depth is counted even when BEGIN fails, so each call needs its matching endChange_, also
// after a false answer. A nested call made after a failure answers false and its work is skipped.
bool PresetManager::beginChange_()
{
    if (transactionDepth++ == 0)
    {
        transactionFailed = false;
        transactionFailureCode = SQLITE_OK;
        indexRebuiltInChange = false;
        reloadRequested = false;
        pendingChanges.clear();
        // IMMEDIATE takes the file's write lock now, waiting out another process's writes.
        if (!executeTransactionControl (db, "BEGIN IMMEDIATE"))
            noteTransactionFailure_();
    }
    return !transactionFailed;
}

// At an inner level this records failure and may refresh the index, but does not touch the
// transaction. The outermost level decides for all: one failed inner change rolls back the whole,
// even if the enclosing work went on to report success.
bool PresetManager::endChange_ (bool succeeded, bool reload)
{
    if (!succeeded)
        noteTransactionFailure_();
    reloadRequested = reloadRequested || reload;

    if (--transactionDepth > 0)
    {
        // An enclosing change may read the index next (a bank appended after this one).
        if (succeeded && reload)
        {
            indexRebuiltInChange = true;
            if (!reloadIndex_ (true))
                noteTransactionFailure_();
        }
        return succeeded && !transactionFailed;
    }

    // The rebuild comes before COMMIT so that its index repairs belong to the same transaction and
    // a failed rebuild can still undo everything.
    if (!transactionFailed && reloadRequested)
    {
        indexRebuiltInChange = true;
        if (!reloadIndex_ (true))
            noteTransactionFailure_();
    }
    if (!transactionFailed && !executeTransactionControl (db, "COMMIT"))
        noteTransactionFailure_();

    // The autocommit state tells whether a transaction is open. After a failed BEGIN, or an error
    // on which SQLite has rolled back by itself, there is none and no ROLLBACK is sent.
    if (transactionFailed)
    {
        // A failed COMMIT leaves the transaction open; nothing of it may survive.
        if (db != nullptr && sqlite3_get_autocommit (db) == 0)
            executeTransactionControl (db, "ROLLBACK");
        // The file is as it was before the change. So is the index, unless the change rebuilt
        // it: reading the file again now may itself fail while another program holds it.
        if (indexRebuiltInChange)
            reloadIndex_ (false);
        // Nothing queued during the change happened in the end, so no listener may hear of it.
        pendingChanges.clear();
        lastWriteFailure = writeFailureOf (transactionFailureCode);
        return false;
    }

    lastWriteFailure = WriteFailure::none;
    // Taken out of the member before the calls because a listener may start a change of its own,
    // and beginChange_ clears pendingChanges at the outermost level.
    const auto changes = std::move (pendingChanges);
    pendingChanges.clear();
    for (const auto& change : changes)
        announce_ (change.message, change.call);
    return true;
}

PresetManager::WriteFailure PresetManager::writeFailureOf (int code)
{
    if (isLockedCode (code))
        return WriteFailure::inUse;
    if (isFullCode (code))
        return WriteFailure::diskFull;
    if (isUnwritableCode (code))
        return WriteFailure::readOnly;
    return WriteFailure::other;
}

PresetManager::WriteFailure PresetManager::getWriteFailure() const
{
    const juce::ScopedReadLock sl (lock);
    if (!isOpen_())
    {
        // Closed since an open failed: that failure is the reason.
        switch (lastOpenFailure)
        {
            case OpenFailure::inUse:
                return WriteFailure::inUse;
            case OpenFailure::notWritable:
                return WriteFailure::readOnly;
            case OpenFailure::diskFull:
                return WriteFailure::diskFull;
            // These reasons have no closer counterpart among the write failures, so the answer is
            // simply that the library is closed.
            case OpenFailure::none:
            case OpenFailure::notALibrary:
            case OpenFailure::other:
                break;
        }
        return WriteFailure::closed;
    }
    if (!writable)
        return WriteFailure::readOnly;
    // Holds the outcome of the latest outermost change; a successful one sets it back to none.
    return lastWriteFailure;
}

juce::String PresetManager::describeWriteFailure (WriteFailure failure)
{
    const juce::String start ("The preset library could not be written");
    switch (failure)
    {
        case WriteFailure::closed:
            return start + ": it could not be opened.";
        case WriteFailure::readOnly:
            return start + ": the file or its folder is read-only.";
        case WriteFailure::inUse:
            return start + ": another program is using it.";
        case WriteFailure::diskFull:
            return start + ": the disk is full.";
        case WriteFailure::none:
        case WriteFailure::other:
            break;
    }
    return start + ".";
}

// The work is not run when the transaction could not begin, but endChange_ is called either way to
// bring the depth back down. Changes made by the work may call this again and then join the same
// transaction.
bool PresetManager::runChange_ (bool reload, const std::function<bool()>& work)
{
    const bool began = beginChange_();
    const bool worked = began && work();
    return endChange_ (worked, reload);
}

// The call is stored and runs only after COMMIT, so it should capture its values by copy;
// references to locals of the work would be dangling by then.
void PresetManager::queueChange_ (bool notify, const juce::String& message,
                                  std::function<void (Listener&)> call)
{
    if (notify)
        pendingChanges.push_back ({message, std::move (call)});
}

// The index is clamped to the current size after each call, so removals cannot push it past the
// end: if the call at i = 3 leaves only 2 listeners, the next one is min(3, 2) - 1 = 1.
void PresetManager::announce_ (const juce::String& message, const std::function<void (Listener&)>& call)
{
    sendActionMessage (message);
    // Last added first; a listener may remove itself (or others) during its call.
    for (int i = listeners.size() - 1; i >= 0; i = juce::jmin (i, listeners.size()) - 1)
        call (*listeners.getUnchecked (i));
}

// Callable from within a listener call too, since the announcing thread already holds the write
// lock and may take it again.
void PresetManager::addListener (Listener* listener)
{
    const juce::ScopedWriteLock sl (lock);
    listeners.addIfNotAlreadyThere (listener);
}

void PresetManager::removeListener (Listener* listener)
{
    const juce::ScopedWriteLock sl (lock);
    listeners.removeAllInstancesOf (listener);
}

//==============================================================================
const PresetManager::BankRecord* PresetManager::bankAt_ (int bank) const
{
    // The test covers a closed database as well as a bad index, so getters built on this answer
    // their defaults in both cases without a check of their own.
    if (!isBankIndex_ (bank))
        return nullptr;
    const auto found = banks.find (bankIds.getUnchecked (bank));
    return found == banks.end() ? nullptr : &found->second;
}

// Keeps two cases apart: -1 for a position outside the bank or an unknown bank, and 0 for a slot
// that exists but has no row.
juce::int64 PresetManager::presetIdAt_ (int bank, int preset) const
{
    const auto* record = bankAt_ (bank);
    if (record == nullptr || preset < 0 || preset >= record->presetIds.size())
        return -1;
    return record->presetIds.getUnchecked (preset);
}

// Accepts 0, so a fixed-size slot without a row is still a valid position.
bool PresetManager::isPresetIndex_ (int bank, int preset) const
{
    return presetIdAt_ (bank, preset) >= 0;
}

const PresetManager::PresetRecord* PresetManager::presetAt_ (int bank, int preset) const
{
    const auto id = presetIdAt_ (bank, preset);
    // Covers both a position outside the index and a slot without a row.
    if (id <= 0)
        return nullptr;
    const auto found = presets.find (id);
    return found == presets.end() ? nullptr : &found->second;
}

int PresetManager::getNumBanks() const
{
    const juce::ScopedReadLock sl (lock);
    return isOpen_() ? bankIds.size() : 0;
}

// The read lock ends with the call. A caller that uses the reference while another thread may
// change the library should hold the read side of getLock() meanwhile.
const juce::String& PresetManager::getBankName (int bank) const
{
    const juce::ScopedReadLock sl (lock);
    const auto* record = bankAt_ (bank);
    return record != nullptr ? record->name : emptyText();
}

int PresetManager::getBankVersionCode (int bank) const
{
    const juce::ScopedReadLock sl (lock);
    const auto* record = bankAt_ (bank);
    return record != nullptr ? record->createdWithVersionCode : -1;
}

bool PresetManager::isBankAllowed (int bank) const
{
    const juce::ScopedReadLock sl (lock);
    const auto* record = bankAt_ (bank);
    return record != nullptr && record->allowed;
}

juce::int64 PresetManager::getBankId (int bank) const
{
    const juce::ScopedReadLock sl (lock);
    return isBankIndex_ (bank) ? bankIds.getUnchecked (bank) : -1;
}

// With fixed-size banks this is the number of slots, empty ones included.
int PresetManager::getNumPresets (int bank) const
{
    const juce::ScopedReadLock sl (lock);
    const auto* record = bankAt_ (bank);
    return record != nullptr ? record->presetIds.size() : 0;
}

bool PresetManager::isPresetEmpty (int bank, int preset) const
{
    const juce::ScopedReadLock sl (lock);
    const auto* record = presetAt_ (bank, preset);
    return record == nullptr || record->contentId == 0;
}

juce::String PresetManager::getPresetName (int bank, int preset) const
{
    return getPresetNameRef (bank, preset);
}

const juce::String& PresetManager::getPresetNameRef (int bank, int preset) const
{
    const juce::ScopedReadLock sl (lock);
    const auto* record = presetAt_ (bank, preset);
    return record != nullptr ? record->name : emptyText();
}

juce::int64 PresetManager::getPresetId (int bank, int preset) const
{
    const juce::ScopedReadLock sl (lock);
    return presetIdAt_ (bank, preset);
}

int PresetManager::getPresetFlag (int bank, int preset) const
{
    const juce::ScopedReadLock sl (lock);
    const auto* record = presetAt_ (bank, preset);
    return record != nullptr ? record->flag : 0;
}

bool PresetManager::readPresetContent (int bank, int preset, juce::MemoryBlock& destination) const
{
    const juce::ScopedReadLock sl (lock);
    const auto* record = presetAt_ (bank, preset);
    return record != nullptr && record->contentId != 0 && readContent_ (record->contentId, destination);
}

// A missing row and a failed query both answer false, and the destination is then left untouched.
bool PresetManager::readContent_ (juce::int64 contentId, juce::MemoryBlock& destination) const
{
    SqlStatement row (db, "SELECT content FROM presetcontents WHERE contentid = ?");
    row.bind (contentId);
    if (!row.next())
        return false;
    row.columnBlob (0, destination);
    return true;
}

// Searches bank by bank in list order. The two outputs are written only when the preset is found,
// so they keep their old values otherwise.
bool PresetManager::findPreset (juce::int64 presetId, int& bank, int& preset) const
{
    const juce::ScopedReadLock sl (lock);
    if (!isOpen_())
        return false;
    for (int b = 0; b < bankIds.size(); ++b)
    {
        const auto* record = bankAt_ (b);
        const auto slot = record != nullptr ? record->presetIds.indexOf (presetId) : -1;
        if (slot >= 0)
        {
            bank = b;
            preset = slot;
            return true;
        }
    }
    return false;
}

// A bank outside the index counts as empty. With namedCountsAsUsed, a name alone is enough to make
// a bank used, before its presets are looked at.
bool PresetManager::isBankEmpty (int bank, bool namedCountsAsUsed) const
{
    const juce::ScopedReadLock sl (lock);
    const auto* record = bankAt_ (bank);
    if (record == nullptr)
        return true;
    if (namedCountsAsUsed && record->name.isNotEmpty())
        return false;
    // Here a preset in the list makes the bank used even without content, whereas fixed slots are
    // judged by their content because their rows exist even when empty.
    if (presetsPerBank == 0)
        return record->presetIds.isEmpty();
    for (int slot = 0; slot < record->presetIds.size(); ++slot)
        if (presetAt_ (bank, slot) != nullptr && presetAt_ (bank, slot)->contentId != 0)
            return false;
    return true;
}
} // namespace zq
