/*
 * Hands key and mouse input directly to a widget, a press and then its release, and runs the event
 * queue so that a test sees the result on return.
 */
#pragma once
// Input sent straight to a widget, as the user's would arrive, with the
// events it causes processed.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace guitest {

inline void Settle() {
  // Handling one event can post others, so a single round may not reach the last of them.
  for (int i = 0; i < 10; ++i) QApplication::processEvents();
}

inline void Press(QWidget* widget, Qt::Key key, const QString& text = QString()) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(widget, &release);
  Settle();
}

inline void Click(QWidget* widget, QPoint at) {
  QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  // The left button is no longer held at the release, hence NoButton in the state.
  QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
  Settle();
}

}  // namespace guitest
