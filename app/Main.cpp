// The program entry: JUCE's application main with the framework's standalone application.
#include "framework/standalone/PluginStandaloneApplication.h"

int main (int argc, char* argv[])
{
    juce::JUCEApplicationBase::createInstance = &zq::createStandaloneApplication;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
