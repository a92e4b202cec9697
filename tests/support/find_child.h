// Finds a named child widget (or other object) of a window or page for a test.
//
// Pages and windows name the children that tests drive (setObjectName) rather
// than handing them out through getters. FindChild looks the name up among all
// descendants of the parent; when no descendant of that type carries the name,
// the current test fails with a message naming the widget, and the result is
// null.
#pragma once

#include <gtest/gtest.h>

#include <QObject>
#include <QString>
#include <cstdio>
#include <memory>

template <class T>
T* FindChild(const QObject* parent, const QString& name) {
  if (parent == nullptr) {
    ADD_FAILURE() << "no parent to look for the child \"" << name.toStdString() << "\" in";
    std::fflush(stdout);
    return nullptr;
  }
  T* child = parent->findChild<T*>(name);
  if (child == nullptr) {
    ADD_FAILURE() << "no " << T::staticMetaObject.className() << " named \"" << name.toStdString() << "\" under "
                  << parent->metaObject()->className() << " \"" << parent->objectName().toStdString() << "\"";
    // A test that goes on with the null pointer crashes: the message must be out first.
    std::fflush(stdout);
  }
  return child;
}

template <class T, class Parent>
T* FindChild(const std::unique_ptr<Parent>& parent, const QString& name) {
  return FindChild<T>(static_cast<const QObject*>(parent.get()), name);
}
