/*
 * Checks that a 200 KiB address is cut in the log line for a page that cannot be opened.
 */
#include "platform/engine/system/device.h"

#include <gmock/gmock.h>

#include "platform/engine/base/log.h"

namespace engine {
namespace {

TEST(Pages, AnAddressThatNothingOpensIsQuotedAsOtherTextFromOutsideIs) {
    // With no handler set, openUrl has nowhere to send the address and logs it.
    setUrlHandler(nullptr);
    const std::string address = "https://example.com/?id=" + std::string(200 << 10, 'a');
    testing::internal::CaptureStderr();
    openUrl(address);
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_THAT(logged, testing::HasSubstr("nothing here opens \"" + address.substr(0, LONGEST_QUOTE) + "...\""));
    EXPECT_LT(logged.size(), 2 * LONGEST_QUOTE);
}

}  // namespace
}  // namespace engine
