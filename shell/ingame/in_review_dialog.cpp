/*
 * Builds the review question, whose close, no and Back answers merely remove it, while yes calls
 * showReview() first.
 */
#include "shell/ingame/in_review_dialog.h"

#include "services/platform/external_transition.h"

bool InReviewDialog::init() {
    if (!InDialogBase::init()) return false;
    setName("InReviewDialog");
    removeOnClose = true;
    engine::Node& root = screen::addLayout(*this, "scene/dialog_review.csb");
    screen::localiseLabel(root, "label_message", "MSG_REVIEW");
    for (const char* name : {"button_close", "button_no"}) screen::wireButton(root, name, [this] { requestRelease(); });
    screen::wireButton(root, "button_yes", [this] {
        ExternalTransition::showReview();
        // Removal comes last, as it may destroy the dialog that owns this handler.
        requestRelease();
    });
    return true;
}
