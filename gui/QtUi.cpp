/*
 * Serves the program's requests for boxes, dialogs, clipboard, help and program launches through
 * Qt widgets. Text crosses by ToQt and FromQt, and paths go through plat::MapPath on the way in
 * and plat::ProgramPath on the way out, so callers see neither Qt strings nor disk paths. Dialogs
 * are built on the stack, belong to the window that Parent picks at that moment, and report a
 * cancelled choice as an empty string or false. The file dialog is the most involved: a proxy
 * model rewrites its columns and a fitting step sizes it before it is shown.
 */
#include "gui/QtUi.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QListView>
#include <QLocale>
#include <QMainWindow>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStringList>
#include <QStyle>
#include <QTreeView>
#include <QUrl>

#include "core/Units.h"
#include "gui/ChoiceDlg.h"
#include "gui/MFrame.h"
#include "gui/MsgDlg.h"
#include "gui/QtColor.h"
#include "gui/QtText.h"
#include "platform/Literal.h"
#include "platform/Path.h"
#include "platform/StringTable.h"

namespace gui {

using namespace plat::literals;

namespace {

// Both are string table numbers, resolved by plat::LoadString when a retry box is built; the other
// captions are literals.
constexpr int kMsgRetry = 535;   // "Повторить"
constexpr int kMsgCancel = 536;  // "Отменить"
// The file dialog: the names column's room in characters, the room of the
// dialog's frame, buttons and splitter, and its least height.
constexpr int kNameChars = 24;
constexpr int kDialogMargins = 60;
constexpr int kLeastHeight = 420;

QMessageBox::Icon IconOf(plat::MsgIcon icon) {
  switch (icon) {
    case plat::MsgIcon::Information: return QMessageBox::Information;
    case plat::MsgIcon::Question: return QMessageBox::Question;
    case plat::MsgIcon::Error: return QMessageBox::Critical;
    case plat::MsgIcon::Warning: break;
  }
  // Warning is both the listed case and the fallback for a value outside the enumeration.
  return QMessageBox::Warning;
}

// The resolution the caller converted with, once the frame has painted.
double ScreenDpiY() {
  if (g_ScreenDpiY > 0) return g_ScreenDpiY;
  // With no painted frame the primary screen's logical resolution stands in, and 96 serves when
  // there is no screen at all, so callers never multiply by zero.
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->logicalDotsPerInchY() : 96.0;
}

// A path in the program's form, or a bare name left for the search path.
bool ToDiskProgram(std::string_view program, QString& out) {
  // A name such as "calc" has no separator or colon and goes out unmapped; "C:\T\calc.exe" takes
  // the mapping below. An empty name also lands here and is refused by the isEmpty test.
  if (program.find_first_of("\\/:") == std::string_view::npos) {
    out = ToQt(program);
    return !out.isEmpty();
  }
  std::string disk;
  if (!plat::MapPath(program, disk)) return false;
  out = QString::fromStdString(disk);
  return true;
}

// The file list's sizes, times and types in Russian: the file model takes
// them from the system's locale and the file types, which Qt's translation
// does not reach.
class CRussianFileTexts : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  // Rewrites the display text of columns 1 to 3. The name column and the other roles, such as
  // icons and alignment, pass through unchanged.
  QVariant data(const QModelIndex& index, int role) const override {
    // The dialog attaches the source model after this proxy is constructed, so it is looked up on
    // each call; without a file model the base class answers.
    auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || index.column() < kSize || index.column() > kModified)
      return QIdentityProxyModel::data(index, role);
    // The file model accepts its own indexes only, so the proxy's index must be mapped before
    // fileInfo or lastModified is asked.
    const QModelIndex source = mapToSource(index);
    const QFileInfo info = files->fileInfo(source);
    switch (index.column()) {
      case kSize:
        if (info.isDir()) return QString();
        // Qt's Russian names binary units in English and gives "байты".
        if (info.size() < kKilobyte) return russian_.toString(info.size()) + ToQt(" байт"_w);
        // The traditional format counts in steps of 1024 with one decimal: 1023 is still shown in
        // bytes by the line above, while 1536 comes out as 1,5 of the next unit.
        return russian_.formattedDataSize(info.size(), 1, QLocale::DataSizeTraditionalFormat);
      case kType:
        if (info.isDir()) return ToQt("Папка"_w);
        // The suffix is the part after the last dot, so "a.tar.gz" becomes "Файл GZ" and a name
        // without a suffix is plain "Файл".
        return info.suffix().isEmpty() ? ToQt("Файл"_w)
                                       : ToQt("Файл "_w) + info.suffix().toUpper();
      default:
        return russian_.toString(files->lastModified(source), QLocale::ShortFormat);
    }
  }

 private:
  static constexpr int kSize = 1, kType = 2, kModified = 3;
  static constexpr qint64 kKilobyte = 1024;
  const QLocale russian_{QLocale::Russian, QLocale::Russia};
};

// Room for every text of the file dialog: the places beside the list as
// wide as their names, the size, type and time columns as their texts, the
// names the rest; and the dialog as large as that takes, within the screen.
void FitFileDialog(QFileDialog& dlg) {
  // These are the object names Qt gives the parts of its own dialog. A native dialog has no such
  // children, and a part that is not found is skipped rather than assumed.
  auto* places = dlg.findChild<QListView*>(QStringLiteral("sidebar"));
  auto* splitter = dlg.findChild<QSplitter*>(QStringLiteral("splitter"));
  auto* list = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
  int placesWidth = 0;
  if (places) {
    // The hint covers the names alone; the frame on both sides and a vertical scroll bar are added
    // so that neither covers the text.
    placesWidth = places->sizeHintForColumn(0) + 2 * places->frameWidth() +
                  places->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    places->setMinimumWidth(placesWidth);
  }
  int listWidth = 0;
  if (list) {
    QHeaderView* header = list->header();
    // A stretching last section would take the spare width itself, and the names column is the one
    // meant to receive it.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column) {
      header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
      listWidth += header->sectionSizeHint(column);
    }
    // The time's own width: the list may not have read the folder yet.
    const QString time = QLocale(QLocale::Russian, QLocale::Russia)
                             .toString(QDateTime(QDate(2000, 12, 28), QTime(23, 58)),
                                       QLocale::ShortFormat);
    // Four spaces pad the time, and the names column is reserved as 24 widths of "W", a wide
    // letter, so ordinary names of that length fit.
    listWidth += list->fontMetrics().horizontalAdvance(time + QStringLiteral("    ")) +
                 list->fontMetrics().horizontalAdvance(QStringLiteral("W")) * kNameChars;
  }
  // The dialog's own hint is a lower bound, so fitting can enlarge it but not shrink it; the
  // screen limit comes last and therefore wins on a small display.
  QSize size =
      dlg.sizeHint().expandedTo(QSize(placesWidth + listWidth + kDialogMargins, kLeastHeight));
  if (const QScreen* screen = dlg.screen())
    size = size.boundedTo(screen->availableGeometry().size());
  dlg.resize(size);
  // QSplitter shares out any difference from its real width in proportion, so the sum need not
  // match exactly.
  if (splitter && places) splitter->setSizes({placesWidth, size.width() - placesWidth});
}

}  // namespace

// Works on pairs: "Файлы DBF (*.dbf) |*.dbf;*.db|" splits into three parts, the last one empty,
// and gives "Файлы DBF (*.dbf *.db)". An unpaired last part is ignored, and an empty filter gives
// an empty string.
QString ToQtFilter(std::string_view filter) {
  const QStringList parts = ToQt(filter).split(QLatin1Char('|'));
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString desc = parts[i].trimmed();
    const QString patterns = parts[i + 1].trimmed().replace(QLatin1Char(';'), QLatin1Char(' '));
    // A pair without patterns would produce empty parentheses, so it is dropped.
    if (patterns.isEmpty()) continue;
    // Qt reads the patterns from the last parentheses: replace any there.
    if (desc.endsWith(QLatin1Char(')'))) {
      const qsizetype open = desc.lastIndexOf(QLatin1Char('('));
      if (open >= 0) desc = desc.left(open).trimmed();
    }
    // With no description left, the patterns serve as their own label.
    out << (desc.isEmpty() ? patterns : desc) + QStringLiteral(" (") + patterns +
               QLatin1Char(')');
  }
  return out.join(QStringLiteral(";;"));
}

CQtUi::CQtUi() = default;
CQtUi::~CQtUi() = default;

// The modal widget comes first so that a box opened from within a dialog stacks over that dialog.
// main_ is a QPointer and turns null when the window is destroyed, which leaves the box without a
// parent.
QWidget* CQtUi::Parent() const {
  if (QWidget* w = QApplication::activeModalWidget()) return w;
  if (QWidget* w = QApplication::activeWindow()) return w;
  return main_.data();
}

plat::MsgResult CQtUi::MessageBox(const plat::MessageRequest& r) {
  QMessageBox box(Parent());
  // The caption is optional; without one the program's name heads the box.
  box.setWindowTitle(r.caption.empty() ? QString::fromLatin1(kAppName) : ToQt(r.caption));
  box.setText(ToQt(r.text));
  box.setTextFormat(Qt::PlainText);  // caller text is shown as it stands
  box.setIcon(IconOf(r.icon));

  struct Button {
    std::string caption;
    QMessageBox::ButtonRole role;
    plat::MsgResult result;
  };
  // The order matters three times: it is the order of the numbers in defaultButton, the last entry
  // answers Esc, and made below runs parallel to it.
  std::vector<Button> buttons;
  switch (r.buttons) {
    case plat::MsgButtons::Ok:
      buttons = {{"OK", QMessageBox::AcceptRole, plat::MsgResult::Ok}};
      break;
    case plat::MsgButtons::YesNo:
      buttons = {{std::string("Да"_w), QMessageBox::YesRole, plat::MsgResult::Yes},
                 {std::string("Нет"_w), QMessageBox::NoRole, plat::MsgResult::No}};
      break;
    case plat::MsgButtons::RetryCancel:
      buttons = {{plat::LoadString(kMsgRetry), QMessageBox::AcceptRole, plat::MsgResult::Retry},
                 {plat::LoadString(kMsgCancel), QMessageBox::RejectRole, plat::MsgResult::Cancel}};
      break;
  }
  std::vector<QPushButton*> made;
  for (const Button& b : buttons) made.push_back(box.addButton(ToQt(b.caption), b.role));
  // A number out of range, such as -1 or 2 for a two-button box, falls back to the first button.
  const std::size_t def = r.defaultButton >= 0 && static_cast<std::size_t>(r.defaultButton) <
                                                      made.size()
                              ? static_cast<std::size_t>(r.defaultButton)
                              : 0;
  box.setDefaultButton(made[def]);
  // Esc or closing the window thus counts as No, Cancel or, in a one-button box, OK.
  box.setEscapeButton(made.back());

  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  // The clicked button is matched by pointer and its index picks the result; None is left for a
  // click that matches no button made here.
  for (std::size_t i = 0; i < made.size(); ++i) {
    if (clicked == made[i]) return buttons[i].result;
  }
  return plat::MsgResult::None;
}

int CQtUi::ChoiceBox(std::string_view title, std::string_view question, int defaultIndex,
                     const std::vector<std::string>& captions) {
  QStringList list;
  // Captions beyond kMaxButtons are dropped without notice, so a caller must not offer more
  // choices than that.
  for (std::size_t i = 0; i < captions.size() && i < CChoiceDlg::kMaxButtons; ++i) {
    list << ToQt(captions[i]);
  }
  CChoiceDlg dlg(ToQt(title), ToQt(question), defaultIndex, list, Parent());
  return dlg.Run();
}

// This call and IsPollRunning share the one poller_ member, so they must stay on the same object.
bool CQtUi::PollKey(int virtualKey) { return poller_.Poll(virtualKey); }

bool CQtUi::IsPollRunning() { return poller_.Running(); }

std::string CQtUi::OpenFileDialog(const plat::OpenFileRequest& r) {
  QFileDialog dlg(Parent());
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  // The dialog owns the proxy and deletes it. It is installed before FitFileDialog, which measures
  // the columns with the Russian texts in them.
  dlg.setProxyModel(new CRussianFileTexts(&dlg));
  if (r.save) {
    // The callers ask about an existing file themselves.
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setOption(QFileDialog::DontConfirmOverwrite);
  } else {
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFile would refuse a new name inside the dialog, and the question about creating it
    // could then never be asked.
    dlg.setFileMode(r.createPrompt ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  }
  if (!r.defaultExtension.empty()) dlg.setDefaultSuffix(ToQt(r.defaultExtension));
  const QString filter = ToQtFilter(r.filter);
  if (!filter.isEmpty()) dlg.setNameFilter(filter);
  std::string disk;
  // A folder or file that cannot be mapped is passed over, and the dialog opens where Qt would
  // open it anyway.
  if (!r.initialFolder.empty() && plat::MapPath(r.initialFolder, disk)) {
    dlg.setDirectory(QString::fromStdString(disk));
  }
  if (!r.initialFile.empty() && plat::MapPath(r.initialFile, disk)) {
    dlg.selectFile(QString::fromStdString(disk));
  }
  // Fitting follows the filter, folder and file settings so that the measurements are taken from
  // the dialog as it will be shown.
  FitFileDialog(dlg);
  // Answering No to the creation question runs the same dialog again, with the folder and name as
  // the user left them; the other paths return.
  for (;;) {
    if (dlg.exec() != QDialog::Accepted) return {};
    const QStringList chosen = dlg.selectedFiles();
    if (chosen.isEmpty()) return {};
    const QString file = chosen.front();
    if (r.createPrompt && !r.save && !QFileInfo::exists(file)) {
      plat::MessageRequest ask;
      ask.text = FromQt(file) + std::string("\n") +
                 std::string("Файл не существует. Создать его?"_w);
      ask.icon = plat::MsgIcon::Question;
      ask.buttons = plat::MsgButtons::YesNo;
      if (MessageBox(ask) != plat::MsgResult::Yes) continue;
    }
    return plat::ProgramPath(file.toStdString());
  }
}

bool CQtUi::ChooseColor(std::uint32_t& rgb) {
  const QColor c = QColorDialog::getColor(ToQColor(rgb), Parent(), QString(),
                                          QColorDialog::DontUseNativeDialog);
  // An invalid colour is how Qt reports Cancel; rgb then keeps the caller's value.
  if (!c.isValid()) return false;
  rgb = FromQColor(c);
  return true;
}

// On Cancel both font and pointSizeTenths stay untouched, since the result is built in a copy and
// stored only at the end.
bool CQtUi::ChooseFont(plat::LogFont& font, bool showEffects, int& pointSizeTenths) {
  // The start font's height is in device units: a character height when
  // negative, a cell height when positive.
  QFont start = ToQFont(font);
  if (font.height > 0) start.setPixelSize(font.height);
  QFontDialog dlg(start, Parent());
  dlg.setOption(QFontDialog::DontUseNativeDialog);
  if (!showEffects) {
    // The effects box is the group that holds the underline and strike-out boxes.
    for (QGroupBox* g : dlg.findChildren<QGroupBox*>()) {
      if (!g->findChildren<QCheckBox*>().isEmpty()) g->hide();
    }
  }
  if (dlg.exec() != QDialog::Accepted) return false;
  const QFont chosen = dlg.selectedFont();
  plat::LogFont out = FromQFont(chosen);
  // The caller's character set survives the choice unless it is 0; only then is the one from the
  // chosen font taken.
  out.charSet = font.charSet ? font.charSet : out.charSet;
  // FromQFont leaves the height in tenths of a point, 720 to the inch. At 96 dots per inch 100
  // tenths give 13.33, plus 0.5 is 13.83, cut to 13, and the height is kept as -13 while the
  // caller also gets the exact 100.
  const int tenths = out.height;
  // The kept form for the caller: a character height in device units.
  out.height = -static_cast<std::int32_t>(tenths * ScreenDpiY() / 720.0 + 0.5);
  font = out;
  pointSizeTenths = tenths;
  return true;
}

std::string CQtUi::ClipboardText() {
  const QClipboard* cb = QGuiApplication::clipboard();
  return cb ? FromQt(cb->text()) : std::string();
}

bool CQtUi::SetClipboardText(std::string_view text) {
  QClipboard* cb = QGuiApplication::clipboard();
  if (!cb) return false;
  cb->setText(ToQt(text));
  return true;
}

void CQtUi::Beep() { QApplication::beep(); }

// The result is false whether or not the note was shown, as no help has opened. Context 5 reads
// "Справка недоступна (раздел 5)".
bool CQtUi::ShowHelp(int context, bool /*popup*/) {
  // There is no help viewer on this system: the status line says so.
  auto* frame = qobject_cast<QMainWindow*>(main_.data());
  if (frame) {
    // Context 0 is the contents: no section to name.
    QString note = ToQt("Справка недоступна"_w);
    if (context != 0) note += ToQt(" (раздел "_w) + QString::number(context) + QLatin1Char(')');
    frame->statusBar()->showMessage(note);
  }
  return false;
}

// Each argument travels as its own list entry, so spaces within one need no quoting. The program
// is started detached: true means that it started, and its end is not awaited.
bool CQtUi::RunProgram(std::string_view program, const std::vector<std::string>& args) {
  QString exe;
  if (!ToDiskProgram(program, exe)) return false;
  QStringList list;
  for (const std::string& a : args) list << ToQt(a);
  return QProcess::startDetached(exe, list);
}

bool CQtUi::OpenDocument(std::string_view path) {
  std::string disk;
  if (!plat::MapPath(path, disk)) return false;
  // Going through fromLocalFile escapes characters such as "#" or "%" that would otherwise be read
  // as URL syntax.
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(disk)));
}

// Caption and text are set before RunWork takes over; the dialog is a local and goes when this
// call returns, so work must not keep the box it is given.
void CQtUi::RunProgressBox(std::string_view caption, std::string_view text,
                           const std::function<void(plat::IProgressBox&)>& work) {
  CMsgDlg dialog(Parent());
  dialog.SetCaption(caption);
  dialog.SetText(text);
  dialog.RunWork(work);
}

bool CQtUi::RunWaitBox(std::string_view caption, std::string_view text, int range,
                       const std::function<bool(plat::IProgressBox&)>& tick) {
  CMsgDlg dialog(Parent());
  dialog.SetCaption(caption);
  dialog.SetText(text);
  // The answer is passed on from the dialog unchanged, and as above the box does not outlast the
  // call.
  return dialog.RunWait(range, tick);
}

}  // namespace gui
