/*
 * Keeps the scribbles, writes and reads them as XML, and passes audio, tempo, latency and
 * parameter calls on to publicEffect. A map owns the notes by id, while a vector keeps the ids in
 * the order they were added; a change to one must be matched in the other. The forwarding methods
 * use publicEffect directly, so it must be set before the first of them is called.
 */
#include "family/QuibsSetup.h"

#include "framework/runtime/Utilities.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
const juce::Identifier setupTag ("setup");
const juce::Identifier scribblesTag ("scribbles");
const juce::Identifier scribbleTag ("scribble");
const juce::Identifier idAttribute ("id");
const juce::Identifier textAttribute ("text");
const juce::Identifier xAttribute ("x");
const juce::Identifier yAttribute ("y");
const juce::Identifier heightAttribute ("height");

constexpr int powerEngineIndex = 10000;
} // namespace

QuibsSetup::QuibsSetup() = default;

QuibsSetup::~QuibsSetup() = default;

std::unique_ptr<juce::XmlElement> QuibsSetup::createXml (int)
{
    auto element = std::make_unique<juce::XmlElement> (setupTag);
    auto* list = element->createNewChildElement (scribblesTag);
    // The map is sorted, so the notes are written by rising id and not in the order of
    // scribbleIds.
    for (const auto& [id, scribble] : scribbles)
    {
        auto* child = list->createNewChildElement (scribbleTag);
        child->setAttribute (idAttribute, id);
        child->setAttribute (textAttribute, scribble->text);
        child->setAttribute (xAttribute, scribble->x);
        child->setAttribute (yAttribute, scribble->y);
        zq::setNumberAttribute (*child, heightAttribute, scribble->height);
    }
    return element;
}

juce::String QuibsSetup::loadXml (const juce::XmlElement* element, int)
{
    // Cleared before the element is looked at, so a state without a list leaves no notes from the
    // previous one.
    clearScribbles();
    const auto* list = element != nullptr ? element->getChildByName (scribblesTag) : nullptr;
    if (list == nullptr)
        return {};

    for (const auto* child : list->getChildWithTagNameIterator (scribbleTag.toString()))
    {
        if (!child->hasAttribute (idAttribute.toString()))
            continue;
        auto scribble = std::make_unique<Scribble>();
        scribble->id = child->getIntAttribute (idAttribute, 0);
        scribble->text = child->getStringAttribute (textAttribute);
        scribble->x = child->getIntAttribute (xAttribute, 0);
        scribble->y = child->getIntAttribute (yAttribute, 0);
        // A missing height reads as 0, which the note's geometry shows as its minimum of 17.
        scribble->height = (float)child->getDoubleAttribute (heightAttribute, 0.0);

        const auto id = scribble->id;
        // A repeated id keeps its first place in the order, while the later note replaces the
        // earlier one in the map.
        if (scribbles.count (id) == 0)
            scribbleIds.push_back (id);
        scribbles[id] = std::move (scribble);
        // At the top of the id range the next id stays there; adding then takes a free id.
        if (id >= nextScribbleId)
            nextScribbleId = id < std::numeric_limits<int>::max() ? id + 1 : id;
    }
    return {};
}

void QuibsSetup::process (float** outputs, const float* const* inputs, int numSamples)
{
    publicEffect->process (outputs, inputs, numSamples);
}

void QuibsSetup::prepare (int numInputChannels, int numOutputChannels, float sampleRate)
{
    publicEffect->prepare (numInputChannels, numOutputChannels, sampleRate);
}

void QuibsSetup::setSideChainChannels (int numChannels)
{
    // Passes on two side-chain channels at most: 6 becomes 2.
    publicEffect->setSideChainCount (std::min (numChannels, 2));
}

void QuibsSetup::setBpm (float bpm)
{
    publicEffect->setBpm (bpm);
}

int QuibsSetup::getLatency (int blockSize)
{
    return publicEffect->getLatency (blockSize);
}

float QuibsSetup::setParameter (const zq::ParameterId&, int engineIndex, float value)
{
    if (engineIndex == powerEngineIndex)
    {
        // The answer is the state taken, not the value given: 0.7 comes back as 1 and 0.3 as 0.
        const bool on = value >= 0.5f;
        publicEffect->setMode (on ? 1 : 0);
        return on ? 1.0f : 0.0f;
    }
    return publicEffect->setParameter (engineIndex, false, value);
}

void QuibsSetup::decayMeters (int elapsedMilliseconds)
{
    publicEffect->decayMeters (elapsedMilliseconds);
}

int QuibsSetup::addScribble (const juce::String& text, int x, int y, float height)
{
    // The counter does not go back, so after notes 1 to 3 and the removal of 3 the next id is 4.
    // At the largest int it stops: the first note there takes that id, and a later one finds it in
    // use and takes a gap.
    auto id = nextScribbleId;
    if (id < std::numeric_limits<int>::max())
        ++nextScribbleId;
    else if (scribbles.count (id) != 0)
        id = lowestFreeId_();
    scribbles[id] = std::make_unique<Scribble> (Scribble{id, text, x, y, height});
    scribbleIds.push_back (id);
    return id;
}

bool QuibsSetup::removeScribble (int id)
{
    // The erased count tells whether the id existed; an unknown id leaves the order alone.
    if (scribbles.erase (id) == 0)
        return false;
    scribbleIds.erase (std::remove (scribbleIds.begin(), scribbleIds.end(), id), scribbleIds.end());
    return true;
}

int QuibsSetup::lowestFreeId_() const
{
    // Far fewer notes than positive ids: a gap is always found.
    int id = 1;
    // Walks the sorted ids until one is skipped: 1, 2 and 4 give 3. Starting at 1 passes over zero
    // and negative ids, which a loaded state may hold.
    for (auto found = scribbles.lower_bound (id); found != scribbles.end() && found->first == id; ++found)
        ++id;
    return id;
}

void QuibsSetup::clearScribbles()
{
    scribbles.clear();
    scribbleIds.clear();
}

// Null for an unknown id. The map keeps ownership, so the pointer is good only until that note is
// removed, replaced or cleared.
Scribble* QuibsSetup::getScribble (int id) const
{
    const auto found = scribbles.find (id);
    return found != scribbles.end() ? found->second.get() : nullptr;
}
