/*
 * Registers the application object as the global one, deletes its windows at the end, and gives
 * the hooks here defaults that claim nothing.
 */
#include "app/SystemApp.h"

CSystemApp* g_pSystemApp = nullptr;

CSystemApp::CSystemApp() {
  g_pSystemApp = this;
  m_copiedCell.m_record = -1;  // no cell copied yet
  InstallDbHooks();
}

CSystemApp::~CSystemApp() {
  DeleteWindows(0);
  // A later application object may have taken the pointer over.
  if (g_pSystemApp == this) g_pSystemApp = nullptr;
}

bool CSystemApp::UpgradeTable(CDbTable*, int, double, double, bool*) { return false; }
bool CSystemApp::OnBaseFileMissing(std::string&, int, double) { return false; }
void CSystemApp::OnDatabaseOpened() {}
void CSystemApp::OnUserLoggedIn() {}
bool CSystemApp::CreateTableHandler(CDbTable*) { return false; }
void CSystemApp::OnBasesUpdated() {}
void CSystemApp::InitPaths() {}
