#include "shell/scenes/boot.h"

#include "platform/engine/app/runtime.h"
#include "services/data/cloud_data_syncronizer.h"
#include "services/data/repositories.h"
#include "services/platform/gdpr_manager.h"
#include "services/platform/localization.h"
#include "shell/scenes/agree_scene.h"
#include "shell/scenes/gdpr_scene.h"
#include "shell/scenes/logo_scene.h"

using namespace engine;

bool Boot::init() {
    if (!Scene::init()) return false;
    setName("Boot");
    CloudDataSyncronizer::instance().syncRequest();
    scheduleUpdate();
    return true;
}

void Boot::update(float /*dt*/) {
    if (!counted) {
        // The check may replace the player's record, so the launch is counted only after it.
        if (CloudDataSyncronizer::instance().status() != CloudDataSyncronizer::Idle) return;
        PlayerDefaultRepository{}.update([](Player& player) { player.incrementPlayCount(); });
        counted = true;
    }

    // The consent screens pop themselves, which brings the next frame back here.
    if (isDeviceLanguageKorean() && !KoreaTermsRepository{}.load()->isAgreement()) {
        scenes().push(AgreeScene::scene());
    } else if (GdprManager::getInstance().needGdprConsent()) {
        scenes().push(GdprScene::create(GdprSceneKind::Agreement));
    } else {
        scenes().replace(LogoScene::scene());
    }
}
