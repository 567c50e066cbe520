/*
 * Runs the program from start to finish: it installs the Qt services, builds the application and
 * its helpers, wires the main frame to them, runs the event loop and takes it all down again. The
 * frame host is the hub, as menu choices and commands reach the application through callbacks set
 * on it. The services and the host are locals of RunShell registered through global setters, so
 * each registration must be undone before the function returns. Toolbar places and visibility go
 * to the settings on closing and come back at the next start.
 */
#include "gui/Shell.h"

#include "forms/PrintPreview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include "acct/AcctApp.h"
#include "acct/AcctEvaluator.h"
#include "acct/WorkPeriod.h"
#include "app/Period.h"
#include "app/ProgramFolder.h"
#include "app/RegKeys.h"
#include "app/SystemApp.h"
#include "builtins/Builtins.h"
#include "core/Evaluator.h"
#include "core/SysVars.h"
#include "db/BaseRegister.h"
#include "forms/BlankView.h"
#include "forms/CellParamSheet.h"
#include "gui/AcctDialogs.h"
#include "gui/ChildFrame.h"
#include "gui/HelpMode.h"
#include "gui/IdleDriver.h"
#include "gui/MFrame.h"
#include "gui/QtFrameHost.h"
#include "gui/QtPrinter.h"
#include "gui/QtRawSpooler.h"
#include "gui/QtSettings.h"
#include "gui/QtColor.h"
#include "gui/QtText.h"
#include "gui/QtUi.h"
#include "gui/WndDialogs.h"
#include "platform/Settings.h"
#include "platform/Ui.h"
#include "wnd/CellEdit.h"
#include "wnd/Frame.h"
#include "wnd/MainFrameRules.h"

namespace gui {

namespace {

// Set only while the host in RunShell exists, and null before and after, so users of ShellHost
// must allow for null.
CQtFrameHost* g_shellHost = nullptr;

constexpr int kCmdHelp = 57670;
constexpr int kCmdHelpContents = 57667;
constexpr int kCmdContextHelp = 57669;
constexpr int kCmdDefaultHelp = 57671;
constexpr int kCmdPreviewClose = 0xE300;

// What the main frame and the application handle themselves.
bool MainHandles(int id) {
  return id == plat::kCmdReloadWindows || (id >= kCmdBackColor && id <= kCmdNoBackground) ||
         id == kCmdHelp || id == kCmdHelpContents || id == kCmdContextHelp ||
         id == kCmdDefaultHelp;
}

CWndBase* ActiveWindow(CQtFrameHost& host) {
  // Null when no child is open or the child has no frame yet; callers pass the result on as it is.
  CChildFrame* child = host.ActiveChild();
  return child && child->Frame() ? child->Frame()->m_pWindow : nullptr;
}

// Wires the main frame's commands, menus, keys and help to the application.
void WireMainFrame(CQtFrameHost& host, CSystemApp& application, CHelpMode*& helpMode) {
  CMFrame& frame = *host.Frame();
  // The position pane shows the active cell editor's status while one has the focus.
  frame.Rules().m_editorStatus = [](std::string& out) {
    const CCellEdit* editor = CCellEdit::Active();
    if (!editor) return false;
    editor->GetStatusText(out);
    return true;
  };
  // Created before onMainCommand is set, because that callback captures the pointer by value and
  // would otherwise hold null for good.
  helpMode = new CHelpMode(frame);
  helpMode->onHelp = [&host, &application](int id) {
    if (id == -1) host.RouteCommand(kCmdDefaultHelp);
    else application.WinHelp(id);
  };
  // This test and onMainCommand below must agree: an id claimed here but not handled there would
  // do nothing.
  host.mainHandles = [&application](int id) {
    return MainHandles(id) || application.HandlesAppCommand(id);
  };
  host.onMainCommand = [&host, &application, helpMode](int id) {
    CMFrame& f = *host.Frame();
    // The application has first claim on a command; the frame's own cases apply to what it
    // declines.
    if (application.OnAppCommand(id)) {
      return;
    } else if (id == plat::kCmdReloadWindows) {
      application.ReloadWindows(0);
    } else if (id >= kCmdBackColor && id <= kCmdNoBackground) {
      if (f.Rules().OnBackground(id)) f.ApplyBackground();
    } else if (id == kCmdHelp) {
      // An open child answers for its own context. Without one, the last tracked menu item picks
      // the topic, offset by kHelpIdCommand, and 0 opens the contents.
      CChildFrame* child = host.ActiveChild();
      if (child && child->Frame()) child->Frame()->OnCommandHelp(0);
      else application.WinHelp(application.m_trackedItem ? application.m_trackedItem + kHelpIdCommand
                                                          : 0);
    } else if (id == kCmdContextHelp) {
      helpMode->Start();
    } else if (id == kCmdHelpContents || id == kCmdDefaultHelp) {
      application.WinHelp(0);
    }
  };
  host.onMenuSelect = [&host, &application](int id) {
    application.m_selectedMenuItem = id;
    // Kept for the help command above. An id of 0 clears it too, so help asked for afterwards goes
    // to the contents.
    application.m_trackedItem = id;
    CMFrame& f = *host.Frame();
    if (id == 0) {
      host.ShowIdleMessage();
      return;
    }
    // The current text is an input to the message rule, so it has to be read before SetMessageText
    // replaces it.
    const std::string shown = FromQt(f.statusBar()->currentMessage());
    f.SetMessageText(f.Rules().GetMessageString(id, ActiveWindow(host), shown));
  };
}

// Notes the lock keys' state for the indicator panes, and turns Esc during
// print preview into the preview's close, which goes no further.
class CKeyWatcher : public QObject {
 public:
  // The filter sits on the application object, so it sees keys before whichever widget has the
  // focus. The frame is the parent and deletes the watcher.
  CKeyWatcher(CMFrame& frame, CQtFrameHost& host) : QObject(&frame), frame_(frame), host_(host) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~CKeyWatcher() override {
    // The application object may already be gone when the frame is destroyed, hence the test.
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    // Qt also delivers key events to window objects that are not widgets; the type test keeps
    // these out of the cast and keeps one key press from being noted twice. Keys typed in other
    // top-level windows, such as dialogs, are left alone.
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !watched->isWidgetType() ||
        static_cast<QWidget*>(watched)->window() != &frame_)
      return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Presses and releases are both noted, and before the Esc test, so the indicators also follow
    // keys that are swallowed below.
    frame_.NoteKey(*key);
    if (type == QEvent::KeyPress && key->key() == Qt::Key_Escape &&
        frame_.Rules().m_printPreview) {
      // To the frame of the form previewed, which closes its preview.
      const CMyPrev* preview = CMyPrev::Running();
      if (preview && preview->Frame() != 0) host_.PostCommand(preview->Frame(), kCmdPreviewClose);
      else if (CChildFrame* child = host_.ActiveChild())
        host_.PostCommand(child->Handle(), kCmdPreviewClose);
      // Esc is swallowed during a preview even when no frame was found to receive the close
      // command.
      return true;
    }
    return false;
  }

 private:
  CMFrame& frame_;
  CQtFrameHost& host_;
};

// The bars' places and visibility, kept as text in the profile's "Bars".
std::string BarsKey(const CSystemApp& application) {
  return ProfileKey(application.m_profileName) + "\\Bars";
}

// Without a stored state the bars stay as built. The two system variables are set in either case,
// after the restore, so they match what is on screen.
void RestoreBars(CMFrame& frame, const CSystemApp& application) {
  std::string state;
  if (plat::Settings().ReadText(BarsKey(application), "State", state))
    frame.restoreState(QByteArray::fromBase64(QByteArray::fromStdString(state)));
  // isHidden tells whether the bar itself was hidden; isVisible would also be false merely because
  // the frame is not shown yet.
  SetSysVarLogical(SysVar::ISTOOLS, !frame.ToolBar()->isHidden());
  SetSysVarLogical(SysVar::ISSTATUS, !frame.statusBar()->isHidden());
}

// saveState yields binary data, so it is stored as Base64 text; RestoreBars decodes the same key
// and name.
void SaveBars(CMFrame& frame, const CSystemApp& application) {
  plat::Settings().WriteText(BarsKey(application), "State",
                             frame.saveState().toBase64().toStdString());
}

}  // namespace

CQtFrameHost* ShellHost() { return g_shellHost; }

// Looks for the Russian "qtbase" file in Qt's translations folder. False means it was not found,
// and Qt's dialogs then keep their built-in texts.
bool LoadQtRussian(QTranslator& translator) {
  return translator.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

int RunShell(QApplication& app, const ShellOptions& options) {
  QApplication::setApplicationName(QString::fromLatin1(kAppName));
  QApplication::setWindowIcon(ProgramIcon());

  // Qt's own dialogs (files, colours, fonts) speak Russian when the
  // translations are installed.
  QTranslator qtRussian;
  const bool translated = LoadQtRussian(qtRussian);
  if (translated) QApplication::installTranslator(&qtRussian);
  // Before the windows register is read: a window writes its zero colours
  // back as these values.
  InstallPaletteColors(QApplication::palette());

  CQtSettings settings(options.settingsFile.isEmpty() ? CQtSettings::DefaultFile()
                                                      : options.settingsFile);
  // The previous service is kept for restoring at the end, as this one is a local; the dialogs,
  // printer and spooler follow the same pattern.
  plat::ISettings* previousSettings = plat::SetSettings(&settings);
  CQtUi ui;
  plat::SetUi(&ui);
  CAcctWndDialogs dialogs;
  plat::IWndDialogs* previousDialogs = plat::SetWndDialogs(&dialogs);
  // The form designer's cell sheet runs over the dialogs just installed.
  CBlankView::Dialogs().editCells = &CClParam::EditCells;
  QtPrinter printer;
  plat::IPrinter* previousPrinter = plat::SetPrinter(&printer);
  QtRawSpooler spooler;
  plat::IRawSpooler* previousSpooler = plat::SetRawSpooler(&spooler);

  const std::string programFolder = options.programFolder.isEmpty()
                                        ? ChooseProgramFolder()
                                        : options.programFolder.toStdString();
  const QString dataSet = options.dataSetFolder.isEmpty()
                              ? QCoreApplication::applicationDirPath() + QStringLiteral("/data")
                              : options.dataSetFolder;
  // The exit code stays 1 unless the event loop is reached, so a folder or start-up failure
  // reports an error.
  int rc = 1;
  if (PrepareProgramFolder(programFolder, dataSet.toStdString())) {
    // The objects of the run, taken down in reverse order: the accounting
    // application, its working period, its evaluator (the built-ins
    // installed first) and the register of open bases.
    const std::unique_ptr<CAcctApp> acct = InitAcctApp();
    CAcctApp& application = *acct;
    CWorkPeriod period;
    InstallBuiltins();
    CAcctEvaluator evaluator;
    CBsReg openBases;
    CQtFrameHost host;
    plat::IFrameHost* previousHost = plat::SetFrameHost(&host);
    g_shellHost = &host;
    // Saving comes first: if it is refused or fails, the window stays open and the bars are not
    // stored. They are stored here because the frame still exists at this point.
    host.canClose = [&application, &host] {
      if (!application.SaveAllModified()) return false;
      if (host.Frame()) SaveBars(*host.Frame(), application);
      return true;
    };
    // Covers menu choices made while InitInstance runs; WireMainFrame then replaces it with the
    // fuller handler.
    host.onMenuSelect = [&application](int id) { application.m_selectedMenuItem = id; };
    host.onMenuDelete = [&application](int id) { return application.OnMenuDelete(id); };
    CIdleDriver idle(application);
    idle.onIdleUpdate = [&host] { host.IdleUpdate(); };
    host.onWake = [&idle] { idle.Wake(); };
    CHelpMode* helpMode = nullptr;
    // InitInstance must succeed and leave a main frame behind. If either is missing the loop is
    // skipped, but the teardown below still runs.
    if (application.InitInstance() && host.Frame()) {
      CMFrame& frame = *host.Frame();
      WireMainFrame(host, application, helpMode);
      RestoreBars(frame, application);
      new CKeyWatcher(frame, host);
      idle.WatchFirst();
      ui.SetMainWindow(&frame);
      frame.Rules().m_panesFrozen = false;
      // A zero timer fires once the event loop is running, so the callback sees a started program.
      // Holding options by reference works because RunShell does not return before the loop ends.
      if (options.onStarted) {
        QTimer::singleShot(0, &frame, [&frame, &options] { options.onStarted(frame); });
      }
      rc = app.exec();
    }
    host.DropFrames();  // their views must not outlive the windows
    // Comes after the frames are dropped but while the host is still registered, so the
    // application can reach it during its own exit.
    application.ExitInstance();
    ui.SetMainWindow(nullptr);
    plat::SetFrameHost(previousHost);
    g_shellHost = nullptr;
  }

  // Written out after ExitInstance, so that settings changed during shutdown are included, and
  // before the services are unregistered in reverse order.
  settings.Flush();
  plat::SetRawSpooler(previousSpooler);
  plat::SetPrinter(previousPrinter);
  plat::SetWndDialogs(previousDialogs);
  plat::SetUi(nullptr);
  plat::SetSettings(previousSettings);
  if (translated) QApplication::removeTranslator(&qtRussian);
  return rc;
}

}  // namespace gui
