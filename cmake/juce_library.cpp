// The JUCE modules' own sources are added to this library by their CMake targets.
