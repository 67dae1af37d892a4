#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace zq
{
//==============================================================================
// Number texts

// The value with three significant digits, the negative prefix when it is below zero and the
// positive one otherwise; "kilo" writes values from 1000 up as " k", "milli" values below 1 as " m".
juce::String formatValueWithPrefix (float value, bool kilo, bool milli, const juce::String& positivePrefix,
                                    const juce::String& negativePrefix);

// The same with two significant digits.
juce::String formatValueWithPrefixTwoDigits (float value, bool kilo, bool milli,
                                             const juce::String& positivePrefix,
                                             const juce::String& negativePrefix);

// Splits at spaces, tabs, carriage returns and line feeds; double quotes keep a token together
// and stay in it. Two separators in a row give an empty token.
juce::StringArray splitIntoTokens (const juce::String& text);

// Writes the number as JUCE's number form does, and a NaN as "nan", which reads back as one (JUCE's
// number form converts a NaN to int on the way).
void setNumberAttribute (juce::XmlElement& element, const juce::Identifier& name, double value);

// -1, 0 or 1 by the dotted numbers of two version texts ("1.10.2"); anything from the first "-"
// on is ignored and a missing part counts as 0.
int compareVersionStrings (const juce::String& a, const juce::String& b);

//==============================================================================
// Base 64 (standard alphabet, "=" padding)

juce::String base64Encode (const juce::MemoryBlock& data);

// Stops at the first "=" or the end of the text; characters outside the alphabet are skipped.
juce::MemoryBlock base64Decode (const juce::String& text);
void base64Decode (const juce::String& text, juce::MemoryBlock& result);

//==============================================================================
// Files

// True when the folder exists as a writable directory at the end. A plain file in its place is
// deleted only when the user agrees in a modal warning box. Message thread.
bool ensureWritableFolder (const juce::File& folder, const juce::String& applicationName);

// As above, with the question handed to `confirm` (title, message; true means delete the file).
bool ensureWritableFolder (const juce::File& folder, const juce::String& applicationName,
                           const std::function<bool (const juce::String&, const juce::String&)>& confirm);

// The home folder of the current user's account entry, which differs from the process's home
// folder under an application sandbox; the process's home folder when there is no entry.
juce::File getRealUserHomeDirectory();
} // namespace zq
