// CDeclView: one declaration as a report-form tree.
#include "acct/DeclView.h"

#include "acct/AcctPlanView.h"
#include "acct/AcctSettings.h"
#include "acct/DeclHandler.h"
#include "acct/DeclListView.h"
#include "db/TableRegistry.h"
#include "platform/Literal.h"

using namespace plat::literals;

namespace {

constexpr int kNodeBase = 41;

}  // namespace

CDeclView::CDeclView() {
  m_treeBase = CDeclHandler::kBase;
  m_pNodeBase = GetTable(kNodeBase);
  m_pOwnBase = GetTable(CDeclHandler::kListBase);
  m_ownWindow = CDeclListView::kWindow;
  m_refsWindow = CDeclListView::kRefsWindow;
  // With p=1 the user is asked where to look, and the answer picks window 25 for 1, 26 for 2 and
  // 67 otherwise. With p=3 the result is Last_S.
  m_checkExpr =
      "|t,p,v,k|if(p=1,list(k:=Alert('Где искать?','Синтетика','Аналитика', 'Регистры'),"
      "if(k=1,25,if(k=2,26,67))),if(p=3,Last_S,))"_w;
}

void CDeclView::Prepare() {
  m_useSecond = AcctSettingLogical(AcctSetting::Ctrl_Talm);
  m_problemsOnly = AcctSettingLogical(AcctSetting::NO_RCNTS);
  SwitchTreeMode(m_pOwner);
}

// TreeLevelAction sees the action first, and the report-form view then handles what it returns.
int CDeclView::FilterAction(int action) { return CRepFormView::FilterAction(TreeLevelAction(m_pOwner, action)); }
