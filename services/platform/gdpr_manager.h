// Decides whether this device has to be asked for data-protection consent, and records the answer. Main thread only.
#pragma once

#include <string>

#include "platform/engine/system/ref.h"

class GdprManager : public engine::Ref {
public:
    static GdprManager& getInstance();

    // At every start-up: notes whether consent applies in the country that the device is in now.
    bool init();

    bool isEuCountry() const;
    bool needGdprConsent() const;
    void setAgree();
    void setDisAgree();
    // Opens the page that describes what is being consented to.
    void goDetailView();
};

// The device's country code; "null" or empty if it has none.
std::string gdpr_getDeviceCountry();
