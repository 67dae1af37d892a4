#pragma once

// File systems a test mounts for itself: a folder or file made read-only, and a small tmpfs to
// fill. Root ignores file modes, so as root a read-only bind mount is the only way to refuse
// writes; as another user a mode without write permission does it. Each undoes itself when it
// goes. Mounting needs root (or CAP_SYS_ADMIN): isActive() tells whether it took effect.
#include <juce_core/juce_core.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qmtest
{
class ScopedReadOnly
{
public:
    explicit ScopedReadOnly (const juce::File& f)
        : file (f)
    {
        const auto path = file.getFullPathName().toStdString();
        if (::geteuid() != 0)
        {
            struct stat info = {};
            if (::stat (path.c_str(), &info) == 0)
            {
                oldMode = info.st_mode & 07777;
                active = ::chmod (path.c_str(), oldMode & ~(mode_t)0222) == 0;
            }
            return;
        }
        mounted = ::mount (path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) == 0;
        active = mounted &&
                 ::mount (nullptr, path.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    ~ScopedReadOnly()
    {
        const auto path = file.getFullPathName().toStdString();
        if (mounted)
            ::umount2 (path.c_str(), MNT_DETACH);
        else if (active)
            ::chmod (path.c_str(), oldMode);
    }
    bool isActive() const noexcept { return active; }

private:
    juce::File file;
    bool mounted = false, active = false;
    mode_t oldMode = 0;
    JUCE_DECLARE_NON_COPYABLE (ScopedReadOnly)
};

// A tmpfs of the given size on the folder (made when missing), unmounted when it goes.
class ScopedSmallDisk
{
public:
    ScopedSmallDisk (const juce::File& f, int kilobytes)
        : folder (f)
    {
        folder.createDirectory();
        const auto options = "size=" + std::to_string (kilobytes) + "k";
        active = ::mount ("tmpfs", folder.getFullPathName().toRawUTF8(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~ScopedSmallDisk()
    {
        if (active)
            ::umount2 (folder.getFullPathName().toRawUTF8(), MNT_DETACH);
    }
    bool isActive() const noexcept { return active; }

    // Writes a filler file until the disk refuses; true when it is full.
    bool fill() const
    {
        juce::FileOutputStream out (folder.getChildFile ("filler"));
        if (!out.openedOk())
            return false;
        const juce::MemoryBlock chunk (4096, true);
        while (out.write (chunk.getData(), chunk.getSize()))
            if (!out.getStatus().wasOk())
                break;
        out.flush();
        return true;
    }
    void freeSpace() const { folder.getChildFile ("filler").deleteFile(); }

private:
    juce::File folder;
    bool active = false;
    JUCE_DECLARE_NON_COPYABLE (ScopedSmallDisk)
};
} // namespace qmtest
