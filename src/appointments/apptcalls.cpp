/*
 * Connects the appointment dialog's call buttons to modSkypeCall and draws their pictures.
 * ApptCallBar registers itself as the view for kFormName and places, ends and mutes calls under
 * that same name; status text and mute caption come back through setCallStatus and setMuteCaption.
 * The bar keeps plain pointers to widgets it does not create, so they must stay alive while it is
 * used.
 */
#include "appointments/apptcalls.h"

#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "widgets/lookups.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"

using namespace modGeneral;

void PictureButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const QString caption = opt.text;
    // Text and icon are taken out of the option so that the style draws only the bare button; both
    // are painted separately below.
    opt.text.clear();
    opt.icon = QIcon();
    p.drawControl(QStyle::CE_PushButton, opt);
    const QRect r = rect().adjusted(3, 3, -3, -3);
    // The picture gets what one line of text leaves free, held between 8 and 20 pixels. In a
    // button 40 high, r is 34 high; with a 16 pixel font the side is 34 - 16 - 2 = 16.
    const int side = qMin(20, qMax(8, r.height() - fontMetrics().height() - 2));
    const QPixmap pm = icon().pixmap(side, side, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    p.drawPixmap(r.center().x() - side / 2 + 1, r.top() + 1, pm);
    // QRect's bottom() is top + height - 1, so an r 34 high with a side of 16 leaves 33 - 16 - 1 =
    // 16 pixels for the caption.
    const QRect textRect(r.left(), r.top() + side + 1, r.width(), r.bottom() - r.top() - side - 1);
    p.drawItemText(textRect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextShowMnemonic, palette(), isEnabled(), caption,
                   QPalette::ButtonText);
}

namespace apptcalls {

namespace {
// A telephone handset, drawn in a 32 x 32 box.
QPainterPath handset() {
    QPainterPath path;
    path.moveTo(6, 4);
    path.cubicTo(2, 8, 4, 18, 14, 27);
    path.cubicTo(20, 31, 26, 30, 28, 26);
    path.lineTo(22, 20);
    path.lineTo(18, 23);
    path.cubicTo(14, 21, 11, 18, 9, 14);
    path.lineTo(12, 10);
    path.closeSubpath();
    return path;
}
}  // namespace

QIcon Picture(int index) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    if (index == 1) {
        // Mute: a microphone, struck through.
        p.setBrush(QColor(90, 90, 90));
        p.drawRoundedRect(QRectF(12, 3, 8, 16), 4, 4);
        QPen stand(QColor(90, 90, 90), 2.5);
        p.setPen(stand);
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock:
        // this starts at nine o'clock and sweeps through the bottom, giving the lower half.
        p.drawArc(QRectF(8, 8, 16, 15), 180 * 16, 180 * 16);
        p.drawLine(QPointF(16, 23), QPointF(16, 28));
        p.drawLine(QPointF(11, 28.5), QPointF(21, 28.5));
        p.setPen(QPen(QColor(200, 30, 30), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, 5), QPointF(27, 27));
    } else {
        const bool call = index == 2;
        p.setBrush(call ? QColor(20, 150, 40) : QColor(200, 30, 30));
        if (!call) {
            // Hung up: the handset turned down.
            p.translate(16, 16);
            // The shifts before and after make the box's centre (16, 16) the pivot; turned about
            // the corner, the handset would leave the pixmap.
            p.rotate(135);
            p.translate(-16, -16);
        }
        p.drawPath(handset());
    }
    p.end();
    return QIcon(pm);
}

}  // namespace apptcalls

const QString ApptCallBar::kFormName = QStringLiteral("frmAppt");

ApptCallBar::ApptCallBar(QPushButton* callNow, QPushButton* hangUp, QPushButton* mute, QGroupBox* frame, QLabel* status,
                         QObject* parent)
    : QObject(parent), m_buttons{callNow, hangUp, mute}, m_frame(frame), m_status(status) {
    modSkypeCall::RegisterCallView(kFormName, this, this);
}

ApptCallBar::~ApptCallBar() { modSkypeCall::UnregisterCallView(kFormName, this); }

void ApptCallBar::ShowCallButtons(long contact) {
    const bool show = contact > 0;
    for (QPushButton* b : m_buttons) b->setVisible(show);
    m_frame->setVisible(show);
    if (show) {
        // m_buttons runs call, hang up, mute, while Picture numbers them 2, 0, 1, so the two
        // indexes differ on purpose.
        m_buttons[0]->setIcon(apptcalls::Picture(2));
        m_buttons[1]->setIcon(apptcalls::Picture(0));
        m_buttons[2]->setIcon(apptcalls::Picture(1));
    }
}

void ApptCallBar::CallNow(long contact) {
    if (contact <= 0) return;
    const QString number = GetSkypeVoiceCallNum(qlonglong(contact));
    if (number.isEmpty()) {
        MsgBox("No Skype voice call phone for current contact.", vbOKOnly, kAppTitle);
        return;
    }
    modSkypeCall::PlaceSkypeCall(number, kFormName);
}

void ApptCallBar::HangUp() { modSkypeCall::HangUpSkypeCall(kFormName); }

void ApptCallBar::Mute() { modSkypeCall::MuteSkypeCall(kFormName); }

void ApptCallBar::EndOwnCall() {
    if (!modSkypeCall::HasCurrentCall() || modSkypeCall::CurrentCallForm() != kFormName) return;
    // The dialog is going: the call's last states are written nowhere.
    modSkypeCall::UnregisterCallView(kFormName, this);
    // The dialog is closing, so a failed hang-up is logged and the closing goes on, whereas
    // HangUp() lets the same error through to its caller.
    try {
        modSkypeCall::HangUpSkypeCall(kFormName);
    } catch (const std::exception& e) {
        LogErrors("frmAppt.Form_Unload", ErrNumber(e), ErrDescription(e));
    }
}

void ApptCallBar::setCallStatus(const QString& text) { m_status->setText(text); }

void ApptCallBar::setMuteCaption(const QString& caption) { m_buttons[2]->setText(caption); }
