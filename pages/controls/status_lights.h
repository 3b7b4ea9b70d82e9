// The state icons of the status page: a traffic light with one lamp lit.
#pragma once

#include <QPixmap>

inline constexpr int kIconRunning = 187; // green
inline constexpr int kIconPending = 188; // amber
inline constexpr int kIconStopped = 189; // red

QPixmap StatusLightIcon(int iconId);
