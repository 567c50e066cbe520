#pragma once
// The one QApplication of the GUI tests (offscreen), made before the first test.
class QApplication;

namespace guitest {
QApplication& App();
}
