#pragma once

#include "family/QuibsResources.h"

// The MD5 digest of the shipped resource box "box_main.bin" (32 lower-case hex digits).
extern const char* const resourceBoxDigest;

// The product's resources: banks of variable size, the user database restored from the factory
// one, the resource box, the "/interface" and "/popup" look-and-feels, the product's preferences and the
// catalog.
class Resources : public QuibsResources
{
public:
    Resources();

    static constexpr const char* resourceBoxFileName = "box_main.bin";

protected:
    bool loadResources (zq::StuffRepository& repository) override;
    void addLookAndFeels (zq::StuffRepository& repository) override;
    void addPreferences (zq::PreferencesSet& preferences) override;
    std::unique_ptr<zq::PluginCatalog> createCatalog() override;
};
