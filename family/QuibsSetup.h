#pragma once

#include "framework/plugin/Effect.h"
#include "framework/plugin/PluginSetup.h"
#include "product/dsp/TPublicEffect.h"

#include <map>
#include <memory>
#include <vector>

// One sticky note on the editor's panel; (x, y) is its centre in the scribble area.
struct Scribble
{
    int id = 0;
    juce::String text;
    int x = 0;
    int y = 0;
    float height = 0.0f;
};

// The family's setup: the effect copy, the DSP host wrapper that renders it and the scribbles,
// which travel with the state in the "setup" element. The setup is its own engine. The product
// fills in the effect and the wrapper in its constructor.
//
// Thread: process, setBpm and getLatency on the audio thread; everything else on the message
// thread. Nothing here locks; the wrapper takes parameter values while a block renders.
class QuibsSetup : public zq::PluginSetup, public zq::PluginSetup::Engine
{
public:
    QuibsSetup();
    ~QuibsSetup() override;

    // "setup" with the "scribbles" child.
    std::unique_ptr<juce::XmlElement> createXml (int kind) override;
    // Replaces the scribbles from the element's "scribbles" child; never fails.
    juce::String loadXml (const juce::XmlElement* element, int kind) override;
    zq::PluginSetup::Engine* getEngine() override { return this; }

    void process (float** outputs, const float* const* inputs, int numSamples) override;
    void prepare (int numInputChannels, int numOutputChannels, float sampleRate) override;
    void setSideChainChannels (int numChannels) override;
    void setBpm (float bpm) override;
    int getLatency (int blockSize) override;
    // Engine index 10000 switches the effect on (value 0.5 or more) or off and answers 1 or 0;
    // other indexes answer the wrapper's normalised value.
    float setParameter (const zq::ParameterId& id, int engineIndex, float value) override;
    void decayMeters (int elapsedMilliseconds) override;

    // The new scribble's id; ids only grow, also past removed scribbles. Once the largest int is
    // taken, the lowest free positive id.
    int addScribble (const juce::String& text, int x, int y, float height);
    bool removeScribble (int id);
    // Keeps the next id as it is.
    void clearScribbles();
    // In the order they were added (or loaded).
    const std::vector<int>& getScribbleIds() const { return scribbleIds; }
    Scribble* getScribble (int id) const;

    zq::Effect* getEffect() const { return effect.get(); }
    TPublicEffect* getPublicEffect() const { return publicEffect.get(); }

    // The engine's setParameter hides the framework base's.
    using zq::PluginSetup::setParameter;

protected:
    std::unique_ptr<zq::Effect> effect;
    std::unique_ptr<TPublicEffect> publicEffect;

private:
    int lowestFreeId_() const;

    std::map<int, std::unique_ptr<Scribble>> scribbles;
    std::vector<int> scribbleIds;
    int nextScribbleId = 1;
};
