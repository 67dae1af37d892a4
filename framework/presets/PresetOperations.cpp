// The changes of the preset library. Each runs inside runChange_, which gives it the shared
// transaction, rolls everything back when the work answers false and announces the queued
// change only once the transaction has committed.
#include "framework/presets/PresetManager.h"
#include "framework/presets/SqlStatement.h"
#include "framework/presets/TokenList.h"

#include <sqlite3.h>

namespace zq
{
namespace
{
// The key goes in first and the integers follow in the order listed, so the order of the braces at
// each call is part of the message.
juce::String changeMessage (const char* key, std::initializer_list<int> arguments)
{
    TokenList tokens (";");
    tokens.add (key);
    for (const auto argument : arguments)
        tokens.addInt (argument);
    return tokens.toString();
}

// Turns a requested index into one that leaves no gap. With count 4, index -1 means append and
// gives 4, 9 is cut back to 4, and 2 stays 2.
int clampInsertIndex (int index, int count)
{
    return index < 0 ? count : juce::jmin (index, count);
}
} // namespace

// Stores a blob as its own row and returns that row's id, or nullopt when the statement fails.
// Nothing links to the new row yet, so the caller has to put the id into a preset row within the
// same transaction.
std::optional<juce::int64> PresetManager::insertContent_ (const juce::MemoryBlock& content)
{
    if (!SqlStatement (db, "INSERT INTO presetcontents (content) VALUES (?)").bindBlob (content).execute())
        return std::nullopt;
    // SQLite keeps one last row id per connection, so it has to be read before any other insert
    // runs on db.
    return sqlite3_last_insert_rowid (db);
}

// Id 0 stands for a preset without content. It counts as success and runs no SQL, so callers can
// chain this call without testing for an empty slot first.
bool PresetManager::deleteContent_ (juce::int64 contentId)
{
    return contentId == 0 ||
           SqlStatement (db, "DELETE FROM presetcontents WHERE contentid = ?").bind (contentId).execute();
}

// Adds one row at exactly the given index and moves no neighbours, so the caller must have made
// room there. A null content pointer gives an empty slot, stored with a NULL contentid.
bool PresetManager::insertPresetRow_ (juce::int64 bankId, int index, const juce::String& name, int flag,
                                      const juce::MemoryBlock* content)
{
    std::optional<juce::int64> contentId;
    // The content row has to exist first because the preset row stores its id. The assignment
    // inside the condition keeps that id for the bind below, and a failed insert ends the work
    // here.
    if (content != nullptr && !(contentId = insertContent_ (*content)))
        return false;

    SqlStatement insert (
        db, "INSERT INTO presets (bankid, presetindex, name, flag, contentid) VALUES (?, ?, ?, ?, ?)");
    insert.bind (bankId).bind (index).bind (name).bind (flag);
    if (contentId)
        insert.bind (*contentId);
    else
        insert.bindNull();
    return insert.execute();
}

// Banks of fixed size accept slots 0 to presetsPerBank - 1. When presetsPerBank is 0 or less,
// banks vary in size and maxImportedPresetsPerBank is the bound, which limits how many filler rows
// a single high slot number can cause.
bool PresetManager::acceptsPresetIndex_ (int index) const noexcept
{
    return index >= 0 && index < (presetsPerBank > 0 ? presetsPerBank : maxImportedPresetsPerBank);
}

//==============================================================================
// Banks

bool PresetManager::insertBank (int index, const juce::String& name, const juce::String& allowCondition,
                                bool notify)
{
    // The bank is passed on without presets. In a fixed layout insertBankWithPresets still fills
    // it with presetsPerBank empty rows, while in a variable layout it stays empty.
    BankData bank;
    bank.name = name;
    bank.allowCondition = allowCondition;
    bank.createdWithVersionCode = currentVersionCode;
    return insertBankWithPresets (index, bank, notify);
}

// A negative or too large index appends. The call also runs nested inside the work of replaceBank
// and importNewFactoryBanks, which is possible because a JUCE write lock can be taken again by the
// thread that already holds it.
bool PresetManager::insertBankWithPresets (int index, const BankData& bank, bool notify)
{
    const juce::ScopedWriteLock sl (lock);
    if (!canChange_())
        return false;

    const auto position = clampInsertIndex (index, bankIds.size());
    return runChange_ (
        true,
        [&]
        {
            // Makes room before the new row exists; done afterwards, the update would move the new
            // bank too. Inserting at 1 among four banks turns indexes 1, 2, 3 into 2, 3, 4. When
            // appending, no row matches and nothing moves.
            if (!SqlStatement (db, "UPDATE banks SET bankindex = bankindex + 1 WHERE bankindex >= ?")
                     .bind (position)
                     .execute())
                return false;
            if (!SqlStatement (
                     db, "INSERT INTO banks (bankindex, name, created_with_version_code, allow_condition) "
                         "VALUES (?, ?, ?, ?)")
                     .bind (position)
                     .bind (bank.name)
                     .bind (bank.createdWithVersionCode)
                     .bind (bank.allowCondition)
                     .execute())
                return false;

            // Read before the preset loop, whose own inserts replace the connection's last row id.
            const auto bankId = sqlite3_last_insert_rowid (db);
            // The lowest slot that has no row yet. The loop fills gaps with empty rows and needs
            // bank.presets to yield its slots in ascending order. With presetsPerBank 4 and one
            // preset at slot 2, it writes empty rows 0 and 1, then the preset, and the loop after
            // it adds empty row 3.
            int nextSlot = 0;
            for (const auto& [slot, preset] : bank.presets)
            {
                // A slot outside the layout is dropped without failing the whole bank.
                if (!acceptsPresetIndex_ (slot))
                    continue;
                for (; nextSlot < slot; ++nextSlot)
                    if (!insertPresetRow_ (bankId, nextSlot, {}, 0, nullptr))
                        return false;
                if (!insertPresetRow_ (bankId, slot, preset.name, preset.flag, &preset.content))
                    return false;
                nextSlot = slot + 1;
            }
            // Pads a fixed-size bank to its full length. With presetsPerBank at 0 or less the
            // condition is false at once, so a variable bank ends at its last accepted preset.
            for (; nextSlot < presetsPerBank; ++nextSlot)
                if (!insertPresetRow_ (bankId, nextSlot, {}, 0, nullptr))
                    return false;

            // Announces the clamped position, not the requested index. It is captured by value
            // because the callback runs after the commit, when this function's locals may be gone.
            queueChange_ (notify, changeMessage ("pm_bi", {position}),
                          [this, position] (Listener& l) { l.bankInserted (*this, position); });
            return true;
        });
}

// Removes the bank with its presets and their contents, then closes the gap so that bank indexes
// stay consecutive.
bool PresetManager::deleteBank (int bank, bool notify)
{
    const juce::ScopedWriteLock sl (lock);
    if (!canChange_() || !isBankIndex_ (bank))
        return false;

    // The row id identifies the bank in the statements below, whereas the index is merely its
    // present place and changes as other banks move.
    const auto bankId = bankIds[bank];
    return runChange_ (
        true,
        [&]
        {
            // The order matters: the contents are found through the preset rows, so they must go
            // before those rows do. The last update closes the gap; deleting bank 1 of four turns
            // indexes 2 and 3 into 1 and 2.
            if (!SqlStatement (db,
                               "DELETE FROM presetcontents WHERE contentid IN "
                               "(SELECT contentid FROM presets WHERE bankid = ? AND contentid IS NOT NULL)")
                     .bind (bankId)
                     .execute() ||
                !SqlStatement (db, "DELETE FROM presets WHERE bankid = ?").bind (bankId).execute() ||
                !SqlStatement (db, "DELETE FROM banks WHERE bankid = ?").bind (bankId).execute() ||
                !SqlStatement (db, "UPDATE banks SET bankindex = bankindex - 1 WHERE bankindex > ?")
                     .bind (bank)
                     .execute())
                return false;

            queueChange_ (notify, changeMessage ("pm_bd", {bank}),
                          [this, bank] (Listener& l) { l.bankDeleted (*this, bank); });
            return true;
        });
}

bool PresetManager::renameBank (int bank, const juce::String& name, bool notify)
{
    const juce::ScopedWriteLock sl (lock);
    const auto* record = canChange_() ? bankAt_ (bank) : nullptr;
    if (record == nullptr)
        return false;
    // An unchanged name counts as success, but opens no transaction and announces nothing.
    if (record->name == name)
        return true;

    const auto bankId = bankIds[bank];
    return runChange_ (true,
                       [&]
                       {
                           if (!SqlStatement (db, "UPDATE banks SET name = ? WHERE bankid = ?")
                                    .bind (name)
                                    .bind (bankId)
                                    .execute())
                               return false;
                           queueChange_ (notify, changeMessage ("pm_bh", {bank}),
                                         [this, bank] (Listener& l) { l.bankChanged (*this, bank); });
                           return true;
                       });
}

// Here to is the index the bank has once the move is done. Equal indexes give false, unlike
// renameBank, where an unchanged name gives true.
bool PresetManager::moveBank (int from, int to, bool notify)
{
    const juce::ScopedWriteLock sl (lock);
    if (!canChange_() || from == to || !isBankIndex_ (from) || !isBankIndex_ (to))
        return false;

    const auto bankId = bankIds[from];
    return runChange_ (
        true,
        [&]
        {
            // Only the banks between the two places shift, by one towards the place left free.
            // Moving 1 to 3 turns indexes 2, 3 into 1, 2; moving 3 to 1 turns 1, 2 into 2, 3.
            const bool shifted =
                from < to
                    ? SqlStatement (
                          db,
                          "UPDATE banks SET bankindex = bankindex - 1 WHERE bankindex > ? AND bankindex <= ?")
                          .bind (from)
                          .bind (to)
                          .execute()
                    : SqlStatement (
                          db,
                          "UPDATE banks SET bankindex = bankindex + 1 WHERE bankindex >= ? AND bankindex < ?")
                          .bind (to)
                          .bind (from)
                          .execute();
            // After the shift a neighbour shares the moved bank's old index, so the moved row has
            // to be addressed by its id; a match on from would hit both.
            if (!shifted || !SqlStatement (db, "UPDATE banks SET bankindex = ? WHERE bankid = ?")
                                 .bind (to)
                                 .bind (bankId)
                                 .execute())
                return false;
            queueChange_ (notify, changeMessage ("pm_bm", {from, to}),
                          [this, from, to] (Listener& l) { l.bankMoved (*this, from, to); });
            return true;
        });
}

// Takes ownership of the element, and it is gone for the caller even if the import fails. The
// index follows insertBankWithPresets, so a negative one appends.
bool PresetManager::importBank (int index, std::unique_ptr<juce::XmlElement> bankElement,
                                const juce::String& nameHint, bool notify)
{
    const juce::ScopedWriteLock sl (lock);
    if (!canChange_())
        return false;
    const auto bank = parseBankXml (std::move (bankElement), nameHint, 0);
    return bank && insertBankWithPresets (index, *bank, notify);
}

bool PresetManager::replaceBank (int bank, std::unique_ptr<juce::XmlElement> bankElement, bool notify)
{
    const juce::ScopedWriteLock sl (lock);
    if (!canChange_() || !isBankIndex_ (bank))
        return false;
    // Parsed before anything is deleted, so an element that cannot be read leaves the old bank
    // untouched. On success the two nested calls queue a deletion and an insertion at the same
    // index, not a bankChanged.
    const auto replacement = parseBankXml (std::move (bankElement), {}, 0);
    if (!replacement)
        return false;
    // One transaction: a failing insert brings the deleted bank back.
    return runChange_ (
        true,
        [&] { return deleteBank (bank, notify) && insertBankWithPresets (bank, *replacement, notify); });
}

//==============================================================================
// Presets of any layout

bool PresetManager::storePresetContent (int bank, int preset, const juce::MemoryBlock& content, bool notify)
{
    // Replaces just the content and leaves name and flag as they are. It also works on an empty
    // slot, as long as a row exists for it.
    const juce::ScopedWriteLock sl (lock);
    // Both -1 for a library that cannot be changed and 0 for a slot without a row end in the same
    // refusal.
    const auto presetId = canChange_() ? presetIdAt_ (bank, preset) : -1;
    if (presetId <= 0)
        return false;

    const auto* record = presetAt_ (bank, preset);
    // Noted before the update overwrites the link, as it is the one way left to find the old blob.
    // An empty slot gives 0, which deleteContent_ accepts.
    const auto oldContentId = record != nullptr ? record->contentId : 0;
    return runChange_ (true,
                       [&]
                       {
                           // The new blob is stored and linked before the old one is deleted, so
                           // the preset row does not point at a missing content row between the
                           // statements.
                           const auto contentId = insertContent_ (content);
                           if (!contentId ||
                               !SqlStatement (db, "UPDATE presets SET contentid = ? WHERE presetid = ?")
                                    .bind (*contentId)
                                    .bind (presetId)
                                    .execute() ||
                               !deleteContent_ (oldContentId))
                               return false;
                           queuePresetChanged_ (notify, bank, preset);
                           return true;
                       });
}

// Shared by the edits that leave every preset at its index. Bank and preset are captured by value
// because the callback outlives this call.
void PresetManager::queuePresetChanged_ (bool notify, int bank, int preset)
{
    queueChange_ (notify, changeMessage ("pm_ph", {bank, preset}),
                  [this, bank, preset] (Listener& l) { l.presetChanged (*this, bank, preset); });
}

// Common path for changing one column of a filled preset. The member pointer serves the comparison
// with the loaded record and the SQL text does the writing, so both must name the same field. The
// SQL must take the value as its first parameter and the preset id as its second.
template <typename Field>
bool PresetManager::setPresetField_ (int bank, int preset, Field PresetRecord::*field, const Field& value,
                                     const char* update, bool notify)
{
    const juce::ScopedWriteLock sl (lock);
    const auto* record = canChange_() ? presetAt_ (bank, preset) : nullptr;
    // An empty slot (content id 0) cannot be given a name or flag on its own.
    if (record == nullptr || record->contentId == 0)
        return false;
    // An equal value succeeds without a write or an announcement.
    if (record->*field == value)
        return true;

    const auto presetId = presetIdAt_ (bank, preset);
    return runChange_ (true,
                       [&]
                       {
                           if (!SqlStatement (db, update).bind (value).bind (presetId).execute())
                               return false;
                           queuePresetChanged_ (notify, bank, preset);
                           return true;
                       });
}

bool PresetManager::renamePreset (int bank, int preset, const juce::String& name, bool notify)
{
    return setPresetField_ (bank, preset, &PresetRecord::name, name,
                            "UPDATE presets SET name = ? WHERE presetid = ?", notify);
}

bool PresetManager::setPresetFlag (int bank, int preset, int flag, bool notify)
{
    return setPresetField_ (bank, preset, &PresetRecord::flag, flag,
                            "UPDATE presets SET flag = ? WHERE presetid = ?", notify);
}

// Empties the slot but keeps its row, so the presets after it hold their indexes; deletePreset
// closes the gap instead. A slot that is already empty gives true and announces nothing.
bool PresetManager::clearPreset (int bank, int preset, bool notify)
{
    const juce::ScopedWriteLock sl (lock);
    if (!canChange_() || !isPresetIndex_ (bank, preset))
        return false;
    if (isPresetEmpty (bank, preset))
        return true;
    return setPresetSlot (bank, preset, {}, 0, nullptr, true, notify);
}

// Overwrites an existing row in either layout. The index is not clamped, so a slot without a row
// is refused. Null content clears the slot.
bool PresetManager::setPresetSlot (int bank, int preset, const juce::String& name, int flag,
                                   const juce::MemoryBlock* content, bool reload, bool notify)
{
    const juce::ScopedWriteLock sl (lock);
    const auto presetId = canChange_() ? presetIdAt_ (bank, preset) : -1;
    if (presetId <= 0)
        return false;

    const auto* record = presetAt_ (bank, preset);
    const auto oldContentId = record != nullptr ? record->contentId : 0;
    return runChange_ (reload,
                       [&]
                       {
                           // Deleting the old blob first is harmless if a later step fails,
                           // because the rollback restores it.
                           if (!deleteContent_ (oldContentId))
                               return false;

                           std::optional<juce::int64> contentId;
                           if (content != nullptr && !(contentId = insertContent_ (*content)))
                               return false;

                           SqlStatement update (
                               db, "UPDATE presets SET name = ?, flag = ?, contentid = ? WHERE presetid = ?");
                           // Without content the given name and flag are ignored: "Lead" with flag
                           // 3 and null content is stored as an empty name, flag 0 and a NULL
                           // contentid. Parameters are bound in the order of the question marks,
                           // so the preset id comes last.
                           update.bind (contentId ? name : juce::String()).bind (contentId ? flag : 0);
                           if (contentId)
                               update.bind (*contentId);
                           else
                               update.bindNull();
                           if (!update.bind (presetId).execute())
                               return false;

                           queuePresetChanged_ (notify, bank, preset);
                           return true;
                       });
}

// With insert false the preset overwrites the slot at index, which must exist. With insert true it
// pushes later presets up and a negative index appends, which is refused for banks of fixed size.
bool PresetManager::putPreset (bool insert, int bank, int index, const PresetData& preset, bool notify)
{
    const juce::ScopedWriteLock sl (lock);
    if (!canChange_())
        return false;
    if (!insert)
        return setPresetSlot (bank, index, preset.name, preset.flag, &preset.content, true, notify);
    return presetsPerBank <= 0 &&
           insertPreset (bank, index, preset.name, preset.flag, &preset.content, true, notify);
}

bool PresetManager::importPreset (bool insert, int bank, int index,
                                  std::unique_ptr<juce::XmlElement> presetElement,
                                  const juce::String& nameHint, bool notify)
{
    const juce::ScopedWriteLock sl (lock);
    if (!canChange_())
        return false;
    // Parsing comes before any check of bank and index, which is left to putPreset. An unreadable
    // element ends here without a transaction.
    const auto preset = parsePresetXml (std::move (presetElement), nameHint);
    return preset && putPreset (insert, bank, index, *preset, notify);
}

//==============================================================================
// Presets of variable-size banks

bool PresetManager::insertPreset (int bank, int index, const juce::String& name, int flag,
                                  const juce::MemoryBlock* content, bool reload, bool notify)
{
    const juce::ScopedWriteLock sl (lock);
    // Limited to variable-size banks, since one more row would push a fixed bank past
    // presetsPerBank.
    const auto* record = canChange_() && presetsPerBank <= 0 ? bankAt_ (bank) : nullptr;
    if (record == nullptr)
        return false;

    const auto bankId = bankIds[bank];
    // In a bank of three presets both -1 and 7 give position 3, directly after the last one.
    const auto position = clampInsertIndex (index, record->presetIds.size());
    return runChange_ (
        reload,
        [&]
        {
            // The shift must come before the insert, or the new row would match presetindex >=
            // position and move as well. The bankid condition keeps other banks out of it.
            if (!SqlStatement (
                     db,
                     "UPDATE presets SET presetindex = presetindex + 1 WHERE bankid = ? AND presetindex >= ?")
                     .bind (bankId)
                     .bind (position)
                     .execute() ||
                !insertPresetRow_ (bankId, position, name, flag, content))
                return false;
            queueChange_ (notify, changeMessage ("pm_pi", {bank, position}),
                          [this, bank, position] (Listener& l) { l.presetInserted (*this, bank, position); });
            return true;
        });
}

bool PresetManager::insertEmptyPreset (int bank, int index, bool notify)
{
    return insertPreset (bank, index, {}, 0, nullptr, true, notify);
}

bool PresetManager::removePreset (int bank, int preset, bool notify)
{
    return deletePreset (bank, preset, true, notify);
}

// The counterpart of insertPreset, again for variable-size banks only. The preset's row goes away
// and the later ones move down.
bool PresetManager::deletePreset (int bank, int preset, bool reload, bool notify)
{
    const juce::ScopedWriteLock sl (lock);
    const auto presetId = canChange_() && presetsPerBank <= 0 ? presetIdAt_ (bank, preset) : -1;
    if (presetId <= 0)
        return false;

    const auto* record = presetAt_ (bank, preset);
    const auto contentId = record != nullptr ? record->contentId : 0;
    const auto bankId = bankIds[bank];
    return runChange_ (
        reload,
        [&]
        {
            // An empty preset has content id 0 and passes the first step without SQL. Deleting
            // preset 1 of four then turns indexes 2 and 3 of this bank into 1 and 2.
            if (!deleteContent_ (contentId) ||
                !SqlStatement (db, "DELETE FROM presets WHERE presetid = ?").bind (presetId).execute() ||
                !SqlStatement (
                     db,
                     "UPDATE presets SET presetindex = presetindex - 1 WHERE bankid = ? AND presetindex > ?")
                     .bind (bankId)
                     .bind (preset)
                     .execute())
                return false;
            queueChange_ (notify, changeMessage ("pm_pd", {bank, preset}),
                          [this, bank, preset] (Listener& l) { l.presetDeleted (*this, bank, preset); });
            return true;
        });
}

// Allowed in both layouts because the number of presets in the bank stays the same. As in
// moveBank, to is the final index and equal indexes give false.
bool PresetManager::movePreset (int bank, int from, int to, bool notify)
{
    const juce::ScopedWriteLock sl (lock);
    if (!canChange_() || from == to || !isPresetIndex_ (bank, from) || !isPresetIndex_ (bank, to))
        return false;

    const auto bankId = bankIds[bank];
    const auto presetId = presetIdAt_ (bank, from);
    return runChange_ (
        true,
        [&]
        {
            // Moving 0 to 2 turns indexes 1, 2 into 0, 1; moving 2 to 0 turns 0, 1 into 1, 2.
            // Presets outside that range keep their place.
            const bool shifted =
                from < to ? SqlStatement (db, "UPDATE presets SET presetindex = presetindex - 1 "
                                              "WHERE bankid = ? AND presetindex > ? AND presetindex <= ?")
                                .bind (bankId)
                                .bind (from)
                                .bind (to)
                                .execute()
                          : SqlStatement (db, "UPDATE presets SET presetindex = presetindex + 1 "
                                              "WHERE bankid = ? AND presetindex >= ? AND presetindex < ?")
                                .bind (bankId)
                                .bind (to)
                                .bind (from)
                                .execute();
            // A slot no row fills (id 0) has nothing to move into place.
            if (!shifted ||
                (presetId > 0 && !SqlStatement (db, "UPDATE presets SET presetindex = ? WHERE presetid = ?")
                                      .bind (to)
                                      .bind (presetId)
                                      .execute()))
                return false;
            queueChange_ (notify, changeMessage ("pm_pm", {bank, from, to}),
                          [this, bank, from, to] (Listener& l) { l.presetMoved (*this, bank, from, to); });
            return true;
        });
}

//==============================================================================
int PresetManager::importNewFactoryBanks (PresetManager& factory, int versionCode, bool notify)
{
    // Returns -1 on refusal or failure, and 0 when this library has already merged versionCode or
    // a later one. Otherwise it returns the number of factory banks newer than the merged version.
    const juce::ScopedWriteLock sl (lock);
    if (!canChange_() || !factory.isOpen())
        return -1;

    // The database's user version records the last merged version code and decides which factory
    // banks count as new.
    const auto merged = getUserVersion();
    if (merged < 0 || versionCode <= 0)
        return -1;
    if (merged >= versionCode)
        return 0;

    int handled = 0;
    const bool done =
        runChange_ (false,
                    [&]
                    {
                        for (int bank = 0; bank < factory.getNumBanks(); ++bank)
                        {
                            // With 3 merged and versionCode 5, a bank of version 3 is passed over
                            // and banks of versions 4 and 5 are taken.
                            if (factory.getBankVersionCode (bank) <= merged)
                                continue;
                            // Counted before export and parsing, so the result includes banks that
                            // are then skipped.
                            ++handled;
                            // A bank this library refuses (another product's) is skipped; a failing statement
                            // is not.
                            if (auto element = factory.exportBank (factory.getBankId (bank), false))
                            {
                                const auto parsed =
                                    parseBankXml (std::move (element), factory.getBankName (bank), 0);
                                // Index -1 appends, so the banks already in the library keep their
                                // indexes.
                                if (parsed && !insertBankWithPresets (-1, *parsed, notify))
                                    return false;
                            }
                        }
                        const auto setVersion = "PRAGMA user_version = " + juce::String (versionCode);
                        return SqlStatement::executeText (db, setVersion.toRawUTF8());
                    });
    if (!done)
        return -1;

    // Updated only after success, so the member does not run ahead of the version stored in the
    // database.
    userVersion = versionCode;
    return handled;
}
} // namespace zq
