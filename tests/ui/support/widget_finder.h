// Finds a page's controls as a screen reader does: by their accessible name,
// the text of their label (or of the button itself). Qt names a combo box on
// Linux by its current text and relates it to its label: the name the page
// gave it comes first.
#pragma once

#include <QAccessible>
#include <QList>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

namespace testing_support {

inline QString AccessibleName(QWidget* widget) {
    if (!widget->accessibleName().isEmpty())
        return widget->accessibleName();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// The one widget of type T under `root` named `name`; null, with a test
// failure, when there is none or more than one.
template <class T> T* FindControl(QWidget* root, const QString& name) {
    T* found = nullptr;
    for (T* widget : root->findChildren<T*>()) {
        if (AccessibleName(widget) != name)
            continue;
        EXPECT_EQ(found, nullptr) << "two controls named " << name.toStdString();
        found = widget;
    }
    EXPECT_NE(found, nullptr) << "no control named " << name.toStdString();
    return found;
}

template <class T> T* FindControl(const QWidget& root, const QString& name) {
    return FindControl<T>(const_cast<QWidget*>(&root), name);
}

} // namespace testing_support
