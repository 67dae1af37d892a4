/*
 * Turns a resource box into lookup tables. The file's stored bytes are checked against the
 * expected digest, deciphered in memory and opened as a zip archive, whose entries are put in
 * order and handed one by one to `addStuff`, which picks a kind by path and ending. Image variants
 * depend on that order, because the first one stored under a name stays. The display scale decides
 * both the order and the density images are resampled to, so it has to be settled before loading.
 * Lookups afterwards just search the map of their kind.
 */
#include "framework/runtime/StuffRepository.h"

#include "framework/runtime/FontData.h"
#include "framework/runtime/StreamCipher.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace zq
{
namespace
{
// Holds the scale set by `overrideDisplayScale`. A function-local static exists from its first
// use, so callers need not care about the initialisation order of other source files.
std::optional<float>& displayScaleOverride()
{
    static std::optional<float> scale;
    return scale;
}

float readDisplayScale()
{
    // Declared outside the `if` so that the lock is held until the function returns, across the
    // query of the displays. Without a message manager there is nothing to lock and the pointer
    // stays null.
    std::unique_ptr<juce::MessageManagerLock> lock;
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        lock = std::make_unique<juce::MessageManagerLock>();

    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return static_cast<float> (display->scale);
    return 1.0f;
}

juce::String withoutEnding (const juce::String& path)
{
    return path.upToLastOccurrenceOf (".", false, false);
}

// True for folder entries, which end in "/", and for files whose own name starts with a dot. A
// path without "/" is tested as a whole, so hidden files at the top level are caught too.
bool isSkipped (const juce::String& path)
{
    return path.endsWithChar ('/') || path.fromLastOccurrenceOf ("/", false, false).startsWithChar ('.');
}

std::unique_ptr<juce::XmlElement> readXml (juce::InputStream& stream)
{
    // Parsed from text, so no external entity can pull in a file.
    return juce::parseXML (stream.readEntireStreamAsString());
}

// A decimal integer from the start of the text: blanks and a sign first, then digits up to the
// first other character; 0 when there are none. Values beyond int are clamped.
int leadingInteger (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;
    bool negative = false;
    // Steps past either sign but notes just the minus. A blank after the sign ends the number, so
    // "- 5" gives 0.
    if (*p == '-' || *p == '+')
        negative = (*p++ == '-');

    long long value = 0;
    // Capping at 2^32 on every round keeps the multiplication far from overflow however many
    // digits follow. The cap lies above the int range, so "99999999999" stops at 4294967296 and
    // the final clamp turns it into 2147483647.
    for (; *p >= '0' && *p <= '9'; ++p)
        value = std::min<long long> (value * 10 + (*p - '0'), 1LL << 32);
    if (negative)
        value = -value;
    return static_cast<int> (
        std::clamp<long long> (value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Calls `add` (key, text after the colon) for each line that holds a key; "#" starts a comment.
template <typename Add>
void forEachKeyedLine (juce::InputStream& stream, Add&& add)
{
    juce::StringArray lines;
    lines.addLines (stream.readEntireStreamAsString());
    for (auto line : lines)
    {
        // The comment is removed before the colon is looked for, so a colon inside a comment does
        // not make a line count. "ok: 3, 4 # a:b" yields the key "ok" and the text " 3, 4".
        line = line.upToFirstOccurrenceOf ("#", false, false).trim();
        if (line.isEmpty() || !line.containsChar (':'))
            continue;
        add (line.upToFirstOccurrenceOf (":", false, false).trim(),
             line.fromFirstOccurrenceOf (":", false, false));
    }
}
} // namespace

StuffRepository::StuffRepository() = default;

StuffRepository::~StuffRepository()
{
    // The destructor's body runs before the members are destroyed, so look-and-feels go first even
    // if the fields are rearranged.
    lookAndFeels.clear();
}

//==============================================================================
bool StuffRepository::loadFromFile (const juce::File& file, const juce::String& expectedDigest,
                                    juce::String* whyNot)
{
    // Returns false itself, so that `return refuse (...)` both records the reason and ends the
    // load. `whyNot` is left untouched on success.
    const auto refuse = [whyNot] (const juce::String& reason)
    {
        if (whyNot != nullptr)
            *whyNot = reason;
        return false;
    };
    if (file.isDirectory())
        return refuse ("a folder stands in its place");
    if (!file.existsAsFile())
        return refuse ("the file is missing");

    juce::MemoryBlock data;
    if (!file.loadFileAsData (data))
        return refuse ("the file cannot be read");

    // JUCE's MD5 hands a null pointer to memcpy for an empty block: give it a real one.
    static const char nothing = 0;
    // Taken over the enciphered bytes, so it must come before `process` changes them in place. The
    // comparison is case-sensitive.
    const auto digest = juce::MD5 (data.isEmpty() ? &nothing : data.getData(), data.getSize()).toHexString();
    if (digest != expectedDigest)
        return refuse (data.isEmpty() ? juce::String ("the file is empty")
                                      : "its MD5 digest is " + digest + ", not " + expectedDigest);

    StreamCipher cipher;
    cipher.setKey (getResourceBoxKey(), resourceBoxKeyLength, 0);
    cipher.process (data.getData(), data.getSize());

    // The stream does not copy the bytes and the archive reads through the stream. `data` must
    // therefore outlive both, which the order of declaration ensures.
    juce::MemoryInputStream archiveBytes (data.getData(), data.getSize(), false);
    juce::ZipFile archive (archiveBytes);
    loadFromZip (archive);
    return true;
}

void StuffRepository::loadFromZip (juce::ZipFile& archive)
{
    const auto displayScale = getDisplayScale();

    std::vector<int> order;
    // Counts the variants that match the display exactly; they occupy the start of `order`, and
    // other variants are inserted right behind them.
    std::size_t placedAtFront = 0;
    for (int index = 0; index < archive.getNumEntries(); ++index)
    {
        const auto& path = archive.getEntry (index)->filename;
        if (isSkipped (path))
            continue;

        const auto stem = withoutEnding (path);
        // Entries without one of these suffixes go to the end, so a marked variant gets its name
        // first. With a display scale of 2, the entries a@1x, b, a@2x are loaded as a@2x, a@1x, b.
        // With 1.5 neither suffix matches, and the variant that comes later in the archive is
        // loaded earlier.
        const int suffixScale = stem.endsWith ("@2x") ? 2 : stem.endsWith ("@1x") ? 1 : 0;
        if (suffixScale == 0)
            order.push_back (index);
        else if (static_cast<float> (suffixScale) == displayScale)
            order.insert (order.begin(), index), ++placedAtFront;
        else
            order.insert (order.begin() + static_cast<std::ptrdiff_t> (placedAtFront), index);
    }

    for (const auto index : order)
    {
        const auto path = archive.getEntry (index)->filename;
        const auto stem = withoutEnding (path);
        // Gives names their leading "/", which the lookups rely on. A density suffix is still part
        // of the name here; `addImage_` removes it.
        const auto name = stem.startsWithChar ('/') ? stem : "/" + stem;
        if (std::unique_ptr<juce::InputStream> stream{archive.createStreamForEntry (index)})
            addStuff (name, path, *stream);
    }
}

// The first matching test wins, so an XML file or a picture below "fonts/" is still stored as XML
// or as an image. Endings are compared in lower case, but the "fonts/" prefix must match exactly.
// Apart from images, a later entry of the same kind and name replaces the earlier one.
void StuffRepository::addStuff (const juce::String& name, const juce::String& entryPath,
                                juce::InputStream& stream)
{
    const auto lowerPath = entryPath.toLowerCase();

    if (lowerPath.endsWith (".xml"))
    {
        // A document that does not parse leaves an earlier one of the same name in place.
        if (auto xml = readXml (stream))
            xmlElements[name] = std::move (xml);
    }
    else if (lowerPath.endsWith (".png") || lowerPath.endsWith (".jpg") || lowerPath.endsWith (".jpeg"))
    {
        addImage_ (name, entryPath, stream);
    }
    else if (entryPath.startsWith ("fonts/"))
    {
        if (lowerPath.endsWith (".bin"))
        {
            typefaces[name] = new juce::CustomTypeface (stream);
        }
        else if (lowerPath.endsWith (".ttf") || lowerPath.endsWith (".otf"))
        {
            juce::MemoryBlock fontData;
            stream.readIntoMemoryBlock (fontData);
            typefaces[name] = createTypefaceFromFontData (fontData.getData(), fontData.getSize());
        }
    }
    else if (entryPath == "points.txt" || lowerPath.endsWith ("/points.txt"))
    {
        addPoints_ (name, stream);
    }
    else if (entryPath == "rectangles.txt" || lowerPath.endsWith ("/rectangles.txt"))
    {
        addRectangles_ (name, stream);
    }
    else if (lowerPath.endsWith (".svg"))
    {
        if (auto xml = readXml (stream))
        {
            // The drawing is built before the document is moved into its map, since the move
            // empties `xml`. An SVG can thus be fetched both as a drawing and as XML, and its
            // document is kept even when no drawing results.
            auto drawable = juce::Drawable::createFromSVG (*xml);
            xmlElements[name] = std::move (xml);
            if (drawable != nullptr)
                drawables[name] = std::move (drawable);
        }
    }
}

void StuffRepository::addImage_ (const juce::String& name, const juce::String& entryPath,
                                 juce::InputStream& stream)
{
    // "/images/knob@2x" is stored as "/images/knob", so callers ask for an image without knowing
    // its density. The name must begin with "/": `hasImage` would look for any other name below
    // "/images/", while the image is stored under the key as it stands.
    const auto key = name.containsChar ('@') ? name.upToLastOccurrenceOf ("@", false, false) : name;
    if (hasImage (key))
        return; // the first variant stored under a name stays

    // A picture that cannot be decoded stores nothing, which leaves the name free for the next
    // variant.
    auto image = juce::ImageFileFormat::loadFrom (stream);
    if (!image.isValid())
        return;

    const int nameScale = getImageScaleFromName (entryPath);
    const int repositoryScale = getRepositoryScale();
    // A scale of 0 is taken as unmarked: such an image keeps its pixels, yet is stored with the
    // repository's density like the others.
    if (nameScale != 0 && nameScale != repositoryScale)
    {
        // Going from scale 2 to 1 gives a factor of 0.5, so a width of 25 becomes 12.5 and is
        // rounded up to 13. Rounding up keeps the last partial pixel column and row.
        const auto factor = static_cast<double> (repositoryScale) / nameScale;
        const auto width = static_cast<int> (std::ceil (image.getWidth() * factor));
        const auto height = static_cast<int> (std::ceil (image.getHeight() * factor));
        juce::Image resampled (image.getFormat(), std::max (width, 1), std::max (height, 1), true);
        {
            // The inner scope ends the drawing context before the finished image is used.
            juce::Graphics g (resampled);
            g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
            g.drawImageTransformed (image, juce::AffineTransform::scale (static_cast<float> (factor)), false);
        }
        image = resampled;
    }
    images[key] = ScaledImage (image, repositoryScale);
}

void StuffRepository::addPoints_ (const juce::String& name, juce::InputStream& stream)
{
    // Keeps the final "/", so the key "knob" in "/layout/points" is stored as "/layout/knob". The
    // list's own name does not appear in it.
    const auto folder = name.upToLastOccurrenceOf ("/", true, false);
    forEachKeyedLine (stream,
                      [&] (const juce::String& key, const juce::String& numbers)
                      {
                          // "12, 34" becomes (12, 34). Without a comma the whole text is read as x
                          // and y becomes 0. A repeated key takes the later line.
                          points[folder + key] = {
                              leadingInteger (numbers.upToFirstOccurrenceOf (",", false, false)),
                              leadingInteger (numbers.fromFirstOccurrenceOf (",", false, false))};
                      });
}

void StuffRepository::addRectangles_ (const juce::String& name, juce::InputStream& stream)
{
    const auto folder = name.upToLastOccurrenceOf ("/", true, false);
    forEachKeyedLine (stream,
                      [&] (const juce::String& key, const juce::String& numbers)
                      {
                          juce::StringArray pieces;
                          pieces.addTokens (numbers, ",", {});
                          // Indexing a StringArray past its end gives an empty string, so missing
                          // numbers become 0: "1,2,3" has a height of 0.
                          const auto piece = [&pieces] (int i) { return leadingInteger (pieces[i]); };
                          rectangles[folder + key] = {piece (0), piece (1), piece (2), piece (3)};
                      });
}

//==============================================================================
bool StuffRepository::hasImage (const juce::String& name) const
{
    return images.count (name.startsWithChar ('/') ? name : "/images/" + name) > 0;
}

// The pointer stays valid as long as the repository: map entries do not move when others are
// added, and a stored image is not replaced.
const ScaledImage* StuffRepository::getImage (const juce::String& name) const
{
    const auto found = images.find (name.startsWithChar ('/') ? name : "/images/" + name);
    return found != images.end() ? &found->second : nullptr;
}

juce::Typeface::Ptr StuffRepository::getTypeface (const juce::String& name) const
{
    const auto found = typefaces.find (name.startsWithChar ('/') ? name : "/fonts/" + name);
    return found != typefaces.end() ? found->second : nullptr;
}

juce::Font StuffRepository::getFont (const juce::String& typefaceName, float height) const
{
    if (const auto typeface = getTypeface (typefaceName))
        return juce::Font (typeface).withHeight (height);
    return juce::Font (height);
}

// No default folder is assumed here, nor for XML, points and rectangles: the name must be the full
// one, with its leading "/". Loading another drawing under the same name destroys this one.
juce::Drawable* StuffRepository::getDrawable (const juce::String& name) const
{
    const auto found = drawables.find (name);
    return found != drawables.end() ? found->second.get() : nullptr;
}

const juce::XmlElement* StuffRepository::getXml (const juce::String& name) const
{
    const auto found = xmlElements.find (name);
    return found != xmlElements.end() ? found->second.get() : nullptr;
}

std::optional<juce::Point<int>> StuffRepository::getPoint (const juce::String& name) const
{
    const auto found = points.find (name);
    return found != points.end() ? std::optional (found->second) : std::nullopt;
}

std::optional<juce::Rectangle<int>> StuffRepository::getRectangle (const juce::String& name) const
{
    const auto found = rectangles.find (name);
    return found != rectangles.end() ? std::optional (found->second) : std::nullopt;
}

void StuffRepository::addLookAndFeel (const juce::String& name,
                                      std::unique_ptr<juce::LookAndFeel> lookAndFeel)
{
    // Registering a name again destroys the previous look-and-feel, so no component may still be
    // using it.
    lookAndFeels[name] = std::move (lookAndFeel);
}

juce::LookAndFeel* StuffRepository::getLookAndFeel (const juce::String& name) const
{
    const auto found = lookAndFeels.find (name);
    return found != lookAndFeels.end() ? found->second.get() : nullptr;
}

//==============================================================================
float StuffRepository::getDisplayScale()
{
    // Tested before the static below, so the display is not queried while an override is set.
    if (const auto overridden = displayScaleOverride())
        return *overridden;
    // Initialised once, even with several threads calling, so later changes of the display's scale
    // are not seen.
    static const float scale = readDisplayScale();
    return scale;
}

// Affects images loaded from now on; those already stored keep their pixels and density.
void StuffRepository::overrideDisplayScale (std::optional<float> scale)
{
    displayScaleOverride() = scale;
}

// For example, 1.5 and 2.5 both give 2, and 0.4 would round to 0 but is raised to 1.
int StuffRepository::getRepositoryScale()
{
    // Halves go to the even neighbour; a display below one half still stores images at 1.
    return std::max (1, static_cast<int> (std::nearbyint (getDisplayScale())));
}
} // namespace zq
