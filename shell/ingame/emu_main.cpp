/*
 * Runs the emulated board inside a layer. init loads the archive, sets up the board and brings it
 * to the start of play; after that each update asks the sound how many frames are due, gathers the
 * keys, runs the frames and uploads the picture. After each frame the title's memory is read for
 * the ship, the bombs and the status. Game over stops the updates until resumeEmulator, which a
 * caller may precede with toContinue.
 */
#include "shell/ingame/emu_main.h"

#include <string>
#include <utility>

#include "emulator/board/kelemu.h"
#include "emulator/rom/archive_settings.h"
#include "emulator/rom/rom_file.h"
#include "platform/engine/app/runtime.h"
#include "platform/engine/base/file_utils.h"
#include "platform/engine/base/log.h"
#include "platform/engine/system/config.h"
#include "shell/ingame/title_memory.h"

using namespace engine;

namespace {

const std::string ARCHIVE_PATH = "res/ingame/img.dat";
constexpr int32_t START_STATE_ENTRY = 0;

constexpr int PICTURE_Z_ORDER = 1;
// After every widget on the screen.
constexpr int TOUCH_PRIORITY = 9999;

// All in emulated frames.
constexpr int RESTART_FRAME_LIMIT = 120;
// About 33 seconds of the board's own time at 54.9 Hz.
constexpr int CONTINUE_FRAME_LIMIT = 1800;
constexpr int32_t SHOT_PERIOD = 8;
constexpr int32_t SHOT_FRAMES = 2;
constexpr int32_t BOMB_COOLDOWN = 120;
// The title takes a moment to use up a bomb. Until then a paid one would be counted as stock.
constexpr int32_t BOMB_STOCK_DELAY = 8;

// How much of the picture the ship's field takes up.
constexpr Point FIELD_EXTENT{0.9F, 0.8F};
// The last digit of a score made with the help of the no-death mode.
constexpr uint32_t NO_DEATH_DIGIT = 9;

bool failSetup(const std::string& reason) {
    logError("emulator", reason);
    return false;
}

bool readArchive(KELEMUPROCESS::RomFile& archive) {
    const auto settings = ArchiveSettings::parse(config::text("archive.key"), config::integer("archive.startOffset"),
                                                 config::text("archive.generator"));
    if (!settings) return failSetup("the archive settings are malformed");

    ARCDATAINFO input = settings->readerInput();
    if (archive.loadArc(input, ARCHIVE_PATH)) return true;
    // Not the settings' fault, so they are not blamed.
    if (!archive.getRefusal().empty()) return failSetup(ARCHIVE_PATH + " is refused: " + archive.getRefusal());
    return failSetup(ARCHIVE_PATH +
                     (fileExists(ARCHIVE_PATH) ? " does not read with these archive settings" : " is missing"));
}

// The start state alone would run a board of empty ROMs, which shows nothing at all.
bool holdsRomImages(const KELEMUPROCESS::RomFile& archive) {
    // Entry 0 is the start state and does not count; a single other entry with bytes in it is
    // enough.
    for (int32_t entry = START_STATE_ENTRY + 1; entry < archive.getRomImageCount(); ++entry)
        if (archive.getRomImageSize(entry) > 0) return true;
    return false;
}

// From -1 at one edge of the field to 1 at the other.
float shipCoordinate(const title_memory::ShipAxis& axis) {
    // With a range from 10 to 110, a word of 35 lies 25 from the edge and gives 50 / 100 - 1 =
    // -0.5. The two ends must differ, or this divides by zero.
    const int32_t fromEdge = kelemu_getWord68000Memory(axis.address) - axis.lowest;
    return static_cast<float>(2 * fromEdge) / static_cast<float>(axis.highest - axis.lowest) - 1;
}

}  // namespace

EmuMain::~EmuMain() {
    // Null if init failed before listenForTouches. The handlers hold a bare this, so the listener
    // must not outlive the layer.
    if (touchListener) input().removeListener(touchListener.get());
    kelemu_releaseEmulator();
}

bool EmuMain::init(int difficulty, bool fullPower, unsigned highScore) {
    // The order matters: the board draws into the picture's pixels, so the picture comes before
    // setupEmulator, which in turn fills the start state that restartEmulator loads.
    if (!Layer::init() || !setupDrawTex()) return false;
    if (!setupEmulator(difficulty) || !restartEmulator(fullPower, highScore)) return false;

    setName("EmuMain");
    // Taken before setAspectRatio, which fits the picture to it.
    frameSize = view().getFrameSize();
    listenForTouches();
    setAspectRatio();
    scheduleUpdate();
    return true;
}

bool EmuMain::setupDrawTex() {
    picture = create<BoardPicture>();
    addChild(picture, PICTURE_Z_ORDER);
    return picture != nullptr;
}

bool EmuMain::setupEmulator(int difficulty) {
    KELEMUPROCESS::RomFile archive;
    if (!readArchive(archive)) return false;
    if (!holdsRomImages(archive)) return failSetup(ARCHIVE_PATH + " holds no ROM images");
    if (!kelemu_setupEmulator(TITLE_TYPE_HALVEX, archive.getRomImageList(), archive.getRomImageSizeList(),
                              archive.getRomImageCount()))
        return failSetup(ARCHIVE_PATH + " does not hold the title's ROM images");

    // The board gets the sprite's own memory, so the pixels must not be resized while it runs.
    kelemu_setDrawBuffer(picture->getPixels(), BoardPicture::BUFFER_WIDTH, BoardPicture::BUFFER_HEIGHT);
    kelemu_setDifficulty(difficulty);
    patches.setPatchData();
    patches.setPatchData2nd();
    kelemu_setupExCode();

    const uint8_t* state = archive.getRomImage(START_STATE_ENTRY);
    // Copied, because the archive ends with this function while each restart needs the state
    // again.
    startState.assign(state, state + archive.getRomImageSize(START_STATE_ENTRY));
    return true;
}

bool EmuMain::restartEmulator(bool fullPower, unsigned highScore) {
    // A new game begins with the mode off and its mark on the score cleared.
    endNoDeath();
    if (!startState.empty()) {
        if (!kelemu_loadState(startState.data(), static_cast<int32_t>(startState.size())))
            return failSetup("the board refuses the start state in " + ARCHIVE_PATH);
        fullPowerPending = fullPower;
    }
    // A title that takes longer is shown getting there.
    runUnseenUntil(EXEC_STATUS_PLAY_START, RESTART_FRAME_LIMIT);
    kelemu_setHighScore(highScore);
    return true;
}

void EmuMain::listenForTouches() {
    steering = Steering{view().getVisibleSize()};
    touchListener = create<MultiTouchListener>();
    touchListener->onBegan = [this](std::span<const Touch> touches) { steering.onTouch(touches); };
    touchListener->onMoved = [this](std::span<const Touch> touches) { steering.onMove(touches); };
    touchListener->onEnded = [this](std::span<const Touch> touches) { steering.onRelease(touches); };
    input().addListener(touchListener.get(), TOUCH_PRIORITY);
}

// Steps the board without drawing, input or sound until the wanted status appears, and returns
// false if the limit passes first. The one buffer handed over is overwritten frame after frame.
bool EmuMain::runUnseenUntil(uint32_t event, int frameLimit) {
    // Nothing is queued, but the board must not write into a buffer that was.
    sound.handOverBuffer();
    for (int frame = 0; frame < frameLimit; ++frame) {
        kelemu_execEmulator(false);
        if (kelemu_getExecuteStatus(EXEC_KIND_STATUS) == event) return true;
    }
    return false;
}

void EmuMain::update(float) {
    // executeEnd is set at game over and, like paused, is cleared by resumeEmulator.
    if (executeEnd || paused) return;
    playEmulator();
    picture->upload();

    // A changed frame needs a new fit, or the picture would keep the old proportions.
    if (view().getFrameSize() != frameSize) {
        frameSize = view().getFrameSize();
        setAspectRatio();
    }
}

void EmuMain::playEmulator() {
    const int frames = sound.framesDue();
    // Leaves before the keys are collected, so a bomb request waits for the next frame that is
    // run.
    if (frames == 0) return;
    kelemu_setKeyInputData(collectKeys());
    // When two frames are due, both get the same keys and only the second is drawn.
    for (int frame = 1; frame <= frames; ++frame) runFrame(frame == frames);
}

uint32_t EmuMain::collectKeys() {
    uint32_t keys = fireRequestedBomb();
    // Automatic fire: of the phases 0 to 7 the shot key is down when 0 or 1 is sampled. With
    // shotTouchControl it also needs a finger on the screen.
    if (shotPhase < SHOT_FRAMES && (steering.isHeld() || !shotTouchControl)) keys |= KEY_SHOT;
    if (status.controlsActive) keys |= steering.movePlayerPosition({placement.dragScaleX, placement.dragScaleY});
    return keys;
}

uint32_t EmuMain::fireRequestedBomb() {
    if (bombRequest == BombRequest::None) return 0;
    // A paid bomb is put in stock only if there is none, so the press has something to fire and
    // existing stock is left alone.
    if (bombRequest == BombRequest::Paid && kelemu_getWord68000Memory(title_memory::BOMB_STOCK) == 0)
        kelemu_setWord68000Memory(title_memory::BOMB_STOCK, 1);
    bombRequest = BombRequest::None;
    bombCooldown = BOMB_COOLDOWN;
    return KEY_BOMB;
}

void EmuMain::runFrame(bool draw) {
    sound.handOverBuffer();
    kelemu_execEmulator(draw);
    // After the board has drawn, or the new picture would cover the stripe.
    if (draw && noDeath) picture->debugDrawEmulatorBuffer();
    checkPlayerStatus();
    // The cooldown starts at 120 and drops at the end of each frame, so the count stands still for
    // the eight frames from 120 to 113 and is read again at 112.
    if (bombCooldown <= BOMB_COOLDOWN - BOMB_STOCK_DELAY)
        bombCount = kelemu_getWord68000Memory(title_memory::BOMB_STOCK);
    sound.queueFrame();

    // The sound is paused along with the updates, as no further frames will be queued for it.
    if (kelemu_getExecuteStatus(EXEC_KIND_STATUS) == EXEC_STATUS_GAME_OVER) {
        sound.getStream().pauseSound();
        executeEnd = true;
    }
    shotPhase = (shotPhase + 1) % SHOT_PERIOD;
    if (bombCooldown > 0) --bombCooldown;
    steering.catchUp();
}

void EmuMain::checkPlayerStatus() {
    const bool shipEntered =
        status.track(kelemu_getExecuteStatus(EXEC_KIND_STATUS), kelemu_getExecuteStatus(EXEC_KIND_FLAGS));
    if (shipEntered && fullPowerPending) kelemu_setWord68000Memory(title_memory::SHIP_POWER, title_memory::FULL_POWER);
    // While the player has no control, the last answer stands.
    if (status.controlsActive) noBomb = bombCount < 1;
    // Each coordinate runs from -1 to 1 across the field, which is smaller than the picture: a
    // ship at the far edge in x lies at 0.9 of the way from the picture's centre to its side.
    shipPosition = placement.toScreen(
        {shipCoordinate(title_memory::SHIP_X) * FIELD_EXTENT.x, shipCoordinate(title_memory::SHIP_Y) * FIELD_EXTENT.y});
}

void EmuMain::pauseEmulator() {
    sound.getStream().pauseSound();
    paused = true;
}

void EmuMain::resumeEmulator() {
    sound.resume();
    // A finger may have been lifted during the pause, so no hold is carried over.
    steering.letGo();
    paused = false;
    executeEnd = false;
}

bool EmuMain::toContinue(bool fullPower) {
    endNoDeath();
    // Gives up after the limit and leaves the wish for full power as it was. Success does not
    // restart the updates; that takes resumeEmulator.
    if (!runUnseenUntil(EXEC_STATUS_CONTINUE_POINT, CONTINUE_FRAME_LIMIT)) return false;
    fullPowerPending = fullPower;
    return true;
}

void EmuMain::requestBomb(bool paid) {
    // Just noted here; the key is pressed when the next frames collect their input. Requests
    // during the cooldown are dropped.
    if (bombCooldown == 0) bombRequest = paid ? BombRequest::Paid : BombRequest::Plain;
}

bool EmuMain::isBombButtonEnabled() const {
    return status.controlsActive && bombCooldown < 1 && bombRequest == BombRequest::None;
}

uint32_t EmuMain::getScore() const {
    uint32_t score = 0;
    for (uint32_t offset = 0; offset < title_memory::SCORE_BYTES; ++offset) {
        const uint8_t digits = kelemu_getByte68000Memory(title_memory::SCORE + offset);
        // Each byte holds two decimal digits, the highest pair first: 0x12 then 0x34 gives 12,
        // then 1234. The final step adds one more digit, making 12340, or 12349 if the no-death
        // mode was used.
        score = score * 100 + (digits >> 4) * 10 + (digits & 0xF);
    }
    return score * 10 + (noDeathUsed ? NO_DEATH_DIGIT : 0);
}

void EmuMain::setNoDeathFlag(bool on) {
    patches.setNoDeath(on);
    noDeath = on;
    // Switching the mode off leaves this set, so the score stays marked until endNoDeath.
    if (on) noDeathUsed = true;
}

void EmuMain::endNoDeath() {
    setNoDeathFlag(false);
    noDeathUsed = false;
}

void EmuMain::setFixAspectRatioFlag(bool on) {
    // exchange returns the old value, so setting the same value again does not place the picture
    // anew.
    if (std::exchange(fixAspectRatio, on) != on) setAspectRatio();
}

void EmuMain::setVPositionFlag(bool on) {
    if (std::exchange(vPosition, on) != on) setAspectRatio();
}

void EmuMain::setAspectRatio() {
    // The placement is kept as well as applied, since the drag scale, the ship's position and
    // getCenterOffset are worked out from it.
    placement = PicturePlacement::fit(frameSize, fixAspectRatio, vPosition);
    picture->place(placement);
}

// Turns the offset from a share of the visible height into a distance on the screen.
float EmuMain::getCenterOffset() const { return placement.centerOffset * view().getVisibleSize().height; }
