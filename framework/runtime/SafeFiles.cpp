#include "framework/runtime/SafeFiles.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zq
{
namespace
{
constexpr const char* temporarySuffix = ".tmp";
constexpr const char* damagedSuffix = ".damaged";
constexpr int hexDigitsInTemporaryName = 8;

const char* pathOf (const juce::File& file)
{
    return file.getFullPathName().toRawUTF8();
}

juce::File freshTemporaryName (const juce::File& target)
{
    thread_local std::mt19937 generator{std::random_device{}()};
    const auto number = (juce::uint32)generator();
    return target.getSiblingFile (
        "." + target.getFileName() + "." +
        juce::String::toHexString ((juce::int64)number).paddedLeft ('0', hexDigitsInTemporaryName) +
        temporarySuffix);
}

bool sameFile (const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Where a damaged file goes: the first free name of "<name>.damaged", "<name>-2.damaged", ...
// after the name it had. Moves the file there; none when it could not be moved (or was gone).
juce::File moveToFreeDamagedName (const juce::File& file, const juce::File& namedAfter)
{
    constexpr int maximumCopies = 100;
    for (int copy = 1; copy <= maximumCopies; ++copy)
    {
        const auto name = namedAfter.getFileName() + (copy == 1 ? juce::String() : "-" + juce::String (copy));
        const auto destination = namedAfter.getSiblingFile (name + damagedSuffix);
        if (renameWithoutReplacing (file, destination))
            return destination;
        if (!file.exists() || !destination.exists())
            return {};
    }
    return {};
}

void removeTemporaryAndJournal (const juce::File& temporary)
{
    ::unlink (pathOf (temporary));
    // SQLite keeps its journal beside a database it builds under the temporary name.
    ::unlink (pathOf (temporary.getSiblingFile (temporary.getFileName() + "-journal")));
}
} // namespace

bool createFolderTree (const juce::File& folder)
{
    if (folder.isDirectory())
        return true;
    const auto parent = folder.getParentDirectory();
    if (parent == folder || !createFolderTree (parent))
        return false;
    if (::mkdir (pathOf (folder), 0777) == 0)
        return true;
    return errno == EEXIST && folder.isDirectory();
}

bool renameWithoutReplacing (const juce::File& from, const juce::File& to)
{
#if JUCE_LINUX
    if (::renameat2 (AT_FDCWD, pathOf (from), AT_FDCWD, pathOf (to), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
#elif JUCE_MAC
    if (::renamex_np (pathOf (from), pathOf (to), RENAME_EXCL) == 0)
        return true;
    if (errno != ENOTSUP)
        return false;
#endif
    // A file system without an exclusive rename: a hard link refuses an existing name too.
    struct stat info;
    if (::lstat (pathOf (from), &info) != 0)
        return false;
    if (S_ISDIR (info.st_mode))
        return !to.exists() && ::rename (pathOf (from), pathOf (to)) == 0;
    if (::link (pathOf (from), pathOf (to)) != 0)
        return false;
    ::unlink (pathOf (from));
    return true;
}

//==============================================================================
StagedFile::StagedFile (const juce::File& targetFile)
    : target (targetFile)
{
    constexpr int attempts = 16;
    for (int attempt = 0; attempt < attempts && descriptor < 0; ++attempt)
    {
        temporary = freshTemporaryName (target);
        const int fd = ::open (pathOf (temporary), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0)
        {
            if (errno == EEXIST)
                continue;
            break;
        }
        // The lock says "being written" until the file is in place. A cleaner of another process
        // may have removed the file between its creation and the lock: then it has no name left.
        struct stat info;
        if (::flock (fd, LOCK_EX) == 0 && ::fstat (fd, &info) == 0 && info.st_nlink > 0)
        {
            descriptor = fd;
            break;
        }
        ::close (fd);
    }
    if (descriptor < 0)
        temporary = juce::File();
}

StagedFile::~StagedFile()
{
    if (descriptor < 0)
        return;
    removeTemporaryAndJournal (temporary);
    ::close (descriptor);
}

bool StagedFile::isTemporaryName (const juce::String& fileName)
{
    if (!fileName.startsWithChar ('.') || !fileName.endsWith (temporarySuffix))
        return false;
    const auto stem = fileName.dropLastCharacters ((int)strlen (temporarySuffix));
    const auto hex = stem.fromLastOccurrenceOf (".", false, false);
    return stem.length() > hexDigitsInTemporaryName + 2 && hex.length() == hexDigitsInTemporaryName &&
           hex.containsOnly ("0123456789abcdef");
}

bool StagedFile::write (const void* data, size_t numBytes)
{
    if (descriptor < 0 || failed)
        return false;
    auto* bytes = static_cast<const char*> (data);
    while (numBytes > 0)
    {
        const auto written = ::write (descriptor, bytes, numBytes);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
        {
            failed = true;
            return false;
        }
        bytes += written;
        numBytes -= (size_t)written;
    }
    return true;
}

bool StagedFile::finish_()
{
    // On the disk before it gets the target's name, so that a power cut cannot leave the name on
    // an empty file.
    return descriptor >= 0 && !failed && ::fsync (descriptor) == 0;
}

bool StagedFile::replaceTarget()
{
    if (!finish_() || ::rename (pathOf (temporary), pathOf (target)) != 0)
        return false;
    ::close (descriptor);
    descriptor = -1;
    return true;
}

StagedFile::Creation StagedFile::createTarget()
{
    if (!finish_())
        return Creation::failed;
    if (::link (pathOf (temporary), pathOf (target)) != 0)
    {
        if (errno == EEXIST)
            return Creation::targetExists;
        // No hard links here: an exclusive rename keeps the same promise.
        if (!renameWithoutReplacing (temporary, target))
            return target.exists() ? Creation::targetExists : Creation::failed;
    }
    else
    {
        ::unlink (pathOf (temporary));
    }
    ::close (descriptor);
    descriptor = -1;
    return Creation::created;
}

bool replaceFileWhole (const juce::File& target, const void* data, size_t numBytes)
{
    StagedFile staged (target);
    return staged.write (data, numBytes) && staged.replaceTarget();
}

StagedFile::Creation createFileOnce (const juce::File& target, const void* data, size_t numBytes)
{
    if (target.exists())
        return StagedFile::Creation::targetExists;
    StagedFile staged (target);
    if (!staged.write (data, numBytes))
        return StagedFile::Creation::failed;
    return staged.createTarget();
}

void removeAbandonedTemporaries (const juce::File& folder)
{
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles,
                                                            juce::File::FollowSymlinks::no))
    {
        const auto file = entry.getFile();
        if (!StagedFile::isTemporaryName (file.getFileName()))
            continue;
        const int fd = ::open (pathOf (file), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        // A writer holds the lock until its file is in place; a free lock means its writer died.
        // The name must still be this file: the writer may have renamed it meanwhile.
        struct stat held, named;
        if (::flock (fd, LOCK_EX | LOCK_NB) == 0 && ::fstat (fd, &held) == 0 &&
            ::lstat (pathOf (file), &named) == 0 && sameFile (held, named))
            removeTemporaryAndJournal (file);
        ::close (fd);
    }
}

juce::File setAsideDamaged (const juce::File& file, const std::function<bool (const juce::File&)>& isDamaged)
{
    if (!file.exists() || !isDamaged (file))
        return {};
    const auto setAside = moveToFreeDamagedName (file, file);
    if (setAside == juce::File() || isDamaged (setAside))
        return setAside;
    // Another process put a sound file in place between the check and the move. It goes back;
    // when yet another one stands there by now, the sound copy keeps the name it got.
    renameWithoutReplacing (setAside, file);
    return {};
}

void reportSetAside (const juce::File& original, const juce::File& setAside)
{
    std::cerr << "Set aside the damaged \"" << original.getFileName() << "\" as \""
              << setAside.getFullPathName() << "\"\n";
}

bool removeIf (const juce::File& file, const std::function<bool (const juce::File&)>& holds)
{
    if (!file.exists())
        return true;
    if (!holds (file))
        return false;
    const auto claimed = freshTemporaryName (file);
    if (!renameWithoutReplacing (file, claimed))
        return !file.exists();
    if (holds (claimed))
        return claimed.deleteRecursively() && !file.exists();
    // Another process put a new file at the name meanwhile: it goes back.
    if (!renameWithoutReplacing (claimed, file))
        moveToFreeDamagedName (claimed, file);
    return false;
}

bool removeIfEmpty (const juce::File& file)
{
    return removeIf (file, [] (const juce::File& f) { return f.existsAsFile() && f.getSize() == 0; });
}
} // namespace zq
