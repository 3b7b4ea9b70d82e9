// The order of sorted list and combo boxes: the texts' bytes compared one by
// one, with ASCII letters taken as lower case. Never a locale order: sorted
// lists rely on blanks and digits keeping their byte values (" 9 -" sorts
// before "10 - Maximal").
#pragma once

#include <QByteArray>
#include <QString>

namespace ui {

// The text as the order sees it: its UTF-8 bytes with ASCII letters in lower
// case. Two texts order as their keys do byte by byte (unsigned), a key that
// is a prefix of the other first; equal keys are texts equal without regard
// to ASCII case.
QByteArray ItemSortKey(const QString& text);
int CompareSortKeys(const QByteArray& left, const QByteArray& right);

// Negative, zero or positive as `left` sorts before, with or after `right`.
int CompareItemText(const QString& left, const QString& right);

} // namespace ui
