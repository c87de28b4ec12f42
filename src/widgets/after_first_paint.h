#pragma once

// A callback for the moment after a widget's first frame: start-up work that the first frame
// does not show (the window icon, for one) runs then instead of delaying that frame.

#include <QWidget>
#include <functional>

// Runs `callback` once, queued after the first paint of `widget` or of a widget inside it (so
// the frame is finished and flushed first). Nothing runs when the widget is destroyed before.
void afterFirstPaint(QWidget* widget, std::function<void()> callback);
