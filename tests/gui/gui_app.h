#pragma once
// The one QApplication of the GUI tests (offscreen), made before the first test.
class QApplication;
class QObject;

namespace guitest {
QApplication& App();
// Once the start-up asks who logs in (window 14 runs modally for a choice),
// confirms its current row, the administrator "00", with the command of
// Ctrl+Enter. The watch lives as long as context.
void AnswerUserChoice(QObject* context);
}
