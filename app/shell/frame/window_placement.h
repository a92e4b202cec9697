// Places the main window's companion windows (the MIB Information window and
// the help window) beside it instead of over its toolbar and tree, and keeps
// the places the operator gives them between runs (the window layout file).
#pragma once

#include <QPoint>
#include <QSize>
#include <QString>

class QWidget;

// The top-left corner for a window of `size` beside `owner`: to its right
// when there is room on the owner's screen, else to its left, else at the
// screen's right edge (over the owner's right part, never its left part).
QPoint PlaceBeside(const QWidget* owner, const QSize& size);

// Gives `window` the place and size kept under `key` in the window layout,
// or a place beside `owner` when none is kept (or it no longer fits).
void RestoreOrPlaceBeside(QWidget* window, const QWidget* owner, const QString& key);

// Keeps the place and size of `window` under `key` in the window layout.
void RememberPlace(const QWidget* window, const QString& key);
