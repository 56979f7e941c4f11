#pragma once
// The keyboard focus on a drop-down list, a check box or an option button: the
// platform's style marks it faintly or not at all (not at all on a list with its own
// colours or border, nor on a window's first focus, before any Tab), so Space could
// change a setting the user did not see was chosen. A frame in the highlight colour
// surrounds such a control while it has the focus.
class QWidget;

namespace focusframe {

// From now on, for as long as `area` (a dialog, or a panel of a window) lives: the
// frame surrounds its drop-down list, check box or option button that has the focus.
void follow(QWidget* area);

// The control the area's frame surrounds now (nullptr when none).
QWidget* framed(const QWidget* area);

}  // namespace focusframe
