// The classes of the app's Java side that native code calls, by the names that the bridge is given.
#pragma once

namespace java_classes {

inline constexpr const char* STORE_CLIENT = "com.varnolt.jp.Halvex.AndroidStoreClient";
inline constexpr const char* STORAGE_CLIENT = "com.varnolt.jp.Halvex.FirebaseStorageClient";
inline constexpr const char* REWARDED_VIDEO = "com.varnolt.jp.Halvex.AdmobRewardedVideo";
inline constexpr const char* GAMES_SERVICES = "com.varnolt.jp.Halvex.GooglePlayGame";
inline constexpr const char* APPLICATION = "com.varnolt.jp.Halvex.OrventaApplication";
inline constexpr const char* MAIN_ACTIVITY = "com.varnolt.jp.Halvex.MainActivity";
inline constexpr const char* SHARING = "com.varnolt.jp.Halvex.AndroidVarnoltService";
inline constexpr const char* CONSENT = "com.varnolt.util.GdprManager";

}  // namespace java_classes
