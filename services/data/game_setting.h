// The options and the identity of this install. A plain value: GameSettingRepository stores it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

class GameSetting {
public:
    // The side of the screen that the bomb buttons are on.
    enum class ControllerType : int32_t { Left, Right };
    // Which of the maker's pages the settings dialog offers.
    enum class SNSType : int32_t { Facebook, Youtube };

    ControllerType controllerType() const { return controller_type_; }
    void controllerType(ControllerType type) { controller_type_ = type; }

    bool sound() const { return sound_; }
    void soundEnable() { sound_ = true; }
    void soundDisable() { sound_ = false; }

    SNSType viewSNSType() const { return view_sns_type_; }
    void toggleViewSNSType() {
        view_sns_type_ = view_sns_type_ == SNSType::Facebook ? SNSType::Youtube : SNSType::Facebook;
    }

    const std::string& uuid() const { return uuid_; }
    bool isValidUUID() const { return valid_uuid_; }
    void uuid(std::string text) {
        uuid_ = std::move(text);
        valid_uuid_ = true;
    }

    // Whether this install has looked for a cloud copy. From then on the local record is the one that counts.
    bool isLoadedFromFirebase() const { return loaded_from_firebase_; }
    void markLoadedFromFirebase() { loaded_from_firebase_ = true; }
    void clearLoadedFromFirebase() { loaded_from_firebase_ = false; }

    // The pause menu's options: the arcade's own screen shape, the picture's position, firing only while touched.
    bool inGameScreenType() const { return in_game_screen_type_ != 0; }
    void inGameScreenType(bool on) { in_game_screen_type_ = on; }
    bool inGameScreenPosition() const { return in_game_screen_position_ != 0; }
    void inGameScreenPosition(bool on) { in_game_screen_position_ = on; }
    bool weaponShotType() const { return weapon_shot_type_ != 0; }
    void weaponShotType(bool on) { weapon_shot_type_ = on; }

    bool operator==(const GameSetting&) const = default;

    // The stored keys, in the stored order.
    template <class Visitor>
    void fields(Visitor&& field) {
        field("controller_type_", controller_type_);
        field("sound_", sound_);
        field("view_sns_type_", view_sns_type_);
        field("uuid_", uuid_);
        field("valid_uuid_", valid_uuid_);
        field("loaded_from_firebase_", loaded_from_firebase_);
        field("in_game_screen_type_", in_game_screen_type_);
        field("in_game_screen_position_", in_game_screen_position_);
        field("weapon_shot_type_", weapon_shot_type_);
    }

private:
    ControllerType controller_type_ = ControllerType::Left;
    SNSType view_sns_type_ = SNSType::Facebook;
    bool sound_ = true;
    std::string uuid_ = "0123456789012345";
    bool valid_uuid_ = false;
    bool loaded_from_firebase_ = false;
    int32_t in_game_screen_type_ = 0;
    int32_t in_game_screen_position_ = 0;
    int32_t weapon_shot_type_ = 0;
};
