#pragma once
// The engine's own view behaviours, by window number.
#include "wnd/BlankListView.h"
#include "wnd/ColListView.h"
#include "wnd/DbfBrowseView.h"
#include "wnd/FmlListView.h"
#include "wnd/ItemListView.h"
#include "wnd/PanelView.h"
#include "wnd/RegisterViews.h"
#include "wnd/RightsEditView.h"
#include "wnd/ValueListView.h"

// The behaviour of window number, or null; due says whether the number has
// one (so that null with due set means it could not be made).
CViewHandler* CreateEngineViewHandler(int number, bool& due);
