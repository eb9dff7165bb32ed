// The ways out of the app: pages in the browser, pages in the store, and sharing. Main thread only.
#pragma once

#include <string>

class ExternalTransition {
public:
    static ExternalTransition& instance();

    // The help centre, in Korean or English by the device's language.
    static void showHelp();
    static void showFacebook();
    static void showYoutube();
    // The app's own page in the store.
    static void showReview();
};

// Opens another app's page in the store. What `market` means is up to the Java side.
void goMarketApp(int market, const std::string& package);
// Opens the maker's page in the store.
void goVarnolt();
// Offers to tell others about the app.
void goShare();
