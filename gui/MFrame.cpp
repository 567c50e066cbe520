/*
 * Builds the main window and shows in it the texts, lock states and background it is handed. The
 * constructor sets the screen resolution and icon theme first, then puts the MDI area above a
 * second status bar and fills the toolbar and panes. Button presses and activation leave through
 * the callbacks onCommand and onActivate. Panes are found again by object name, and the picture
 * that ApplyBackground keeps is stretched anew whenever the viewport is resized.
 */
#include "gui/MFrame.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <cstring>

#include "core/Units.h"
#include "forms/DibImage.h"
#include "gui/QtColor.h"
#include "gui/QtText.h"
#include "platform/StringTable.h"

namespace gui {

// The header fixes the size: with fewer entries than kToolBarSize the rest would be 0 and show up
// as extra separators at the end.
const int kToolBarCommands[kToolBarSize] = {
    57664, 0,     57669, 0,     57635, 57634, 57637, 0,     33040, 33042, 33039, 0,    32999,
    0,     32896, 32897, 0,     33028, 33027, 0,     32771, 32772, 32788, 32789, 32813};

namespace {

constexpr char kPaneProperty[] = "paneId";
constexpr char kBarProperty[] = "barId";
constexpr char kCommandProperty[] = "command";
constexpr unsigned kX11Lock = 0x02;
constexpr unsigned kX11Mod2 = 0x10;

struct ButtonIcon {
  int command;
  const char* theme;
  int standard;  // a QStyle::StandardPixmap, -1 for none
};

// Each non-zero entry of kToolBarCommands has a row here; a command without one gets an empty icon
// from IconOf.
constexpr ButtonIcon kIcons[] = {
    {57664, "help-about", QStyle::SP_MessageBoxInformation},
    {57669, "help-faq", QStyle::SP_TitleBarContextHelpButton},
    {57635, "edit-cut", -1},
    {57634, "edit-copy", -1},
    {57637, "edit-paste", -1},
    {33040, "document-print-preview", -1},
    {33042, "document-page-setup", -1},
    {33039, "document-print", -1},
    {32999, "accessories-calculator", -1},
    {32896, "edit-find", -1},
    {32897, "edit-find-replace", -1},
    {33028, "applications-graphics", -1},
    {33027, "preferences-desktop-font", -1},
    {32771, "go-next", QStyle::SP_ArrowForward},
    {32772, "go-previous", QStyle::SP_ArrowBack},
    {32788, "object-flip-horizontal", QStyle::SP_BrowserReload},
    {32789, "go-jump", QStyle::SP_DialogApplyButton},
    {32813, "format-justify-fill", -1},  // the style's menu button is its maker's logo
};

// The style's own pixmap wins and the theme is the fallback. Command 57664 asks the style for
// SP_MessageBoxInformation first, while 57635 has -1 and goes straight to the theme's "edit-cut".
QIcon IconOf(int command, const QStyle* style) {
  for (const ButtonIcon& i : kIcons) {
    if (i.command != command) continue;
    if (i.standard >= 0) {
      QIcon icon = style->standardIcon(static_cast<QStyle::StandardPixmap>(i.standard));
      if (!icon.isNull()) return icon;
    }
    return QIcon::fromTheme(QString::fromLatin1(i.theme));
  }
  return {};
}

// The prompt (before "\n") and the tooltip (after it) of a command.
void SplitPrompt(int command, QString& prompt, QString& tip) {
  // A text without "\n" serves as both. In "Copies the text\nCopy" the cut is 15, so the prompt is
  // "Copies the text" and the tip "Copy".
  const QString text = ToQt(plat::LoadString(command));
  const qsizetype cut = text.indexOf(QLatin1Char('\n'));
  prompt = cut < 0 ? text : text.left(cut);
  tip = cut < 0 ? text : text.mid(cut + 1);
}

QLabel* MakePane(QStatusBar* bar, int id) {
  auto* label = new QLabel(bar);
  label->setObjectName(QStringLiteral("pane%1").arg(id));
  label->setProperty(kPaneProperty, id);
  label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  label->setContentsMargins(4, 0, 4, 0);
  return label;
}

}  // namespace

void LockStateAfter(const QKeyEvent& key, bool& caps, bool& num) {
  const unsigned native = key.nativeModifiers();
  caps = (native & kX11Lock) != 0;
  num = (native & kX11Mod2) != 0;
  // Only the first press flips the bit, since a held key repeats its press and would flip it back
  // and forth. Pressing Caps Lock with native modifiers 0x10 first reads caps false and num true,
  // then ends with both true.
  if (key.type() == QEvent::KeyPress && !key.isAutoRepeat()) {
    if (key.key() == Qt::Key_CapsLock) caps = !caps;
    if (key.key() == Qt::Key_NumLock) num = !num;
  }
}

void EnsureIconTheme() {
  const QString name = QIcon::themeName();
  // "hicolor" is only the common fallback theme, so it counts as no theme.
  if (!name.isEmpty() && name != QStringLiteral("hicolor")) return;
  // Without a desktop Qt looks only in its own resources: the themes are
  // in the data folders' "icons".
  QStringList paths = QIcon::themeSearchPaths();
  for (const QString& dir : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                                      QStringLiteral("icons"),
                                                      QStandardPaths::LocateDirectory))
    if (!paths.contains(dir)) paths << dir;
  QIcon::setThemeSearchPaths(paths);
  for (const QString& dir : paths)
    if (QDir(dir + QStringLiteral("/Adwaita")).exists()) {
      QIcon::setThemeName(QStringLiteral("Adwaita"));
      return;
    }
}

QImage ImageOfDib(const CDib& dib) {
  const plat::Image image = DibToImage(dib);
  if (image.pixels.empty()) return {};
  // The pixels are 0x00RRGGBB words, as QImage's RGB32 keeps them.
  QImage q(image.width, image.height, QImage::Format_RGB32);
  // Source rows lie width words apart without padding, so row 2 of a picture 100 wide starts at
  // word 200; scanLine finds the target row whatever its stride. The casts make the product a
  // std::size_t, where int could overflow.
  for (int y = 0; y < image.height; ++y)
    std::memcpy(q.scanLine(y), image.pixels.data() + std::size_t(y) * std::size_t(image.width),
                std::size_t(image.width) * 4);
  return q;
}

CMFrame::CMFrame(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QString::fromLatin1(kAppName));
  setObjectName(QStringLiteral("mainFrame"));
  // The resolution of the screen the frame is on, before any window is
  // scaled to it.
  if (const QScreen* s = screen())
    SetScreenResolution(static_cast<int>(s->logicalDotsPerInchX() + 0.5),
                        static_cast<int>(s->logicalDotsPerInchY() + 0.5));
  // Must come before BuildToolBar, which looks its icons up in the theme.
  EnsureIconTheme();

  auto* centre = new QWidget(this);
  auto* layout = new QVBoxLayout(centre);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  mdi_ = new QMdiArea(centre);
  mdi_->setObjectName(QStringLiteral("mdiClient"));
  // The viewport is what the background fills, so eventFilter watches its resizes and not those of
  // the area.
  mdi_->viewport()->installEventFilter(this);
  // Kept before ApplyBackground can replace it, to be put back when there is neither picture nor
  // colour.
  defaultBackground_ = mdi_->background();
  layout->addWidget(mdi_, 1);
  second_ = new QStatusBar(centre);
  second_->setObjectName(QStringLiteral("secondStatusBar"));
  second_->setProperty(kBarProperty, kBarSecond);
  second_->setSizeGripEnabled(false);
  layout->addWidget(second_);
  setCentralWidget(centre);

  BuildToolBar();
  BuildStatusBars();
  resize(1000, 700);
}

CMFrame::~CMFrame() = default;

void CMFrame::BuildToolBar() {
  toolBar_ = new QToolBar(this);
  toolBar_->setObjectName(QStringLiteral("toolBar"));
  toolBar_->setMovable(true);
  toolBar_->setAllowedAreas(Qt::AllToolBarAreas);
  toolBar_->setIconSize(QSize(16, 16));
  toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  auto add = [this](int command) {
    if (command == 0) {
      toolBar_->addSeparator();
      return;
    }
    QString prompt, tip;
    SplitPrompt(command, prompt, tip);
    QAction* a = toolBar_->addAction(IconOf(command, style()), tip);
    a->setData(command);
    a->setToolTip(tip);
    a->setStatusTip(prompt);
    // onCommand is read at each click, so it may be set or replaced after construction.
    connect(a, &QAction::triggered, this, [this, command] {
      if (onCommand) onCommand(command);
    });
  };
  for (int command : kToolBarCommands) add(command);
  addToolBar(Qt::TopToolBarArea, toolBar_);
}

void CMFrame::BuildStatusBars() {
  QStatusBar* main = statusBar();
  main->setObjectName(QStringLiteral("mainStatusBar"));
  main->setProperty(kBarProperty, kBarMain);
  main->setSizeGripEnabled(false);
  // NoteKey empties the lock panes, so a minimum width keeps them from shrinking; as permanent
  // widgets they also stay visible beside a shown message.
  for (int id : {kPaneCaps, kPaneNum, kPaneOvr}) {
    QLabel* pane = MakePane(main, id);
    pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(QStringLiteral("CAPS")) + 10);
    main->addPermanentWidget(pane);
  }
  // Sized to their texts, but the caption, which takes what is left.
  for (int id : {kPaneFirm, kPanePeriod, kPaneCaption, kPanePosition})
    second_->addWidget(MakePane(second_, id), id == kPaneCaption ? 1 : 0);
}

// Searches the frame's children at every depth, which reaches both bars; null for an id no pane
// has.
QLabel* CMFrame::Pane(int id) const {
  return findChild<QLabel*>(QStringLiteral("pane%1").arg(id));
}

void CMFrame::SetPanes(const CMainFrameRules::Panes& panes) {
  const auto set = [this](int id, const std::string& text) {
    QLabel* pane = Pane(id);
    const QString q = ToQt(text);
    if (pane && pane->text() != q) pane->setText(q);
  };
  set(kPaneFirm, panes.firm);
  set(kPanePeriod, panes.period);
  set(kPaneCaption, panes.caption);
  set(kPanePosition, panes.position);
}

void CMFrame::NoteKey(const QKeyEvent& key) {
  bool caps = false, num = false;
  LockStateAfter(key, caps, num);
  Pane(kPaneCaps)->setText(caps ? QStringLiteral("CAP") : QString());
  Pane(kPaneNum)->setText(num ? QStringLiteral("NUM") : QString());
}

// A null picture_ also keeps later resizes from painting over the colour or the default brush.
// Colour 0 counts as none and gives the default background.
void CMFrame::ApplyBackground() {
  picture_ = ImageOfDib(rules_.Picture());
  if (!picture_.isNull()) {
    StretchPicture();
  } else if (rules_.Color() != 0) {
    mdi_->setBackground(ToQColor(rules_.Color()));
  } else {
    mdi_->setBackground(defaultBackground_);
  }
}

void CMFrame::StretchPicture() {
  const QSize size = mdi_->viewport()->size();
  // An area without a size yet has nothing to scale to; its next resize draws the picture. Scaling
  // starts from the untouched picture_ each time, so the losses of repeated resizes do not add up.
  if (picture_.isNull() || size.isEmpty()) return;
  mdi_->setBackground(QBrush(picture_.scaled(size, Qt::IgnoreAspectRatio,
                                             Qt::SmoothTransformation)));
}

bool CMFrame::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) {
    if (onActivate) onActivate(event->type() == QEvent::WindowActivate);
  }
  return QMainWindow::event(event);
}

bool CMFrame::eventFilter(QObject* watched, QEvent* event) {
  // A stretched picture is drawn again at every size of the area.
  if (event->type() == QEvent::Resize && watched == mdi_->viewport()) StretchPicture();
  return QMainWindow::eventFilter(watched, event);
}

void CMFrame::closeEvent(QCloseEvent* event) {
  if (closeCheck_ && !closeCheck_()) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

void CMFrame::SetMessageText(std::string_view ansi) {
  // No timeout is given, so the message stays until another replaces it or it is cleared.
  statusBar()->showMessage(ToQt(ansi));
}

}  // namespace gui
