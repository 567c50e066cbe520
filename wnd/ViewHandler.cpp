#include "wnd/ViewHandler.h"

void CViewHandler::GetDisplayValue(int, CValue*) {}
void CViewHandler::OnColumn(int, CValue*, CValue*, bool) {}
