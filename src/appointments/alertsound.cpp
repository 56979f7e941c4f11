/*
 * Plays a wave file through one reused QSoundEffect, with the system beep as the fallback.
 * PlayAlert asks player() for the player in use: the one setPlayer stored, or else a static
 * EffectPlayer. A path that is no file, or a false from playWave, ends in beep().
 */
#include "appointments/alertsound.h"

#include <QApplication>
#include <QFileInfo>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace alertsound {

namespace {
class EffectPlayer : public Player {
public:
    bool playWave(const QString& path) override {
        if (QMediaDevices::audioOutputs().isEmpty()) return false;
        if (!m_effect) {
            m_effect = new QSoundEffect(qApp);
            // Loading is asynchronous: a file that turns out unreadable beeps instead.
            QObject::connect(m_effect, &QSoundEffect::statusChanged, m_effect, [effect = m_effect] {
                if (effect->status() == QSoundEffect::Error) QApplication::beep();
            });
        }
        const QUrl url = QUrl::fromLocalFile(path);
        if (m_effect->source() != url) m_effect->setSource(url);
        // An error still standing here belongs to an earlier load of the same source:
        // statusChanged will not fire again, so false makes PlayAlert beep.
        if (m_effect->status() == QSoundEffect::Error) return false;
        m_effect->play();
        return true;
    }
    void beep() override { QApplication::beep(); }

private:
    QSoundEffect* m_effect = nullptr;
};

Player*& current() {
    static Player* p = nullptr;
    return p;
}
}  // namespace

Player& player() {
    static EffectPlayer real;
    return current() ? *current() : real;
}

void setPlayer(Player* p) { current() = p; }

void PlayAlert(const QString& path) {
    Player& p = player();
    if (!QFileInfo(path).isFile() || !p.playWave(path)) p.beep();
}

}  // namespace alertsound
