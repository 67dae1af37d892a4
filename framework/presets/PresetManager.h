#pragma once

#include "framework/runtime/ProductIdentity.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

struct sqlite3;

namespace zq
{
/** One preset as it travels between the library, files and the clipboard. */
struct PresetData
{
    juce::String name;
    int flag = 0;
    juce::MemoryBlock content; // the plug-in state XML in JUCE's binary XML form
    juce::String productName;
};

/** One bank as read from its XML form: presets by slot index, in index order. */
struct BankData
{
    juce::String name;
    juce::String allowCondition;
    int createdWithVersionCode = 0;
    juce::String productName;
    std::map<int, PresetData> presets;
};

/** The preset library: banks of presets in one SQLite database file, with an in-memory index
    that answers names, order and emptiness without touching the database; only preset content
    is read from the file.

    Banks are of fixed size (presetsPerBank > 0 slots each, a slot empty or filled) or of
    variable size (presetsPerBank <= 0: presets are inserted and removed).

    Threads: any thread may read; changes are serialised by the write lock, which a change holds
    to its end, including the index rebuild, the change message and the listener calls (so a
    listener may read on the same thread). Every change runs in one SQLite transaction; changes
    that call each other share the outermost one. A change whose statements fail in any way is
    rolled back whole: the operation answers false, the index is rebuilt from the file and no
    message is sent. Change messages reach juce::ActionListeners later, on the message thread;
    listener calls are synchronous. */
class PresetManager : public juce::ActionBroadcaster
{
public:
    /** Version code of this program: major * 65536 + minor * 256 + patch. */
    static constexpr int currentVersionCode = productVersionCode;

    /** Outside input is refused past this size (files and clipboard text). */
    static constexpr int maxExchangeTextBytes = 32 * 1024 * 1024;

    /** A bank read from outside never creates more preset rows than this, whatever its indexes. */
    static constexpr int maxImportedPresetsPerBank = 10000;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void databaseOpened (PresetManager&) {}
        virtual void databaseClosed (PresetManager&) {}
        virtual void bankInserted (PresetManager&, int /*bank*/) {}
        virtual void bankDeleted (PresetManager&, int /*bank*/) {}
        virtual void bankEmptied (PresetManager&, int /*bank*/) {} // reserved: never called
        virtual void bankChanged (PresetManager&, int /*bank*/) {}
        virtual void bankMoved (PresetManager&, int /*from*/, int /*to*/) {}
        virtual void presetInserted (PresetManager&, int /*bank*/, int /*preset*/) {}
        virtual void presetDeleted (PresetManager&, int /*bank*/, int /*preset*/) {}
        virtual void presetChanged (PresetManager&, int /*bank*/, int /*preset*/) {}
        virtual void presetMoved (PresetManager&, int /*bank*/, int /*from*/, int /*to*/) {}
        virtual void banksAllowedChanged (PresetManager&) {} // never called: every bank is allowed
    };

    struct BankRecord
    {
        juce::String name;
        int createdWithVersionCode = 0;
        juce::String allowCondition;
        bool allowed = true;
        juce::Array<juce::int64> presetIds; // slot order; 0 where no row fills a slot
    };

    struct PresetRecord
    {
        juce::String name;
        juce::int64 contentId = 0; // 0: empty slot
        int flag = 0;
    };

    /** Opens nothing. */
    PresetManager (juce::String productName, int presetsPerBank, juce::File databaseFile);
    ~PresetManager() override;

    //==============================================================================
    // Database life

    /** Makes a new database with the library's schema at the file. It is built under a hidden
        temporary name and put in place only whole, and only when nothing stands at the name by
        then: a library another process made meanwhile is never replaced. Refuses (false) when a
        non-empty file or a folder is already there; an empty file is replaced. A stand-in is made
        in place of a factory copy that failed: until a preset is stored in it, it counts as fresh,
        whatever banks it holds. */
    static bool createDatabase (const juce::File& file, bool standIn = false);

    /** What a database file is, found by reading it without changing it. */
    enum class Condition
    {
        missing,    // nothing at the name
        empty,      // a file of 0 bytes
        fresh,      // a library of ours that never held anything: user_version 0 and no bank, or a
                    // stand-in without a preset
        usable,     // a library of ours, whole
        inUse,      // another program holds it locked past the busy time-out
        unreadable, // it cannot be read for another reason (permissions, I/O): nothing is known
        damaged     // a folder, not an SQLite database, another schema, a negative user_version, or
                    // pages that fail SQLite's quick check
    };
    static Condition inspectDatabase (const juce::File& file);

    /** How long a statement waits for another program's lock on the file before it fails. */
    static constexpr int busyTimeoutMilliseconds = 2000;

    /** Opens the existing file (never creates it), migrates and checks it, and builds the index.
        A file whose tables are not the library's is refused, and left as it is. Another process
        holding the file is waited for up to openWaitMilliseconds (the busy time-out by default);
        later statements wait up to the busy time-out. On failure the database is closed and
        nothing is announced. */
    [[nodiscard]] bool open (bool writable, bool notify, int openWaitMilliseconds = busyTimeoutMilliseconds);

    /** Why the last open failed: inUse when another program held the file locked. */
    enum class OpenFailure
    {
        none,
        inUse,
        notALibrary,
        notWritable, // writable asked for, and the file or its folder refuses writes
        diskFull,
        other
    };
    OpenFailure getLastOpenFailure() const noexcept { return lastOpenFailure; }

    /** Closes the database when open and announces it ("pm_dc", databaseClosed). */
    void close();

    bool isOpen() const;
    bool isWritable() const;
    int getPresetsPerBank() const noexcept { return presetsPerBank; }
    const juce::String& getProductName() const noexcept { return productName; }
    const juce::File& getDatabaseFile() const noexcept { return databaseFile; }

    /** Rebuilds the index from the file (every change does it itself). */
    bool reloadIndex();

    /** The database's user_version: -1 when closed or unreadable. */
    int getUserVersion();

    //==============================================================================
    // Readers: each takes the read lock; with no database open, or with bank or preset indexes
    // outside the current index, each answers its closed-database default.

    int getNumBanks() const;
    const juce::String& getBankName (int bank) const; // valid until the next change
    int getBankVersionCode (int bank) const;
    bool isBankAllowed (int bank) const;
    juce::int64 getBankId (int bank) const; // -1 by default
    int getNumPresets (int bank) const;
    bool isPresetEmpty (int bank, int preset) const;
    juce::String getPresetName (int bank, int preset) const;
    const juce::String& getPresetNameRef (int bank, int preset) const; // valid until the next change
    juce::int64 getPresetId (int bank, int preset) const;
    int getPresetFlag (int bank, int preset) const;

    /** False for an empty slot and when the content row cannot be read (a missing row is an
        error, never an empty preset). */
    bool readPresetContent (int bank, int preset, juce::MemoryBlock& destination) const;

    bool findPreset (juce::int64 presetId, int& bank, int& preset) const;
    bool isBankEmpty (int bank, bool namedCountsAsUsed) const;

    /** The lock over the index and the database: hold its read side to read several values that
        belong together. */
    const juce::ReadWriteLock& getLock() const noexcept { return lock; }

    //==============================================================================
    // Changes. Each answers false, changing nothing, when the database is closed or read-only,
    // when an index is outside the current index, and when any statement fails. With notify it
    // sends its change message and calls its listener operation, last listener first. A refused
    // change leaves the index as it was.

    /** Why changes are refused now, or why the last refused change failed in the file. */
    enum class WriteFailure
    {
        none,
        closed,   // no database is open
        readOnly, // opened read-only, or the file or its folder refuses writes
        inUse,    // another program held the file locked past the busy time-out
        diskFull,
        other
    };
    WriteFailure getWriteFailure() const;
    /** One sentence for the user on why the library could not be written. */
    static juce::String describeWriteFailure (WriteFailure);

    [[nodiscard]] bool insertBank (int index, const juce::String& name, const juce::String& allowCondition,
                                   bool notify);
    [[nodiscard]] bool deleteBank (int bank, bool notify);
    [[nodiscard]] bool renameBank (int bank, const juce::String& name, bool notify);
    [[nodiscard]] bool moveBank (int from, int to, bool notify);
    [[nodiscard]] bool importBank (int index, std::unique_ptr<juce::XmlElement> bankElement,
                                   const juce::String& nameHint, bool notify);
    [[nodiscard]] bool insertBankWithPresets (int index, const BankData& bank, bool notify);
    /** Deletes the bank and puts the element's bank at its index, in one transaction: when the
        element is refused or anything fails, the old bank stays as it was. */
    [[nodiscard]] bool replaceBank (int bank, std::unique_ptr<juce::XmlElement> bankElement, bool notify);

    [[nodiscard]] bool storePresetContent (int bank, int preset, const juce::MemoryBlock& content,
                                           bool notify);
    [[nodiscard]] bool renamePreset (int bank, int preset, const juce::String& name, bool notify);
    [[nodiscard]] bool setPresetFlag (int bank, int preset, int flag, bool notify);
    [[nodiscard]] bool clearPreset (int bank, int preset, bool notify);
    [[nodiscard]] bool setPresetSlot (int bank, int preset, const juce::String& name, int flag,
                                      const juce::MemoryBlock* content, bool reload, bool notify);
    [[nodiscard]] bool putPreset (bool insert, int bank, int index, const PresetData& preset, bool notify);
    [[nodiscard]] bool importPreset (bool insert, int bank, int index,
                                     std::unique_ptr<juce::XmlElement> presetElement,
                                     const juce::String& nameHint, bool notify);

    // Variable-size banks only (false with fixed-size banks).
    [[nodiscard]] bool insertPreset (int bank, int index, const juce::String& name, int flag,
                                     const juce::MemoryBlock* content, bool reload, bool notify);
    [[nodiscard]] bool insertEmptyPreset (int bank, int index, bool notify);
    [[nodiscard]] bool removePreset (int bank, int preset, bool notify);
    [[nodiscard]] bool deletePreset (int bank, int preset, bool reload, bool notify);

    [[nodiscard]] bool movePreset (int bank, int from, int to, bool notify);

    /** Appends the factory library's banks created after this library's user_version and sets
        the user_version to versionCode, all in one transaction. -1: merging is not possible (or
        failed, changing nothing); 0: nothing to merge; else the number of factory banks handled
        (a bank this library refuses still counts). */
    [[nodiscard]] int importNewFactoryBanks (PresetManager& factory, int versionCode, bool notify);

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    //==============================================================================
    // Exchange forms: "preset" and "bank" elements, ".qkp" and ".qkb" files, clipboard text.

    static std::unique_ptr<juce::XmlElement> createPresetXml (const PresetData& preset, bool inlineXml);
    std::unique_ptr<juce::XmlElement> exportPreset (int bank, int preset, bool inlineXml) const;
    std::unique_ptr<juce::XmlElement> exportPresetById (juce::int64 presetId, bool inlineXml) const;
    /** Takes a bank id of this library (getBankId), not an index. None when a filled slot's content
        cannot be read. */
    std::unique_ptr<juce::XmlElement> exportBank (juce::int64 bankId, bool inlineXml) const;

    bool validatePresetXml (const juce::XmlElement* element) const;
    bool validateBankXml (const juce::XmlElement* element) const;
    /** The hint and the flag are accepted for callers that know a name; every name comes from the
        element. The element is consumed in every case. */
    std::optional<PresetData> parsePresetXml (std::unique_ptr<juce::XmlElement> element,
                                              const juce::String& nameHint) const;
    std::optional<BankData> parseBankXml (std::unique_ptr<juce::XmlElement> element,
                                          const juce::String& nameHint, int flag) const;

private:
    struct PendingChange
    {
        juce::String message;
        std::function<void (Listener&)> call;
    };

    bool isOpen_() const noexcept { return db != nullptr; }
    bool canChange_() const noexcept { return db != nullptr && writable; }
    bool isBankIndex_ (int bank) const noexcept { return isOpen_() && bank >= 0 && bank < bankIds.size(); }
    const BankRecord* bankAt_ (int bank) const;
    juce::int64 presetIdAt_ (int bank, int preset) const;
    const PresetRecord* presetAt_ (int bank, int preset) const;
    bool isPresetIndex_ (int bank, int preset) const;

    void closeSilently_();
    bool failOpen_ (OpenFailure why);
    void noteTransactionFailure_();
    static WriteFailure writeFailureOf (int sqliteCode);
    int readUserVersion_() const;
    bool migrate_();
    bool validateFixedSizeBanks_();
    bool reloadIndex_ (bool repair);
    bool readContent_ (juce::int64 contentId, juce::MemoryBlock& destination) const;
    std::optional<juce::int64> insertContent_ (const juce::MemoryBlock& content);
    bool deleteContent_ (juce::int64 contentId);
    bool insertPresetRow_ (juce::int64 bankId, int index, const juce::String& name, int flag,
                           const juce::MemoryBlock* content);
    bool acceptsPresetIndex_ (int index) const noexcept;

    bool beginChange_();
    bool endChange_ (bool succeeded, bool reload);
    bool runChange_ (bool reload, const std::function<bool()>& work);
    void queueChange_ (bool notify, const juce::String& message, std::function<void (Listener&)> call);
    void queuePresetChanged_ (bool notify, int bank, int preset);
    // Stores one value of a filled preset's row by `update` (value, then preset id bound).
    template <typename Field>
    bool setPresetField_ (int bank, int preset, Field PresetRecord::*field, const Field& value,
                          const char* update, bool notify);
    void announce_ (const juce::String& message, const std::function<void (Listener&)>& call);

    const juce::String productName;
    const int presetsPerBank;
    const juce::File databaseFile;
    sqlite3* db = nullptr;
    bool writable = false;
    mutable std::atomic<int> userVersion{-1};
    OpenFailure lastOpenFailure = OpenFailure::none;

    juce::Array<juce::int64> bankIds;
    std::map<juce::int64, BankRecord> banks;
    std::unordered_map<juce::int64, PresetRecord> presets;
    size_t lastPresetCount = 0; // to size the next rebuild

    juce::ReadWriteLock lock;
    juce::Array<Listener*> listeners;

    // The one transaction that nested changes share: only the outermost begins and ends it.
    int transactionDepth = 0;
    bool transactionFailed = false;
    int transactionFailureCode = 0;    // SQLite's code where the transaction first failed
    bool indexRebuiltInChange = false; // the index shows the transaction's uncommitted state
    WriteFailure lastWriteFailure = WriteFailure::none;
    bool reloadRequested = false;
    std::vector<PendingChange> pendingChanges;

    JUCE_DECLARE_NON_COPYABLE (PresetManager)
};
} // namespace zq
