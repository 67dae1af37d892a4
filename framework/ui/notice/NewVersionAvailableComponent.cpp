/*
 * Runs the update check on a worker thread and puts its outcome on screen from the message thread.
 * The worker asks the update service, lets the reminder file veto a version that was postponed or
 * skipped, and only then posts the notice with copies of the arguments and the reply. The notice
 * opens the reminder file again for itself, and a button click changes that copy in memory. The
 * change reaches the disk when the notice is destroyed, so ending the dialog is what completes an
 * answer.
 */
#include "framework/ui/notice/NewVersionAvailableComponent.h"

#include "framework/runtime/DesktopOpener.h"
#include "framework/runtime/InterfaceTeardown.h"
#include "framework/runtime/InterfaceUtilities.h"
#include "framework/runtime/LambdaThreadLauncher.h"
#include "framework/runtime/ProductIdentity.h"
#include "framework/ui/dialogs/PluginDialog.h"
#include "framework/ui/notice/VersionReminder.h"
#include "framework/ui/themes/SnowWhiteTheme.h"

namespace zq
{
namespace
{
constexpr const char* yesButtonName = "yesButton";
constexpr const char* notNowButtonName = "notNowButton";
constexpr const char* skipVersionButtonName = "skipVersionButton";

NewVersionAvailableComponent::DialogPresenter& dialogPresenter()
{
    // Built on first use and shared by setDialogPresenter and showNewVersionDialog_. No lock
    // guards it, so it must be set on the message thread, where it is read.
    static NewVersionAvailableComponent::DialogPresenter presenter;
    return presenter;
}

juce::int64 timeNow (const std::function<juce::int64()>& clock)
{
    return clock ? clock() : juce::Time::currentTimeMillis();
}

// The editor lays a word wider than its line out again for every piece it breaks off, which
// takes time quadratic in the word's length: a change log of one long word froze the interface for
// minutes. Longer words are broken into lines before the editor sees them.
juce::String breakLongWords (const juce::String& text)
{
    constexpr int maxLength = NewVersionAvailableComponent::maxChangeLogWordLength;
    juce::String result;
    // Reserves one byte for each line break that can be added: 200 characters without a space need
    // 3 breaks, and 200 / 64 + 1 reserves 4.
    result.preallocateBytes (text.getNumBytesAsUTF8() + static_cast<size_t> (text.length() / maxLength) + 1);
    int wordLength = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (juce::CharacterFunctions::isWhitespace (c))
            wordLength = 0;
        else if (++wordLength > maxLength)
        {
            // The break goes in before the character that would be one too many, and that
            // character then counts as the first of the new line. A run of 130 characters is
            // broken before the 65th and the 129th, giving lines of 64, 64 and 2.
            result += '\n';
            wordLength = 1;
        }
        result += c;
    }
    return result;
}

juce::String noticeText (const juce::String& latestVersion)
{
    juce::String text = juce::String ("A new version of ") + productDisplayName + " is available";
    if (latestVersion.isNotEmpty())
        text << " (" << latestVersion << ")";
    return text + ".\n\nDo you want to download it?";
}
} // namespace

//==============================================================================
void NewVersionAvailableComponent::enterModalWindowIfNeeded (const EnterModalArgs& args)
{
    auto& launcher = args.launcher != nullptr ? *args.launcher : LambdaThreadLauncher::getDefault();
    LambdaThreadLauncher::LaunchOptions options;
    options.name = threadName;
    options.stopTimeoutMs = threadStopTimeoutMs;
    // Captures the arguments by value, because the body runs after this method has returned and
    // the caller's object may be gone by then.
    options.body = [args] { runNewVersionCheck_ (args); };
    launcher.launch (options);
}

void NewVersionAvailableComponent::setDialogPresenter (DialogPresenter presenter)
{
    dialogPresenter() = std::move (presenter);
}

void NewVersionAvailableComponent::runNewVersionCheck_ (const EnterModalArgs& args)
{
    // The running version keeps its default, the product's own. Each GET gets the sum of both
    // time-outs as its deadline, 20 seconds with the default of 10000 ms, and there can be two
    // GETs; threadStopTimeoutMs has to stay above that total.
    UpdateService::Options options;
    options.baseUrl = args.serviceBaseUrl;
    options.productNumber = args.productNumber;
    options.connectionTimeoutMs = args.serviceTimeoutMs;
    options.readTimeoutMs = args.serviceTimeoutMs;

    UpdateReply reply;
    // A failed query ends as quietly as an answer without a newer version: the error text is
    // dropped and the user sees nothing.
    if (UpdateService::query (options, reply).isNotEmpty() || !reply.newVersionAvailable)
        return;
    if (juce::Thread::currentThreadShouldExit())
        return;

    // This object is only read, so its destruction writes nothing that could overwrite a choice
    // stored by a notice.
    const auto settings = VersionReminder::open (args.settingsFile);
    if (!VersionReminder::isDue (*settings, reply.latestVersion, timeNow (args.clock)))
        return;
    // Asked again after the file work, so that an exit requested meanwhile posts no dialog.
    if (juce::Thread::currentThreadShouldExit())
        return;

    // The arguments and the reply travel by value: nothing else is shared with
    // this thread.
    juce::MessageManager::callAsync ([args, reply] { showNewVersionDialog_ (args, reply); });
}

void NewVersionAvailableComponent::showNewVersionDialog_ (const EnterModalArgs& args,
                                                          const UpdateReply& reply)
{
    // Quitting: no window may open any more, and the dialog theme may be gone
    // already.
    if (juce::MessageManager::getInstance()->hasStopMessageBeenSent() || InterfaceTeardown::hasRun())
        return;

    auto notice = std::make_unique<NewVersionAvailableComponent> ("newVersionAvailableComponent", reply,
                                                                  args.settingsFile, args.clock);
    // Looked up only now, on the message thread: the editor may have been deleted while the worker
    // waited for the service, and the pointer is then null.
    auto* parent = args.parent.getComponent();
    if (auto& presenter = dialogPresenter())
        presenter (std::move (notice), parent);
    else
        showDialog (dialogTitle, juce::DocumentWindow::closeButton, std::move (notice), modalId, parent,
                    nullptr);
}

//==============================================================================
NewVersionAvailableComponent::NewVersionAvailableComponent (const juce::String& componentName,
                                                            const UpdateReply& reply,
                                                            const juce::File& settingsFile,
                                                            std::function<juce::int64()> clockToUse)
    : ComponentContainer (componentName, true, true)
    , latestVersion (reply.latestVersion)
    , downloadUrl (reply.downloadUrl)
    , changeLogText (reply.changeLogText)
    , settings (VersionReminder::open (settingsFile))
    , clock (std::move (clockToUse))
{
    LabelOptions labelOptions;
    labelOptions.justification = juce::Justification::centredTop;
    if (auto* theme = SnowWhiteTheme::getInstance()) // none once the interface is torn down
        labelOptions.font = theme->textFont;
    auto label = createLabel ("textLabel", labelOptions);
    label->setText (noticeText (latestVersion), juce::dontSendNotification);
    label->setBounds (20, 20, 460, 60);
    addComponent (label.release(), true, {});

    auto changeLog = std::make_unique<juce::TextEditor> ("changelogText");
    changeLog->setScrollBarThickness (15);
    changeLog->setMultiLine (true, true);
    changeLog->setReadOnly (true);
    changeLog->setBounds (20, 100, 460, 140);
    changeLog->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x1AFFFFFFu));
    changeLog->setColour (juce::TextEditor::textColourId, juce::Colour (0xFF413B33u));
    // Must go through breakLongWords; passing the raw text would bring the slow layout back.
    changeLog->setText (breakLongWords (changeLogText), false);
    const bool showChangeLog = changeLogText.isNotEmpty();
    addComponent (changeLog.release(), showChangeLog, {});

    // Without a change log the buttons move up into the editor's place, 20 below the label that
    // ends at 80. With one they stand 20 below the editor, which ends at 240.
    const int buttonTop = showChangeLog ? 260 : 100;
    struct ButtonRow
    {
        const char* name;
        const char* text;
        int keyCode; // 0: none
        int left;
    };
    const ButtonRow buttons[] = {{yesButtonName, "Yes", juce::KeyPress::returnKey, 20},
                                 {notNowButtonName, "Not now", juce::KeyPress::escapeKey, 180},
                                 {skipVersionButtonName, "Skip this version", 0, 340}};
    // Each left edge is 160 after the last, a width of 140 and a gap of 20, so the row ends at 480
    // and leaves a margin of 20 in the width of 500.
    for (const auto& row : buttons)
    {
        auto button = std::make_unique<juce::TextButton> (row.name);
        button->setButtonText (row.text);
        if (row.keyCode != 0)
            button->addShortcut (juce::KeyPress (row.keyCode));
        // Return and Escape answer through the shortcuts alone: a focused button would take
        // Return for itself.
        button->setWantsKeyboardFocus (false);
        button->addListener (this);
        button->setBounds (row.left, buttonTop, 140, 30);
        addComponent (button.release(), true, {});
    }

    // The height follows the button row: 310 with a change log, 150 without.
    setSize (500, buttonTop + 30 + 20);
    setInterceptsMouseClicks (false, true);
}

NewVersionAvailableComponent::~NewVersionAvailableComponent() = default; // writes the settings

// Tells the buttons apart by component name, so the constructor must create them with the same
// constants; an unknown name leaves the dialog open. "Yes" stores nothing, so the notice is due
// again at the next check while the old version still runs.
void NewVersionAvailableComponent::buttonClicked (juce::Button* button)
{
    const auto name = button->getName();
    if (name == yesButtonName)
    {
        // Opened as one argument of the desktop's handler, never through a shell.
        const auto address = downloadUrl.toString (true);
        // Checked here as well because the constructor takes any reply, not just one that came
        // through UpdateService::query. An address that fails opens nothing, yet the dialog still
        // closes.
        if (UpdateService::isAcceptableUrl (address))
            platform::openWithDesktop (address);
    }
    else if (name == notNowButtonName)
        VersionReminder::postpone (*settings, latestVersion, timeNow (clock));
    else if (name == skipVersionButtonName)
        VersionReminder::skip (*settings, latestVersion);
    else
        return;

    // Comes last, since ending the modal state leads to the deletion of this component. All three
    // answers give 1; the choice itself travels through the settings.
    exitCurrentModalState (1);
}
} // namespace zq
