#pragma once
// The reminder sound: a wave file played once without waiting, the system beep
// when the file is missing or cannot be played. The player is an interface so
// that tests can record what was played.
#include <QString>

namespace alertsound {

class Player {
public:
    virtual ~Player() = default;
    // Starts playing the file and returns at once; false when it cannot be played
    // (no sound device, not a wave file it can read).
    virtual bool playWave(const QString& path) = 0;
    virtual void beep() = 0;
};

// The player in use: Qt Multimedia's QSoundEffect unless a test set another.
Player& player();
// Replaces the player; nullptr restores the real one. The caller keeps ownership.
void setPlayer(Player* p);

// Plays `path` once, or beeps when it does not exist or cannot be played.
void PlayAlert(const QString& path);

}  // namespace alertsound
