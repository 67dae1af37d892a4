#pragma once

#include <juce_core/juce_core.h>

namespace zq
{
/** Texts joined by one separator, as the preset library's change messages are written:
    "pm_pm;3;4;7". No token gives the empty text, one token gives that token. */
class TokenList
{
public:
    explicit TokenList (juce::String separatorToUse)
        : separator (std::move (separatorToUse))
    {
    }

    TokenList& add (const juce::String& token)
    {
        tokens.add (token);
        return *this;
    }

    TokenList& addInt (int value) { return add (juce::String (value)); }

    juce::String toString() const { return tokens.joinIntoString (separator); }

private:
    juce::String separator;
    juce::StringArray tokens;
};
} // namespace zq
