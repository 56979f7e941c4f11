#pragma once
// Window layouts are written in twips (15 to a pixel); these read and place
// widgets in twips. A placement with a negative width or height is skipped,
// so the widget keeps its previous place and size.
#include <QWidget>
#include <cmath>
#include <optional>

namespace twips {

using Opt = std::optional<double>;
inline constexpr std::nullopt_t keep = std::nullopt;

inline int px(double tw) { return int(std::lround(tw / 15.0)); }
inline double L(const QWidget* w) { return w->x() * 15.0; }
inline double T(const QWidget* w) { return w->y() * 15.0; }
inline double W(const QWidget* w) { return w->width() * 15.0; }
inline double H(const QWidget* w) { return w->height() * 15.0; }
inline double R(const QWidget* w) { return L(w) + W(w); }  // right edge
inline double B(const QWidget* w) { return T(w) + H(w); }  // bottom edge

// Returns false when the placement was skipped.
inline bool place(QWidget* w, Opt left, Opt top, Opt width = keep, Opt height = keep) {
    if (!w) return false;
    const double l = left ? *left : L(w), t = top ? *top : T(w);
    const double wd = width ? *width : W(w), ht = height ? *height : H(w);
    if (wd < 0 || ht < 0 || !std::isfinite(l) || !std::isfinite(t)) return false;
    w->setGeometry(px(l), px(t), px(wd), px(ht));
    return true;
}

// A border shape framing a control 15 twips outside each of its edges.
inline void frame(QWidget* shape, const QWidget* control) {
    place(shape, L(control) - 15, T(control) - 15, W(control) + 30, H(control) + 30);
}

}  // namespace twips
