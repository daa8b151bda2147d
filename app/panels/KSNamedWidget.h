#pragma once

#include <QWidget>

// A child widget under the object name the style sheet and the tests know
// it by.
template <class Widget>
Widget* KSNamedWidget(QWidget* parent, const char* name)
{
    auto* widget = new Widget(parent);
    widget->setObjectName(name);
    return widget;
}
