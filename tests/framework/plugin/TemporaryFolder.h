#pragma once

#include <juce_core/juce_core.h>

namespace qmtest
{
// A fresh folder in the system's temporary folder, deleted with everything in it at the end.
class TemporaryFolder
{
public:
    TemporaryFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("quib-test", ""))
    {
        folder.createDirectory();
    }
    ~TemporaryFolder() { folder.deleteRecursively(); }

    const juce::File& get() const { return folder; }

private:
    juce::File folder;
};
} // namespace qmtest
