// The order of sorted list and combo boxes: the texts' bytes compared one by
// one, with ASCII letters taken as lower case. Never a locale order: sorted
// lists rely on blanks and digits keeping their byte values (" 9 -" sorts
// before "10 - Maximal").
#pragma once

#include <QString>

namespace ui {

// Negative, zero or positive as `left` sorts before, with or after `right`.
int CompareItemText(const QString& left, const QString& right);

} // namespace ui
