// Puts the process-wide services back as a new launch finds them, so that one process can play several launches. What
// is stored stays. No other thread may be using the services.
#pragma once

#include <memory>

#include "platform/engine/system/http_client.h"
#include "platform/engine/system/settings_store.h"
#include "services/data/cloud_data_syncronizer.h"
#include "services/data/cloud_repository.h"
#include "services/data/diamond_consumer.h"
#include "services/data/firebase_storage_client.h"
#include "services/data/play_setting.h"
#include "services/platform/ad_interstitial.h"
#include "services/platform/ad_rewarded_video.h"
#include "services/platform/more_manager.h"
#include "services/platform/play_center.h"

namespace fresh_services {

template <class... Objects>
void renew(Objects&... objects) {
    ((std::destroy_at(&objects), std::construct_at(&objects)), ...);
}

template <class Record>
struct CacheAccess : UserDefaultRepository<Record> {
    using UserDefaultRepository<Record>::cache_;
};

template <class... Records>
void forgetCached() {
    renew(CacheAccess<Records>::cache_...);
}

}  // namespace fresh_services

inline void restartServices() {
    using namespace fresh_services;

    engine::cancelHttpRequests();
    engine::SettingsStore::closeShared();
    forgetCached<Player, GameSetting, BonusTimer, KoreaTerms, Gdpr, UnbackedGrants>();
    PlaySettingRepository{}.clear();
    MoreManager::closeInstance();

    AdInterstitialPlayer& interstitialPlayer = AdInterstitialPlayer::instance();
    renew(Clock::instance(), DiamondConsumer::instance(), PlayCenter::instance(), FirebaseStorageClient::instance(),
          PlayerCloudRepository::instance(), CloudDataSyncronizer::instance(), AdRewardedVideoLoader::instance(),
          AdInterstitialLoader::instance(), interstitialPlayer);
}
