#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace zq
{
/** File operations that stay correct while other processes of the program work on the same
    user folder at the same moment (two plug-in hosts, or a host and the standalone application,
    starting together). Each step is a single atomic call of the file system: a check followed
    by an action on the same name is never trusted, because another process may act in between.

    Any thread; nothing here keeps state. */

/** Creates the folder and every missing parent. A level that another process makes at the same
    moment counts as made: "already exists as a folder" is success. True when the folder exists
    as a directory at the end. */
bool createFolderTree (const juce::File& folder);

/** Renames without ever replacing what stands at the destination. False (and nothing moved) when
    the destination exists or the rename fails. Files and folders alike. */
bool renameWithoutReplacing (const juce::File& from, const juce::File& to);

/** A new file for a target, written under a hidden temporary name beside it and put in place
    whole, so that no reader, and no other process, ever sees it half-written. The temporary file
    is removed when the object goes without having been published. While the object lives, the
    temporary file is locked, which tells removeAbandonedTemporaries() that it is still being
    written. Not copyable; one thread at a time. */
class StagedFile
{
public:
    explicit StagedFile (const juce::File& target);
    ~StagedFile();

    /** False when the temporary file could not be made (the folder is missing or not writable). */
    bool isOpen() const { return descriptor >= 0; }

    /** The hidden temporary file, for writers that open it by name themselves (SQLite). */
    const juce::File& getTemporaryFile() const { return temporary; }
    const juce::File& getTarget() const { return target; }

    /** Appends bytes to the temporary file. */
    bool write (const void* data, size_t numBytes);

    /** Puts the file in place over whatever the target is now (a rename). */
    bool replaceTarget();

    enum class Creation
    {
        created,      // the file is the target now
        targetExists, // another file stood, or appeared, at the target: it is left alone
        failed
    };

    /** Puts the file in place only when nothing stands at the target (a hard link, which refuses
        an existing name). Never replaces a file another process made meanwhile. */
    Creation createTarget();

    /** The hidden name a temporary file for the target gets, and whether a name is one. */
    static bool isTemporaryName (const juce::String& fileName);

private:
    bool finish_();

    juce::File target;
    juce::File temporary;
    int descriptor = -1;
    bool failed = false;

    JUCE_DECLARE_NON_COPYABLE (StagedFile)
};

/** Replaces the target with the bytes through a StagedFile. */
bool replaceFileWhole (const juce::File& target, const void* data, size_t numBytes);

/** Gives the target the bytes unless something stands there already (another process may be
    doing the same at this moment); see StagedFile::createTarget. */
StagedFile::Creation createFileOnce (const juce::File& target, const void* data, size_t numBytes);

/** Removes the temporary files of StagedFile that a killed process left in the folder. Files
    another process is still writing are left alone. */
void removeAbandonedTemporaries (const juce::File& folder);

/** Moves a damaged file or folder aside, to "<name>.damaged" beside it (or "<name>-2.damaged"
    and so on when that is taken), and answers where it went; none when it is not damaged or was
    gone. isDamaged is asked again about the moved copy: when another process put a sound file in
    place meanwhile, that file goes back and nothing is set aside. */
juce::File setAsideDamaged (const juce::File& file, const std::function<bool (const juce::File&)>& isDamaged);

/** One line on the standard error stream saying what was set aside and where it is now. */
void reportSetAside (const juce::File& original, const juce::File& setAside);

/** Removes the file when `holds` says so of it, without ever removing a file that another
    process put at the name meanwhile: the file is first moved to a private name, and asked about
    again there. True when nothing stands at the name afterwards. */
bool removeIf (const juce::File& file, const std::function<bool (const juce::File&)>& holds);

/** removeIf for a file of 0 bytes. */
bool removeIfEmpty (const juce::File& file);
} // namespace zq
