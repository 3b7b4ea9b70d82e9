// What the record page tests do as a user: choose a drop-down entry, type
// into a field.
#pragma once

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace testing_support {

// Opens the list, moves to the entry and presses Return.
inline void Choose(QComboBox* combo, const QString& entry) {
    combo->showPopup();
    const int index = combo->findText(entry);
    ASSERT_GE(index, 0) << entry.toStdString();
    combo->view()->setCurrentIndex(combo->model()->index(index, 0));
    QTest::keyClick(combo->view(), Qt::Key_Return);
}

// Empties the field and types the text.
inline void Type(QWidget* control, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->clear();
    else if (auto* multiLine = qobject_cast<QPlainTextEdit*>(control))
        multiLine->clear();
    QTest::keyClicks(control, text);
}

} // namespace testing_support
