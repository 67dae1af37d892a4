#pragma once

#include "framework/runtime/ScaledImage.h"

#include <juce_cryptography/juce_cryptography.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <optional>

namespace zq
{
/** The process-wide store of interface resources: XML documents, images with their density,
    vector drawings, typefaces, point and rectangle lists, and look-and-feels registered by code.
    Every name begins with "/" and is the resource's path in the resource box without its ending
    ("/vector/trash", "/fonts/Myriad Pro Regular"); each kind has a map of its own.

    Filled once at start-up from the enciphered resource box, then only read. Message thread;
    it takes no lock of its own. Getters answer null for absent names, and the repository keeps
    ownership of what they return. */
class StuffRepository
{
public:
    StuffRepository();
    virtual ~StuffRepository();

    StuffRepository (const StuffRepository&) = delete;
    StuffRepository& operator= (const StuffRepository&) = delete;

    //==============================================================================
    /** Loads a resource box: false, adding nothing, when the file is missing or the MD5 digest of
        its stored bytes is not `expectedDigest` (32 lower-case hex digits). True means only that
        the file was genuine: an unreadable archive inside loads nothing. On false, `whyNot` (when
        given) says what was wrong with the file. */
    bool loadFromFile (const juce::File& file, const juce::String& expectedDigest,
                       juce::String* whyNot = nullptr);

    /** Adds every entry, the variants of the display's density first. */
    void loadFromZip (juce::ZipFile& archive);

    /** Adds one entry, its kind chosen by `entryPath`; the stream is read from where it stands. */
    virtual void addStuff (const juce::String& name, const juce::String& entryPath,
                           juce::InputStream& stream);

    //==============================================================================
    /** A name without a leading "/" is looked up under "/images/". */
    bool hasImage (const juce::String& name) const;
    const ScaledImage* getImage (const juce::String& name) const;
    /** A name without a leading "/" is looked up under "/fonts/": getTypeface ("Myriad Pro Bold"). */
    juce::Typeface::Ptr getTypeface (const juce::String& name) const;
    /** A font of that typeface and height; JUCE's default sans-serif one when the typeface is
        absent. Prefer it to juce::Font (getTypeface (name)), which dereferences a null typeface. */
    juce::Font getFont (const juce::String& typefaceName, float height) const;
    juce::Drawable* getDrawable (const juce::String& name) const;
    const juce::XmlElement* getXml (const juce::String& name) const;
    std::optional<juce::Point<int>> getPoint (const juce::String& name) const;
    std::optional<juce::Rectangle<int>> getRectangle (const juce::String& name) const;

    void addLookAndFeel (const juce::String& name, std::unique_ptr<juce::LookAndFeel> lookAndFeel);
    juce::LookAndFeel* getLookAndFeel (const juce::String& name) const;

    //==============================================================================
    /** The primary display's scale factor, read once per process (1 without a display). */
    static float getDisplayScale();
    /** Replaces the display scale (tests); std::nullopt returns to the display's own. */
    static void overrideDisplayScale (std::optional<float> scale);
    /** The density images are stored at: the display scale rounded, at least 1. */
    static int getRepositoryScale();

private:
    void addImage_ (const juce::String& name, const juce::String& entryPath, juce::InputStream& stream);
    void addPoints_ (const juce::String& name, juce::InputStream& stream);
    void addRectangles_ (const juce::String& name, juce::InputStream& stream);

    std::map<juce::String, std::unique_ptr<juce::XmlElement>> xmlElements;
    std::map<juce::String, juce::Point<int>> points;
    std::map<juce::String, juce::Rectangle<int>> rectangles;
    std::map<juce::String, ScaledImage> images;
    std::map<juce::String, std::unique_ptr<juce::Drawable>> drawables;
    std::map<juce::String, juce::Typeface::Ptr> typefaces;
    // Last: look-and-feels go first, while the typefaces and drawables they may hold still exist.
    std::map<juce::String, std::unique_ptr<juce::LookAndFeel>> lookAndFeels;
};
} // namespace zq
