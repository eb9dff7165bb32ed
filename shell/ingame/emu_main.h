// The emulator host: the layer that owns the board, runs it frame by frame, feeds it the player's touches and shows
// its picture. There is one at a time. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "emulator/board/rom_patch_qvessa.h"
#include "platform/engine/scene/layer.h"
#include "shell/ingame/board_picture.h"
#include "shell/ingame/board_sound.h"
#include "shell/ingame/play_status.h"
#include "shell/ingame/steering.h"

class EmuMain : public engine::Layer {
public:
    ~EmuMain() override;

    // Sets the board up and runs it to the start of play. A failure is logged with its reason.
    bool init(int difficulty, bool fullPower, unsigned highScore);

    void pauseEmulator();
    // Also goes on after a game over. The player has to touch again to steer.
    void resumeEmulator();
    // The title has reported game over, and nothing runs until play is resumed.
    bool isEmulatorExecuteEnd() const { return executeEnd; }
    // Runs the title, unseen and unheard, from its game over to where play goes on. False if it does not get there.
    bool toContinue(bool fullPower);

    // A paid bomb goes off even when the stock is empty. Ignored for a while after the last one.
    void requestBomb(bool paid);
    // A bomb asked for now would be one more bomb fired.
    bool isBombButtonEnabled() const;
    bool hasNoBomb() const { return noBomb; }

    const PlayStatus& getStatus() const { return status; }
    void clearStageClearEvent() { status.stageClearEvent = false; }
    // It ends in 0, or in 9 if the no-death mode had a share in it.
    uint32_t getScore() const;
    // In normalised screen coordinates: from -1 to 1 across the visible area, y upward.
    engine::Point getShipPosition() const { return shipPosition; }

    void setSoundMode(bool on) { sound.getStream().setMasterVolume(on ? 1.0F : 0.0F); }
    // Fire only while a finger steers.
    void setShotTouchControlFlag(bool on) { shotTouchControl = on; }
    void setNoDeathFlag(bool on);
    // Keep the picture's own shape, and move it to the top of a tall screen.
    void setFixAspectRatioFlag(bool on);
    void setVPositionFlag(bool on);
    bool getFixAspectRatioFlag() const { return fixAspectRatio; }
    bool getVPositionFlag() const { return vPosition; }
    // The picture's upward shift in design units, and the fraction of the visible height that it covers.
    float getCenterOffset() const;
    float getEmulatorScreenHeight() const { return placement.screenHeightRate; }

    // The stereo frames of sound that are waiting to be played.
    int getSoundBacklog() const { return sound.getStream().getBufferedSoundSize(); }
    void toBackgroundProcess() { sound.getStream().toBackgroundProcess(); }
    // A new stream at full volume, for after the background: the old one may have lost its device meanwhile.
    void restartSound() { sound.openStream(); }

protected:
    void update(float dt) override;

private:
    enum class BombRequest { None, Plain, Paid };

    bool setupDrawTex();
    bool setupEmulator(int difficulty);
    bool restartEmulator(bool fullPower, unsigned highScore);
    void listenForTouches();
    void setAspectRatio();
    void endNoDeath();
    bool runUnseenUntil(uint32_t event, int frameLimit);

    void playEmulator();
    uint32_t collectKeys();
    uint32_t fireRequestedBomb();
    void runFrame(bool draw);
    void checkPlayerStatus();

    BoardPicture* picture = nullptr;
    BoardSound sound;
    RomPatch_qvessa patches;
    std::vector<uint8_t> startState;
    engine::RefPtr<engine::MultiTouchListener> touchListener;

    engine::Size frameSize;
    PicturePlacement placement;
    bool fixAspectRatio = false;
    bool vPosition = false;

    bool paused = false;
    bool executeEnd = false;
    PlayStatus status;
    engine::Point shipPosition;
    // Every ship that enters play gets full power.
    bool fullPowerPending = false;
    bool noDeath = false;
    bool noDeathUsed = false;

    Steering steering;
    bool shotTouchControl = false;
    int32_t shotPhase = 0;
    BombRequest bombRequest = BombRequest::None;
    // In emulated frames.
    int32_t bombCooldown = 0;
    int32_t bombCount = 0;
    bool noBomb = false;
};
