// The editor against its layout tables, read generically: each row becomes one widget of its
// kind, drawn with the look of its box, at its rectangle, under its parent row or its panel, in
// table order, and the panels hold nothing else. ComponentTreeTest types the values themselves.
#include "framework/plugin/PluginSetup.h"
#include "framework/ui/box/LookAndFeelBase.h"
#include "framework/ui/box/SwitchLaF.h"
#include "product/editor/EditorLooks.h"
#include "tests/product/editor/content/EditorFixture.h"

#include <cstring>
#include <vector>

namespace
{
using editortest::DeskEditor;

std::vector<const desk::PanelWidget*> rowsUnder (desk::Panel panel, const char* parent)
{
    std::vector<const desk::PanelWidget*> rows;
    for (const auto& row : desk::getPanelWidgets (panel))
        if (parent == nullptr ? row.parent == nullptr
                              : row.parent != nullptr && std::strcmp (row.parent, parent) == 0)
            rows.push_back (&row);
    return rows;
}

// What a widget of the row's kind is, and the look it is drawn with (none for sprites).
void expectKind (juce::Component& widget, const desk::PanelWidget& row, const juce::String& where)
{
    using L = desk::Look;
    auto* slider = dynamic_cast<juce::Slider*> (&widget);
    auto* button = dynamic_cast<juce::Button*> (&widget);
    auto* sprite = dynamic_cast<zq::box::SpriteComponent*> (&widget);
    juce::LookAndFeel* look = nullptr;
    switch (row.look)
    {
        case L::knob:
        case L::fader:
            ASSERT_NE (slider, nullptr) << where;
            EXPECT_EQ (slider->getSliderStyle() == juce::Slider::LinearVertical, row.look == L::fader)
                << where;
            look = row.look == L::knob ? desk::getKnobLook (row.box) : desk::getFaderLook (row.box);
            break;
        case L::switchOnOff:
        case L::switchUpDown:
        case L::radio:
            ASSERT_NE (button, nullptr) << where;
            EXPECT_TRUE (button->getClickingTogglesState()) << where;
            EXPECT_EQ (button->getRadioGroupId(),
                       row.look == L::radio ? juce::String (row.parameterId).hashCode() : 0)
                << where;
            look = desk::getSwitchLook (row.box, desk::switchTypeOf (row.look));
            if (auto* switchLook = dynamic_cast<zq::box::SwitchLaF*> (look))
            {
                // The frames it shows while on and off: "up"/"down" for the up-down switches.
                auto& box = desk::getAssetBox (row.box);
                const bool upDown = row.look == L::switchUpDown;
                EXPECT_EQ (switchLook->getImages (true).normal.getImage(),
                           box.getFrame (upDown ? "up" : "on").getImage())
                    << where;
                EXPECT_EQ (switchLook->getImages (false).normal.getImage(),
                           box.getFrame (upDown ? "down" : "off").getImage())
                    << where;
            }
            break;
        case L::valueMenu:
            ASSERT_NE (button, nullptr) << where;
            EXPECT_FALSE (button->getClickingTogglesState()) << where;
            look = desk::getButtonLook (row.box);
            break;
        case L::sprite:
        case L::invertedSprite:
        case L::needle:
        case L::reel:
            ASSERT_NE (sprite, nullptr) << where;
            EXPECT_EQ (&sprite->getBox(), &desk::getAssetBox (row.box)) << where;
            {
                // Parameter sprites let clicks through; the reels take them for their menu.
                bool self = false, children = false;
                sprite->getInterceptsMouseClicks (self, children);
                EXPECT_EQ (self, row.look == L::reel) << where;
            }
            return;
    }
    ASSERT_NE (look, nullptr) << where;
    EXPECT_EQ (&widget.getLookAndFeel(), look) << where;
}

// The rows under `parent` are the given children of `container`, in table order, and each row's
// own rows are its widget's children.
void expectRows (desk::Panel panel, const char* parent, const juce::Array<juce::Component*>& children,
                 DeskEditor& desk, const juce::String& where)
{
    const auto rows = rowsUnder (panel, parent);
    ASSERT_EQ ((size_t)children.size(), rows.size()) << where << (parent != nullptr ? parent : "");
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = *rows[i];
        const auto at = where + row.name;
        auto& widget = *children[(int)i];
        EXPECT_EQ (widget.getBounds(),
                   juce::Rectangle<int> (row.bounds.x, row.bounds.y, row.bounds.width, row.bounds.height))
            << at;
        EXPECT_TRUE (widget.isVisible()) << at;
        EXPECT_EQ (widget.getName(), juce::String (row.parameterId != nullptr ? row.parameterId : "")) << at;
        if (row.parameterId != nullptr)
        {
            EXPECT_NE (desk.setup().getParameter ({0, row.parameterId}), nullptr)
                << at << ": a desk parameter";
        }
        expectKind (widget, row, at);
        if (!rowsUnder (panel, row.name).empty())
            expectRows (panel, row.name, widget.getChildren(), desk, at + "/");
    }
}

TEST (EditorLayoutTable, EveryRowIsOneWidgetOfItsKindUnderItsParent)
{
    DeskEditor desk;
    auto& editor = *desk.editor;
    const std::pair<desk::Panel, int> consoles[] = {
        {desk::Panel::s4000, 0}, {desk::Panel::n80, 1}, {desk::Panel::t88, 2}};
    for (const auto& [panel, model] : consoles)
    {
        auto& background = *editor.getConsolePanel (model).panel;
        expectRows (panel, nullptr, background.getChildren(), desk,
                    desk::getPanelBackground (panel).frameName + juce::String (" "));
    }
    auto& tape = *editor.getTapePanel().panel;
    expectRows (desk::Panel::tape, nullptr, tape.getChildren(), desk, "tape ");

    // The common switches are the editor's own children, after the console panels and before the
    // tape panel.
    juce::Array<juce::Component*> common;
    bool afterConsoles = false;
    for (auto* child : editor.getChildren())
    {
        if (child == &tape)
            break;
        if (afterConsoles)
            common.add (child);
        afterConsoles = afterConsoles || child == editor.getConsolePanel (2).panel.get();
    }
    expectRows (desk::Panel::common, nullptr, common, desk, "common ");
}
} // namespace
