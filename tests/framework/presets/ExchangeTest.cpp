// The exchange forms: preset and bank elements, their files and clipboard text, and the checks
// on everything that comes from outside.
#include "framework/presets/OutsideXml.h"
#include "framework/presets/PresetFiles.h"
#include "tests/framework/presets/PresetTestSupport.h"

using namespace presettest;
using zq::PresetManager;
using zq::OutsideXml::parseText;

namespace
{
// The text goes through the same parser as the clipboard. The check is an EXPECT because gtest's
// ASSERT macros cannot be used in a function that returns a value; on failure the caller gets a
// null element along with the reported reason.
std::unique_ptr<juce::XmlElement> xml (const juce::String& text)
{
    juce::String error;
    auto element = parseText (text, error);
    EXPECT_NE (element, nullptr) << text << ": " << error;
    return element;
}

// The names keep the order they have in the element, so comparing the list checks the order as
// well as the set.
juce::StringArray attributeNames (const juce::XmlElement& element)
{
    juce::StringArray names;
    for (int i = 0; i < element.getNumAttributes(); ++i)
        names.add (element.getAttributeName (i));
    return names;
}
} // namespace

// Of the four slots, 0 and 2 are filled. The export has two children, and the index attribute
// keeps their places: the second child carries index 2, so the gap can be restored on import.
TEST (PresetExchange, ExportWritesTheAttributesInOrderAndLeavesEmptySlotsOut)
{
    qmtest::TemporaryFolder temp;
    auto library = makeLibrary (temp.file ("p.db"), 4);
    ASSERT_TRUE (library->insertBank (-1, "Bank", "allowed", false));
    // With false as its first argument putPreset fills the given slot; with true, as in the tests
    // with variable size, it adds a new preset. The braces hold name, flag, content and product
    // name.
    ASSERT_TRUE (library->putPreset (false, 0, 0, {"Zero", 1, stateContent ("0"), product}, false));
    ASSERT_TRUE (library->putPreset (false, 0, 2, {"Two", 0, stateContent ("2"), product}, false));

    EXPECT_EQ (library->exportPreset (0, 1, false), nullptr);

    // Banks are exported by their database id, so the index 0 is turned into an id first.
    const auto bank = library->exportBank (library->getBankId (0), false);
    ASSERT_NE (bank, nullptr);
    EXPECT_EQ (bank->getTagName(), "bank");
    EXPECT_EQ (attributeNames (*bank), juce::StringArray ("manager_format_version", "name", "product_name",
                                                          "created_with", "allow_condition"));
    EXPECT_EQ (bank->getStringAttribute ("manager_format_version"), "1");
    EXPECT_EQ (bank->getStringAttribute ("created_with"), "66053");
    EXPECT_EQ (bank->getStringAttribute ("allow_condition"), "allowed");
    ASSERT_EQ (bank->getNumChildElements(), 2);
    const auto* stored = bank->getChildElement (0);
    EXPECT_EQ (attributeNames (*stored), juce::StringArray ("manager_format_version", "name", "flag",
                                                            "product_name", "content", "index"));
    EXPECT_EQ (stored->getStringAttribute ("index"), "0");
    EXPECT_EQ (stored->getStringAttribute ("flag"), "1");
    EXPECT_EQ (bank->getChildElement (1)->getStringAttribute ("index"), "2");

    // In the inline form the content attribute gives way to a child element with the readable
    // state. That leaves five attributes and one child, whose marker comes from the text given to
    // stateContent.
    const auto inlined = library->exportBank (library->getBankId (0), true);
    const auto* inlinePreset = inlined->getChildElement (1);
    EXPECT_EQ (attributeNames (*inlinePreset),
               juce::StringArray ("manager_format_version", "name", "flag", "product_name", "index"));
    ASSERT_EQ (inlinePreset->getNumChildElements(), 1);
    EXPECT_EQ (inlinePreset->getChildElement (0)->getStringAttribute ("marker"), "2");

    EXPECT_EQ (library->exportBank (9999, false), nullptr) << "an id, not an index";
}

TEST (PresetExchange, InlineAndStoredFormsReadBackToTheSameContent)
{
    const auto content = stateContent ("round trip");
    const zq::PresetData preset{"P", 5, content, product};
    // This manager has no file and is never opened: turning elements into presets and back needs
    // the product and the bank size, but no database.
    PresetManager reader (product, 0, {});

    for (const bool inlineXml : {false, true})
    {
        auto element = PresetManager::createPresetXml (preset, inlineXml);
        EXPECT_EQ (element->hasAttribute ("content"), !inlineXml);
        // Through text, as a file or the clipboard carries it.
        const auto parsed = reader.parsePresetXml (xml (zq::OutsideXml::toText (*element)), "ignored hint");
        ASSERT_TRUE (parsed.has_value());
        EXPECT_EQ (parsed->content, content) << "inline " << inlineXml;
        // The second argument of parsePresetXml does not replace a name that the element carries.
        EXPECT_EQ (parsed->name, "P");
        EXPECT_EQ (parsed->flag, 5);
    }

    // Content that is not JUCE's binary XML stays stored even when inline is asked for.
    const juce::MemoryBlock raw ("\x01\x02\x03", 3);
    const auto element = PresetManager::createPresetXml ({"raw", 0, raw, product}, true);
    EXPECT_EQ (element->getStringAttribute ("content"), "AQID");
    EXPECT_EQ (element->getNumChildElements(), 0);
}

TEST (PresetExchange, PresetElementsAreCheckedBeforeTheyAreRead)
{
    struct Case
    {
        const char* xml;
        bool accepted;
        const char* content; // expected content bytes as text, when accepted
    };
    // The name, flag and product_name attributes are required, and the product must match. The
    // flag only has to be present: "x" is accepted. The format version may be absent or below 1,
    // but 2 is refused as newer than the 1 that is written. Content is optional and leaves an
    // empty block.
    const Case cases[] = {
        {R"(<preset manager_format_version="1" name="a" flag="1" product_name="Quib MORVIKET" content="YWJj"/>)",
         true, "abc"},
        {R"(<preset name="a" flag="1" product_name="Quib MORVIKET" content="YWI="/>)", true, "ab"},
        {R"(<preset manager_format_version="2" name="a" flag="1" product_name="Quib MORVIKET"/>)", false, ""},
        {R"(<preset manager_format_version="-3" name="a" flag="x" product_name="Quib MORVIKET"/>)", true, ""},
        {R"(<preset name="a" flag="1" product_name="Other Product"/>)", false, ""},
        {R"(<bank name="a" flag="1" product_name="Quib MORVIKET"/>)", false, ""},
        {R"(<preset flag="1" product_name="Quib MORVIKET"/>)", false, ""},
        {R"(<preset name="a" product_name="Quib MORVIKET"/>)", false, ""},
        {R"(<preset name="a" flag="1"/>)", false, ""},
        {R"(<preset name="a" flag="1" product_name="Quib MORVIKET"></preset>)", true, ""},
    };
    PresetManager reader (product, 0, {});
    for (const auto& c : cases)
    {
        const auto parsed = reader.parsePresetXml (xml (c.xml), {});
        EXPECT_EQ (parsed.has_value(), c.accepted) << c.xml;
        if (parsed)
        {
            EXPECT_EQ (parsed->content.toString(), c.content) << c.xml;
        }
    }
    // A failed parse yields a null element, so null has to be refused like any other bad input;
    // callers can then pass a parse result straight on.
    EXPECT_FALSE (reader.parsePresetXml (nullptr, {}).has_value());

    // A child element is the state itself, carried in JUCE's binary XML form.
    const auto parsed = reader.parsePresetXml (
        xml (
            R"(<preset name="a" flag="2147483648" product_name="Quib MORVIKET"> <state marker="m"/></preset>)"),
        {});
    ASSERT_TRUE (parsed.has_value());
    // The text is 2^31, one more than an int can hold. It is clamped to 2147483647 and does not
    // wrap round to a negative flag.
    EXPECT_EQ (parsed->flag, 2147483647) << "out of range saturates";
    const auto state = zq::OutsideXml::fromBinary (parsed->content);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getStringAttribute ("marker"), "m");

    // Text before a child element with long attributes (JUCE's single-line writer fails on it).
    const auto mixed = reader.parsePresetXml (
        xml (
            R"(<preset name="a" flag="0" product_name="Quib MORVIKET"><state>text<setup first="0123456789012345678901234567890123456789" second="0123456789012345678901234567890123456789"><x/></setup></state></preset>)"),
        {});
    ASSERT_TRUE (mixed.has_value());
    const auto mixedState = zq::OutsideXml::fromBinary (mixed->content);
    ASSERT_NE (mixedState, nullptr);
    // The second long attribute comes after the text and the first one, so reading it back whole
    // shows that the state survived the conversion to binary form.
    EXPECT_EQ (mixedState->getChildByName ("setup")->getStringAttribute ("second"),
               "0123456789012345678901234567890123456789");
}

// A fault in one child costs that child and the bank is still read. Faults of the bank element
// itself, tried at the end of the test, refuse the whole bank.
TEST (PresetExchange, BankChildrenAreDroppedOneByOne)
{
    // The bank names no created_with, which is why the loop below expects the product's own
    // version code.
    const auto bankXml = [] (const juce::String& children) {
        return "<bank name=\"B\" product_name=\"Quib MORVIKET\" allow_condition=\"c\">" + children +
               "</bank>";
    };
    // An empty index leaves the attribute out altogether, which the case "no index" needs.
    const auto child =
        [] (const juce::String& index, const juce::String& name, const juce::String& productName)
    {
        return "<preset name=\"" + name + "\" flag=\"0\" product_name=\"" + productName +
               "\" content=\"YQ==\"" + (index.isEmpty() ? juce::String() : " index=\"" + index + "\"") + "/>";
    };

    struct Case
    {
        const char* name;
        int presetsPerBank;
        juce::String children;
        const char* kept; // index:name pairs
    };
    // With 8 presets per bank the valid indexes are 0 to 7, so 8 is dropped and 7 kept; with
    // variable size 8 is fine. There the import cap is the limit: 9999 is kept and 10000 dropped.
    // A number too large for an int must be dropped too and not land on some other slot.
    const Case cases[] = {
        {"repeated index keeps the first", 0, child ("3", "first", product) + child ("3", "second", product),
         "3:first"},
        {"negative index", 0, child ("-1", "x", product) + child ("0", "y", product), "0:y"},
        {"index at the fixed size", 8, child ("8", "x", product) + child ("7", "y", product), "7:y"},
        {"same index with variable size", 0, child ("8", "x", product), "8:x"},
        {"no index", 0, child ("", "x", product), ""},
        {"foreign child", 0, child ("0", "x", "Other") + child ("1", "y", product), "1:y"},
        {"other tags", 0, "<note/>" + child ("2", "y", product) + "text", "2:y"},
        {"index past the import cap", 0, child ("10000", "x", product) + child ("9999", "y", product),
         "9999:y"},
        {"index too large for an int", 0,
         child ("99999999999", "x", product) + child ("-2147483648", "z", product), ""},
    };
    for (const auto& c : cases)
    {
        // The bank size belongs to the manager and decides which indexes are valid, so each case
        // needs its own.
        PresetManager reader (product, c.presetsPerBank, {});
        const auto bank = reader.parseBankXml (xml (bankXml (c.children)), {}, 0);
        ASSERT_TRUE (bank.has_value()) << c.name;
        EXPECT_EQ (bank->name, "B");
        EXPECT_EQ (bank->allowCondition, "c");
        EXPECT_EQ (bank->createdWithVersionCode, 66053) << "absent: this version";
        juce::StringArray kept;
        for (const auto& [index, preset] : bank->presets)
            kept.add (juce::String (index) + ":" + preset.name);
        EXPECT_EQ (kept.joinIntoString (" "), c.kept) << c.name;
    }

    PresetManager reader (product, 0, {});
    // In turn: another product, no name, no product name, a newer format version and the wrong
    // tag.
    for (const auto* refused : {R"(<bank name="B" product_name="Other"/>)",
                                R"(<bank product_name="Quib MORVIKET"/>)", R"(<bank name="B"/>)",
                                R"(<bank manager_format_version="2" name="B" product_name="Quib MORVIKET"/>)",
                                R"(<preset name="B" product_name="Quib MORVIKET"/>)"})
        EXPECT_FALSE (reader.parseBankXml (xml (refused), {}, 0).has_value()) << refused;
}

TEST (PresetExchange, ImportedBanksFillTheSkippedSlots)
{
    const juce::String text = R"(<bank name="Gaps" product_name="Quib MORVIKET" created_with="65536">
        <preset index="5" name="five" flag="0" product_name="Quib MORVIKET" content="YQ=="/>
        <preset index="2" name="two" flag="1" product_name="Quib MORVIKET" content="Yg=="/></bank>)";
    struct Case
    {
        int presetsPerBank;
        const char* presets;
    };
    // The children come in the order 5, 2, so placement depends on the index and not on the
    // position in the text. With variable size the bank ends at the highest index, giving 6 slots;
    // with a fixed size of 8, slots 6 and 7 are added as empty ones.
    for (const auto& c : {Case{0, "- - two - - five"}, Case{8, "- - two - - five - -"}})
    {
        qmtest::TemporaryFolder temp;
        auto library = makeLibrary (temp.file ("p.db"), c.presetsPerBank);
        Recorder recorder (*library);
        ASSERT_TRUE (library->importBank (-1, xml (text), {}, true));
        EXPECT_EQ (presetNames (*library, 0), c.presets);
        // The code named in the element is kept and not replaced by that of the running version.
        EXPECT_EQ (library->getBankVersionCode (0), 65536);
        EXPECT_EQ (library->getPresetFlag (0, 2), 1);
        EXPECT_EQ (recorder.calls, juce::StringArray ("bankInserted 0")) << "one change, one call";

        // A null element, a bank of another product and a preset without its required attributes
        // are each refused, and the count below shows that no bank came of them.
        EXPECT_FALSE (library->importBank (-1, nullptr, {}, true));
        EXPECT_FALSE (library->importBank (-1, xml (R"(<bank name="x" product_name="Other"/>)"), {}, true));
        EXPECT_FALSE (library->importPreset (false, 0, 0, xml (R"(<preset name="x"/>)"), {}, true));
        EXPECT_EQ (library->getNumBanks(), 1);

        // The content of "five" is the single byte "a", which is no binary XML, so the export
        // keeps it in the attribute although inline is requested. The import overwrites slot 0,
        // and the name comes from the element, not from the hint.
        ASSERT_TRUE (library->importPreset (false, 0, 0, library->exportPreset (0, 5, true), "hint", true));
        EXPECT_EQ (library->getPresetName (0, 0), "five");
    }
}

TEST (PresetExchange, FilesAndClipboardTextRoundTrip)
{
    qmtest::TemporaryFolder temp;
    auto library = makeLibrary (temp.file ("p.db"), 0);
    // The bank name holds characters outside ASCII and the preset name below holds characters that
    // XML must escape, so a wrong encoding or a missing escape would show in the names read back.
    ASSERT_TRUE (library->insertBank (-1, juce::String::fromUTF8 ("B\xc3\xa4nk \xe6\x97\xa5"), "", false));
    ASSERT_TRUE (library->putPreset (true, 0, -1, {"P&<\"", 2, stateContent ("x"), product}, false));

    for (const bool inlineXml : {false, true})
    {
        const auto file = temp.file (inlineXml ? "inline.qkb" : "stored.qkb");
        ASSERT_TRUE (zq::PresetFiles::write (*library->exportBank (library->getBankId (0), inlineXml), file));
        EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

        juce::String error;
        ASSERT_TRUE (library->importBank (-1, zq::OutsideXml::readFile (file, error), {}, false)) << error;
        // Importing at -1 appends, so the copy is the last bank in both rounds, while bank 0 stays
        // the original that the copy is compared with.
        const auto copy = library->getNumBanks() - 1;
        EXPECT_EQ (library->getBankName (copy), library->getBankName (0));
        EXPECT_EQ (library->getPresetName (copy, 0), "P&<\"");
        juce::MemoryBlock original, copied;
        ASSERT_TRUE (library->readPresetContent (0, 0, original));
        ASSERT_TRUE (library->readPresetContent (copy, 0, copied));
        EXPECT_EQ (copied, original);
    }

    const auto presetFile = temp.file ("one.qkp");
    ASSERT_TRUE (zq::PresetFiles::write (*library->exportPreset (0, 0, false), presetFile));
    juce::String error;
    // With true the preset is inserted at index 0 and pushes the existing one to index 1, so the
    // same name appears twice. Overwriting would have left one.
    ASSERT_TRUE (
        library->importPreset (true, 0, 0, zq::OutsideXml::readFile (presetFile, error), "one", false));
    EXPECT_EQ (presetNames (*library, 0), "P&<\" P&<\"");

    const auto clipboard = zq::OutsideXml::toText (*library->exportPreset (0, 0, false));
    ASSERT_TRUE (library->importPreset (true, 0, -1, parseText (clipboard, error), {}, false));
    // One original, one inserted from the file and one appended from the clipboard text make
    // three.
    EXPECT_EQ (library->getNumPresets (0), 3);
}

// Each input goes the whole way a user's file would: readFile must return null and give a reason,
// and importPreset must then refuse that null and leave the bank empty.
TEST (PresetExchange, HostileInputIsRefusedWithAReasonAndChangesNothing)
{
    // This preset is valid on its own, so where it is combined with a doctype or an entity
    // declaration, the refusal is due to what was added.
    const juce::String preset = R"(<preset name="a" flag="0" product_name="Quib MORVIKET"/>)";
    juce::String deep;
    for (int i = 0; i < 300; ++i)
        deep << "<preset name=\"a\" flag=\"0\" product_name=\"Quib MORVIKET\">";
    juce::String deepInComments = "<preset name=\"a\" flag=\"0\" product_name=\"Quib MORVIKET\">";
    // Each round opens two elements and shows two false end tags, one in a comment and one in an
    // attribute value. A depth count that took those as real would return to where it was after
    // each round, while the true depth grows to 601.
    for (int i = 0; i < 300; ++i)
        deepInComments << "<a><!-- </a> --><b attr=\"</x>\">";

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
    };
    // The byte count leaves out the terminating zero, so the block holds the text and nothing
    // more.
    const auto text = [] (const juce::String& s)
    { return juce::MemoryBlock (s.toRawUTF8(), s.getNumBytesAsUTF8()); };
    // The block is one byte larger than the limit, the smallest size that is too big. It is filled
    // with zeros, and the preset is copied over its beginning.
    juce::MemoryBlock oversized ((size_t)PresetManager::maxExchangeTextBytes + 1, true);
    oversized.copyFrom (preset.toRawUTF8(), 0, preset.getNumBytesAsUTF8());
    // In the first case &b; stands for seven times &a;, so three characters become 70; further
    // levels would multiply again. The case with a zero byte gives its length, 19, because a plain
    // C string would end at that zero.
    const Case cases[] = {
        {"entity expansion",
         text (
             R"(<?xml version="1.0"?><!DOCTYPE preset [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;">]>)"
             R"(<preset name="&b;" flag="0" product_name="Quib MORVIKET"/>)")},
        {"external entity",
         text (
             R"(<!DOCTYPE preset SYSTEM "file:///etc/passwd"><preset name="a" flag="0" product_name="Quib MORVIKET"/>)")},
        {"entity declaration without a doctype", text ("<!ENTITY x \"y\">" + preset)},
        {"doctype in lower case", text ("<!doctype preset>" + preset)},
        {"nested too deeply", text (deep)},
        {"nesting hidden by comments and attributes", text (deepInComments)},
        {"oversized", oversized},
        {"not UTF-8", juce::MemoryBlock ("<preset name=\"\xff\xfe\"/>", 18)},
        {"zero bytes", juce::MemoryBlock ("<preset\0 name=\"a\"/>", 19)},
        {"not XML", text ("this is not XML")},
        {"processing instruction inside an element",
         text (
             R"(<?xml version="1.0"?><preset name="a" flag="0" product_name="Quib MORVIKET"> <?pi x?>/></preset>)")},
        {"unterminated character reference",
         text (R"(<preset name="a" flag="0" product_name="Quib MORVIKET">&#x)")},
        {"character reference out of range",
         text (R"(<preset name="&#x110000;" flag="0" product_name="Quib MORVIKET"/>)")},
        {"unknown entity", text (R"(<preset name="&nbsp;" flag="0" product_name="Quib MORVIKET"/>)")},
        {"mismatched end tag",
         text (R"(<preset name="a" flag="0" product_name="Quib MORVIKET"><state></preset></state>)")},
        {"attribute without quotes", text (R"(<preset name=a flag="0" product_name="Quib MORVIKET"/>)")},
        {"attribute name starting with a digit",
         text (R"(<preset name="a" 0b="2" flag="0" product_name="Quib MORVIKET"/>)")},
        {"element name starting with a hyphen",
         text (R"(<preset name="a" flag="0" product_name="Quib MORVIKET"><-state/></preset>)")},
        {"unterminated", text ("<preset name=\"a\" flag=\"0\" product_name=\"Quib MORVIKET\">")},
        {"empty", {}},
    };

    qmtest::TemporaryFolder temp;
    auto library = makeLibrary (temp.file ("p.db"), 0);
    ASSERT_TRUE (library->insertBank (-1, "Bank", "", false));
    for (const auto& c : cases)
    {
        // The same name is reused, and replaceWithData swaps the whole content, so nothing of the
        // previous case remains in the file.
        const auto file = temp.file ("hostile.qkp");
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));
        juce::String error;
        auto element = zq::OutsideXml::readFile (file, error);
        EXPECT_EQ (element, nullptr) << c.name;
        EXPECT_TRUE (error.isNotEmpty()) << c.name;
        // The element is null by now, as checked above; handing it on shows that the import copes
        // with a failed read without help from the caller.
        EXPECT_FALSE (library->importPreset (true, 0, -1, std::move (element), {}, true)) << c.name;
        EXPECT_EQ (library->getNumPresets (0), 0) << c.name;
    }

    // Well-formed XML of every kind the exchange forms may hold still reads.
    for (const auto* accepted : {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- made by hand -->\n<preset "
                                 "name='O&apos;Brien &#x65E5;&#10;' "
                                 "flag = \"0\" product_name=\"Quib MORVIKET\">\n  <state "
                                 "a=\"&lt;&gt;&amp;&quot;\"><![CDATA[<raw>]]>text &amp; "
                                 "more</state>\n</preset>\n"})
    {
        juce::String error;
        auto element = parseText (accepted, error);
        ASSERT_NE (element, nullptr) << error;
        // The character references are resolved: &#x65E5; becomes the UTF-8 bytes e6 97 a5 and
        // &#10; a line break, which stays a line break and is not turned into a space.
        EXPECT_EQ (element->getStringAttribute ("name"), juce::String::fromUTF8 ("O'Brien \xe6\x97\xa5\n"));
    }

    // A comment ends only after its opening: "<!--->" opens one, as the parser reads it.
    {
        juce::String error;
        auto element = parseText (
            R"(<preset name="a" flag="0" product_name="Quib MORVIKET"><!---><x> --></preset>)", error);
        ASSERT_NE (element, nullptr) << error;
        // The dashes of the opening cannot also serve as the end, so the comment runs on to the
        // later "-->" and swallows <x>. A check that ended it at once would see an unclosed
        // element and refuse valid text.
        EXPECT_EQ (element->getNumChildElements(), 0);
    }

    // Inputs that once hung or crashed the parser end, refused or read.
    for (const auto& file :
         juce::File (QM_PRESET_FUZZ_REGRESSIONS).findChildFiles (juce::File::findFiles, false))
    {
        juce::String error;
        zq::OutsideXml::readFile (file, error);
    }

    juce::String error;
    // A file that does not exist is reported like a bad one, with null and a reason. The error
    // text is declared afresh just above, so the reason must come from this call.
    EXPECT_EQ (zq::OutsideXml::readFile (temp.file ("missing.qkb"), error), nullptr);
    EXPECT_TRUE (error.isNotEmpty());
    // The same checks guard the clipboard and content carried in binary form.
    EXPECT_EQ (parseText ("<!DOCTYPE x []>" + preset, error), nullptr);
    juce::XmlElement state ("state");
    // A plain element passes through both conversions, so the refusal below is due to the doctype
    // and not to the binary form as such.
    EXPECT_NE (zq::OutsideXml::fromBinary (zq::OutsideXml::toBinary (state)), nullptr);
    const juce::String refused = "<!DOCTYPE s [<!ENTITY a \"b\">]><s v=\"&a;\"/>";
    juce::MemoryBlock binary;
    {
        // The stream writes into the block and trims it to its final size when destroyed, so the
        // inner scope has to end before the block is read.
        juce::MemoryOutputStream out (binary, false);
        // The binary form is put together by hand because toBinary takes an element, and an
        // element cannot carry this doctype: first a fixed number, then the length of the text
        // without its terminating zero, then the text with that zero.
        out.writeInt (0x21324356);
        out.writeInt ((int)refused.getNumBytesAsUTF8());
        out.write (refused.toRawUTF8(), refused.getNumBytesAsUTF8() + 1);
    }
    EXPECT_EQ (zq::OutsideXml::fromBinary (binary), nullptr);
}
