// The "preset" and "bank" elements in which presets and banks leave and enter the library.
#include "framework/presets/OutsideXml.h"
#include "framework/presets/PresetManager.h"
#include "framework/runtime/Utilities.h"

namespace zq
{
namespace
{
// Written into each exported preset and bank. The validators below accept versions under 2, so
// raising this to 2 without moving their bound would make the library refuse its own exports.
constexpr int formatVersion = 1;

// An integer attribute read as JUCE reads one (leading blanks, an optional "-", the digits
// that follow), saturating at the int range instead of wrapping round.
int readInt (const juce::XmlElement& element, const char* name, int fallback)
{
    // The fallback stands in for a missing attribute only. One that is present but has no leading
    // digits reads as 0, so index="x" gives 0 and not the fallback.
    if (!element.hasAttribute (name))
        return fallback;

    auto p = element.getStringAttribute (name).getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';
    if (negative)
        ++p;

    // One more than the largest int, so that the smallest int can still be reached: "-2147483648"
    // collects 2147483648 and is then negated. Clamping at each digit keeps the product far inside
    // 64 bits however many digits follow; "99999999999" stops at the limit and the final jlimit
    // makes it 2147483647.
    constexpr juce::int64 limit = (juce::int64)std::numeric_limits<int>::max() + 1;
    juce::int64 value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        value = juce::jmin (limit, value * 10 + (juce::int64) (*p - '0'));

    return (int)juce::jlimit ((juce::int64)std::numeric_limits<int>::min(),
                              (juce::int64)std::numeric_limits<int>::max(), negative ? -value : value);
}

const juce::XmlElement* firstChildElement (const juce::XmlElement& element)
{
    // Text between the tags is a child node as well, so it is passed over to reach the first real
    // element.
    for (auto* child : element.getChildIterator())
        if (!child->isTextElement())
            return child;
    return nullptr;
}
} // namespace

//==============================================================================
std::unique_ptr<juce::XmlElement> PresetManager::createPresetXml (const PresetData& preset, bool inlineXml)
{
    auto element = std::make_unique<juce::XmlElement> ("preset");
    element->setAttribute ("manager_format_version", formatVersion);
    element->setAttribute ("name", preset.name);
    element->setAttribute ("flag", preset.flag);
    element->setAttribute ("product_name", preset.productName);

    if (inlineXml)
    {
        // Content that is not binary XML, or that the outside checks refuse, gives null here and
        // falls through to the base64 form. A caller asking for inline XML must therefore still
        // expect a "content" attribute. Just one of the two forms is written, which matters
        // because parsePresetXml looks at the attribute first.
        if (auto state = OutsideXml::fromBinary (preset.content))
        {
            element->addChildElement (state.release());
            return element;
        }
    }
    element->setAttribute ("content", base64Encode (preset.content));
    return element;
}

std::unique_ptr<juce::XmlElement> PresetManager::exportPreset (int bank, int preset, bool inlineXml) const
{
    // Held across both the lookup and the export, so no writer can change the slot in between.
    // exportPresetById takes the same read lock again, which JUCE's ReadWriteLock allows on one
    // thread.
    const juce::ScopedReadLock sl (lock);
    const auto id = presetIdAt_ (bank, preset);
    return id > 0 ? exportPresetById (id, inlineXml) : nullptr;
}

std::unique_ptr<juce::XmlElement> PresetManager::exportPresetById (juce::int64 presetId, bool inlineXml) const
{
    const juce::ScopedReadLock sl (lock);
    if (!isOpen_())
        return {};
    const auto found = presets.find (presetId);
    // A content id of 0 means the preset has nothing stored; exportBank treats such a slot as
    // empty.
    if (found == presets.end() || found->second.contentId == 0)
        return {};

    PresetData data;
    if (!readContent_ (found->second.contentId, data.content))
        return {};
    data.name = found->second.name;
    data.flag = found->second.flag;
    data.productName = productName;
    return createPresetXml (data, inlineXml);
}

std::unique_ptr<juce::XmlElement> PresetManager::exportBank (juce::int64 bankId, bool inlineXml) const
{
    const juce::ScopedReadLock sl (lock);
    // A closed library and an unknown bank both end up as banks.end(), so one test covers the two.
    const auto found = isOpen_() ? banks.find (bankId) : banks.end();
    if (found == banks.end())
        return {};

    const auto& bank = found->second;
    auto element = std::make_unique<juce::XmlElement> ("bank");
    element->setAttribute ("manager_format_version", formatVersion);
    element->setAttribute ("name", bank.name);
    element->setAttribute ("product_name", productName);
    element->setAttribute ("created_with", bank.createdWithVersionCode);
    element->setAttribute ("allow_condition", bank.allowCondition);

    for (int slot = 0; slot < bank.presetIds.size(); ++slot)
    {
        const auto presetId = bank.presetIds.getUnchecked (slot);
        const auto preset = presets.find (presetId);
        // Empty slots are left out without closing the gap: with slots 0 and 2 filled, the
        // children carry index 0 and 2, and an import puts them back in the same places.
        if (preset == presets.end() || preset->second.contentId == 0)
            continue;

        auto child = exportPresetById (presetId, inlineXml);
        if (child == nullptr)
            return {}; // a filled slot whose content cannot be read: never a silently shorter bank
        child->setAttribute ("index", slot);
        element->addChildElement (child.release());
    }
    return element;
}

//==============================================================================
bool PresetManager::validatePresetXml (const juce::XmlElement* element) const
{
    // A missing version reads as 0 and passes. The product name must match exactly, including
    // case.
    return element != nullptr && readInt (*element, "manager_format_version", 0) < 2 &&
           (element->getTagName() == "preset") && element->hasAttribute ("name") &&
           element->hasAttribute ("flag") && element->hasAttribute ("product_name") &&
           element->getStringAttribute ("product_name") == productName;
}

bool PresetManager::validateBankXml (const juce::XmlElement* element) const
{
    // Looks at the bank element alone. Its presets are judged one by one in parseBankXml, where a
    // bad one is dropped without refusing the bank.
    return element != nullptr && readInt (*element, "manager_format_version", 0) < 2 &&
           (element->getTagName() == "bank") && element->hasAttribute ("name") &&
           element->hasAttribute ("product_name") &&
           element->getStringAttribute ("product_name") == productName;
}

std::optional<PresetData> PresetManager::parsePresetXml (std::unique_ptr<juce::XmlElement> element,
                                                         const juce::String&) const
{
    // The element is owned here, so it is freed on return whether it was accepted or not; callers
    // must not keep pointers into it.
    if (!validatePresetXml (element.get()))
        return std::nullopt;

    PresetData preset;
    preset.name = element->getStringAttribute ("name");
    preset.flag = readInt (*element, "flag", 0);
    preset.productName = element->getStringAttribute ("product_name");

    // The attribute wins over a child element when both are present. With neither, the preset is
    // still returned, with empty content.
    if (element->hasAttribute ("content"))
    {
        preset.content = base64Decode (element->getStringAttribute ("content"));
    }
    else if (const auto* state = firstChildElement (*element))
    {
        // Reverses the inline form of createPresetXml: the child element goes back to the binary
        // form that fromBinary reads.
        preset.content = OutsideXml::toBinary (*state);
    }
    return preset;
}

std::optional<BankData> PresetManager::parseBankXml (std::unique_ptr<juce::XmlElement> element,
                                                     const juce::String&, int) const
{
    if (!validateBankXml (element.get()))
        return std::nullopt;

    BankData bank;
    bank.name = element->getStringAttribute ("name");
    bank.createdWithVersionCode = readInt (*element, "created_with", currentVersionCode);
    bank.allowCondition = element->getStringAttribute ("allow_condition");
    bank.productName = element->getStringAttribute ("product_name");

    // Always take the first child: removing it is cheap, however many children there are.
    while (auto* first = element->getFirstChildElement())
    {
        // The false keeps the child alive while it is unlinked, and the unique_ptr on the next
        // line becomes its sole owner. Unlinking must come first: it is what moves the loop
        // forward, and it keeps the bank from deleting the child a second time. Children skipped
        // below are freed at the end of the pass.
        element->removeChildElement (first, false);
        std::unique_ptr<juce::XmlElement> child (first);
        if (child->getTagName() != "preset" || !child->hasAttribute ("index"))
            continue;

        const auto index = readInt (*child, "index", -1);
        // For a repeated index the first accepted preset stays and later ones are ignored. A
        // preset that fails validation never enters the map, so it does not claim its index.
        if (!acceptsPresetIndex_ (index) || bank.presets.count (index) != 0)
            continue;
        // Each child needs its own matching product_name, as the bank's is not inherited.
        if (auto preset = parsePresetXml (std::move (child), {}))
            bank.presets.emplace (index, std::move (*preset));
    }
    return bank;
}
} // namespace zq
