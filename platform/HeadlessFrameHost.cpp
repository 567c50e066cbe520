/*
 * Simulates the window system in memory: frames, find dialogs and the main frame are plain
 * records, and what is done to them is logged as text through Record. A frame is looked up by its
 * handle on each call, because a client's callback may add or remove frames and so move the
 * others. Posted commands wait in one queue until DeliverPosted hands them out, while sent ones
 * reach the client inside the call. A modal loop alternates between that delivery and the scripted
 * steps. Failures and user answers come from public fields, which must be set before the call that
 * reads them.
 */
#include "platform/HeadlessFrameHost.h"

#include <algorithm>

#include "platform/RecordingSurface.h"

namespace plat {
namespace {

// Not owned: an installed host must stay alive until another takes its place. Null selects the
// default host.
IFrameHost* g_host = nullptr;

HeadlessFrameHost& DefaultHost() {
  static HeadlessFrameHost host;
  return host;
}

std::string OnOff(bool on) { return on ? "1" : "0"; }

std::string RectText(const Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

}  // namespace

IFrameHost& FrameHost() { return g_host ? *g_host : DefaultHost(); }

// The result is null when the default host was in use; passing that null back later selects the
// default again.
IFrameHost* SetFrameHost(IFrameHost* host) {
  IFrameHost* previous = g_host;
  g_host = host;
  return previous;
}

// The pointer leads into the vector's storage, so it holds only until a frame is created or
// erased. Handle 0 finds nothing, as handles start at 1.
const HeadlessFrameHost::Frame* HeadlessFrameHost::Find(FrameHandle frame) const {
  auto it = std::find_if(frames_.begin(), frames_.end(),
                         [frame](const Frame& f) { return f.handle == frame; });
  return it == frames_.end() ? nullptr : &*it;
}

HeadlessFrameHost::Frame* HeadlessFrameHost::FindMutable(FrameHandle frame) {
  return const_cast<Frame*>(Find(frame));
}

// If several frames carry the same window number, the one created first is returned.
FrameHandle HeadlessFrameHost::FrameOf(int window) const {
  for (const Frame& f : frames_)
    if (f.window == window) return f.handle;
  return 0;
}

// A stale handle or 0 gives "gone", so a call on a missing frame still leaves a record, such as
// "post gone 7".
std::string HeadlessFrameHost::Name(FrameHandle frame) const {
  const Frame* f = Find(frame);
  return f ? std::to_string(f->window) : "gone";
}

// The client is kept by address and must outlive its frame. Handles count upward and are not
// reused, so a stale handle does not hit a later frame. The new frame becomes the active one.
FrameHandle HeadlessFrameHost::CreateFrame(IFrameClient& client, int window, int kind,
                                           const Rect& rect, const FrameStyle& style) {
  const bool captionBar = style.captionBar;
  std::string line = "create " + std::to_string(window) + " kind=" + std::to_string(kind) + " " +
                     RectText(rect) + " caption=" + OnOff(captionBar) +
                     (style.minimizeBox ? "" : " nomin") + (style.closable ? "" : " noclose");
  // The flag fails one call and clears itself. The attempt is still recorded, but no handle is
  // used up.
  if (failNextCreate) {
    failNextCreate = false;
    Record(line + " failed");
    return 0;
  }
  Record(line);
  Frame f;
  f.handle = next_++;
  f.client = &client;
  f.window = window;
  f.kind = kind;
  f.rect = rect;
  f.captionBar = captionBar;
  f.minimizeBox = style.minimizeBox;
  f.closable = style.closable;
  frames_.push_back(f);
  activeFrame = f.handle;
  return f.handle;
}

// The closing mark stops re-entry: if the client calls CloseFrame again from OnFrameClose, that
// call returns at once, so the close is recorded and reported once. The frame can still be found
// during the callback and is erased only afterwards.
void HeadlessFrameHost::CloseFrame(FrameHandle frame) {
  Frame* f = FindMutable(frame);
  if (!f || f->closing) return;
  f->closing = true;
  Record("close " + std::to_string(f->window));
  IFrameClient* client = f->client;
  client->OnFrameClose();
  // The client may have made or closed frames meanwhile: find it again.
  frames_.erase(std::remove_if(frames_.begin(), frames_.end(),
                               [frame](const Frame& g) { return g.handle == frame; }),
                frames_.end());
  // A frame that the callback made active stays active; otherwise no frame is, as no successor is
  // chosen.
  if (activeFrame == frame) activeFrame = 0;
}

void HeadlessFrameHost::PostCommand(FrameHandle frame, int command) {
  Record("post " + Name(frame) + " " + std::to_string(command));
  // In the queue handle 0 means the main frame, so a post to no frame must not enter it, or
  // mainClient would receive the command. A stale handle is queued and dropped on delivery.
  if (frame != 0) posted_.emplace_back(frame, command);
}

void HeadlessFrameHost::SendCommand(FrameHandle frame, int command) {
  Record("send " + Name(frame) + " " + std::to_string(command));
  // The handler runs ahead of commands still posted. It may close its own frame, since f is not
  // used after the call.
  if (Frame* f = FindMutable(frame)) f->client->OnFrameCommand(command);
}

void HeadlessFrameHost::ActivateFrame(FrameHandle frame) {
  Record("activate " + Name(frame));
  if (Find(frame)) activeFrame = frame;
}

// Returns the window number of the last frame switched, not a count: with windows 3, 5 and 7 and
// keepWindow 5 the result is 7. It is 0 when there was no other frame.
int HeadlessFrameHost::EnableFrames(int keepWindow, bool enable) {
  Record("enable but " + std::to_string(keepWindow) + " " + OnOff(enable));
  int last = 0;
  for (Frame& f : frames_) {
    if (f.window == keepWindow) continue;
    f.enabled = enable;
    last = f.window;
  }
  return last;
}

void HeadlessFrameHost::SetCaption(FrameHandle frame, std::string_view text) {
  Record("caption " + Name(frame) + " " + std::string(text));
  if (Frame* f = FindMutable(frame)) f->caption = std::string(text);
}

void HeadlessFrameHost::Restyle(FrameHandle frame, bool captionBar) {
  Record("restyle " + Name(frame) + " caption=" + OnOff(captionBar));
  if (Frame* f = FindMutable(frame)) f->captionBar = captionBar;
}

void HeadlessFrameHost::FitToWindow(FrameHandle frame) {
  Record("fit " + Name(frame));
  if (Frame* f = FindMutable(frame)) f->client->OnFrameFit();
}

Rect HeadlessFrameHost::GetFrameRect(FrameHandle frame) {
  const Frame* f = Find(frame);
  return f ? f->rect : Rect{};
}

// Borders come off both sides and the caption once. With borders of 4 and a caption of 20, a
// captioned frame of 300 by 200 leaves 292 by 172. A frame smaller than its borders gives 0, not a
// negative size.
Rect HeadlessFrameHost::GetFrameClientRect(FrameHandle frame) {
  const Frame* f = Find(frame);
  if (!f) return {};
  const int bx = f->captionBar ? metrics.borderX : metrics.thinBorderX;
  const int by = f->captionBar ? metrics.borderY : metrics.thinBorderY;
  const int caption = f->captionBar ? metrics.caption : 0;
  return {0, 0, std::max(0, f->rect.Width() - 2 * bx),
          std::max(0, f->rect.Height() - 2 * by - caption)};
}

void HeadlessFrameHost::MoveFrame(FrameHandle frame, const Rect& rect) {
  Record("move " + Name(frame) + " " + RectText(rect));
  if (Frame* f = FindMutable(frame)) f->rect = rect;
}

void HeadlessFrameHost::RepaintFrame(FrameHandle frame) { Record("repaint " + Name(frame)); }

bool HeadlessFrameHost::IsFrameMaximized(FrameHandle frame) {
  const Frame* f = Find(frame);
  return f && f->maximized;
}

bool HeadlessFrameHost::IsFrameMinimized(FrameHandle frame) {
  const Frame* f = Find(frame);
  return f && f->minimized;
}

// The pointer holds only until the next dialog is opened, which may move the list.
HeadlessFrameHost::FindDialog* HeadlessFrameHost::OpenDialog() {
  for (FindDialog& d : findDialogs)
    if (d.open) return &d;
  return nullptr;
}

int HeadlessFrameHost::TrackPopupMenu(FrameHandle frame, const Menu& menu, const MenuSlots&) {
  Record("popup " + Name(frame) + " " + std::to_string(menu.Count()));
  if (popupAnswers.empty()) return 0;
  const int answer = popupAnswers.front();
  popupAnswers.pop_front();
  return answer;
}

void HeadlessFrameHost::RunPreview(IPreviewClient& client) {
  ++previewRuns;
  Record("preview");
  previewMode = true;
  // Each drawing asks the client anew for resolution and page size, so a change made by a step
  // shows in the next page.
  const auto draw = [&] {
    RecordingSurface page(client.DpiX(), client.DpiY(), true);
    page.clip = Rect{0, 0, client.PageWidth(), client.PageHeight()};
    client.DrawPage(page);
    previewPage = std::move(page.calls);
  };
  if (client.IsOpen()) draw();
  while (client.IsOpen() && !previewSteps.empty()) {
    // The step leaves the queue before it runs, so it may queue further steps itself. An empty
    // step only causes a redraw.
    const auto step = std::move(previewSteps.front());
    previewSteps.pop_front();
    if (step) step(client);
    // Once a step has closed the client nothing more is drawn: previewPage keeps the last page,
    // and unused steps stay queued for a later run.
    if (client.IsOpen()) draw();
  }
  if (client.IsOpen()) client.Command(IPreviewClient::kClose);
  previewMode = false;
  Record("preview closed");
}

FindDialogHandle HeadlessFrameHost::OpenFindDialog(IFindClient& client,
                                                   const FindDialogState& state) {
  if (failNextFindDialog) {
    failNextFindDialog = false;
    Record("find dialog failed");
    return 0;
  }
  FindDialog d;
  // The handle is the list position plus 1, which leaves 0 to mean failure. This relies on ended
  // dialogs staying in the list.
  d.handle = static_cast<FindDialogHandle>(findDialogs.size()) + 1;
  d.client = &client;
  d.state = state;
  d.caption = state.replaceMode ? "replace" : "find";
  findDialogs.push_back(d);
  Record(std::string("find dialog ") + (state.replaceMode ? "replace" : "find"));
  return d.handle;
}

bool HeadlessFrameHost::IsFindDialog(FindDialogHandle dialog) {
  return dialog > 0 && dialog <= static_cast<int>(findDialogs.size()) &&
         findDialogs[dialog - 1].open;
}

FindDialogState HeadlessFrameHost::GetFindDialogState(FindDialogHandle dialog) {
  // Readable after the end too: the client reads it when told of the end.
  const bool known = dialog > 0 && dialog <= static_cast<int>(findDialogs.size());
  return known ? findDialogs[dialog - 1].state : FindDialogState{};
}

void HeadlessFrameHost::SetFindDialogCaption(FindDialogHandle dialog, std::string_view text) {
  if (IsFindDialog(dialog)) findDialogs[dialog - 1].caption = std::string(text);
}

void HeadlessFrameHost::CloseFindDialog(FindDialogHandle dialog) {
  if (!IsFindDialog(dialog)) return;
  Record("find dialog close");
  // Cleared before the client is told, so a second close from within its handler does nothing.
  findDialogs[dialog - 1].open = false;
  findDialogs[dialog - 1].client->OnFindAction(FindAction::kTerminate);
}

void HeadlessFrameHost::PostMainCommand(int command) {
  Record("main post " + std::to_string(command));
  // Main frame commands share the queue with those of the other frames, so the order of posting
  // holds across both.
  posted_.emplace_back(0, command);
}

void HeadlessFrameHost::SetStatusText(std::string_view text) {
  Record("status " + std::string(text));
  statusText = std::string(text);
}

bool HeadlessFrameHost::CreateMainFrame(const MainFrameParams& params) {
  std::string line = "main create color=" + std::to_string(params.color) + " picture=" +
                     params.pictureName + " loaded=" + OnOff(!params.picture.empty()) +
                     " max=" + OnOff(params.maximized) + " " + RectText(params.placement);
  // Unlike failNextCreate this flag is not cleared here, so each attempt fails until it is reset.
  // A failure leaves mainParams and mainState as they were.
  if (failMainCreate) {
    Record(line + " failed");
    return false;
  }
  Record(line);
  mainCreated = true;
  mainParams = params;
  mainState.show = params.maximized ? FrameShow::kMaximized : FrameShow::kNormal;
  mainState.normal = params.placement;
  mainState.color = params.color;
  mainState.pictureName = params.pictureName;
  return true;
}

void HeadlessFrameHost::SetMainMenu(const Menu& bar, const MenuSlots&) {
  Record("main menu " + std::to_string(bar.Count()));
  mainBar = bar;
}

void HeadlessFrameHost::ShowMainFrame() {
  // Taken from the creation parameters, so a later change to mainState.show does not alter this
  // record.
  Record(std::string("main show ") + (mainParams.maximized ? "max" : "normal"));
  mainShown = true;
}

void HeadlessFrameHost::ShowIdleMessage() { Record("idle message"); }

void HeadlessFrameHost::EnableCloseItem(bool enable) {
  Record("close item " + OnOff(enable));
  closeItemEnabled = enable;
}

void HeadlessFrameHost::BeginWaitCursor() {
  Record("wait begin");
  // Only the step from 0 to 1 counts as an appearance: two nested begins raise waitShown by 1.
  if (waitDepth++ == 0) ++waitShown;
}

void HeadlessFrameHost::EndWaitCursor() {
  Record("wait end");
  // An unmatched end leaves the depth at 0, so the next begin still counts as an appearance.
  if (waitDepth > 0) --waitDepth;
}

int HeadlessFrameHost::DeliverPosted() {
  int delivered = 0;
  while (!posted_.empty()) {
    // The entry is copied and removed before its handler runs, so a handler that posts more or
    // delivers again does not get the same command twice. The frame is looked up only now, so an
    // earlier command may have closed it.
    auto [frame, command] = posted_.front();
    posted_.pop_front();
    IFrameClient* client = nullptr;
    if (frame == 0) {
      client = mainClient;
    } else if (const Frame* f = Find(frame)) {
      client = f->client;
    }
    if (!client) continue;
    ++delivered;
    client->OnFrameCommand(command);
  }
  return delivered;
}

void HeadlessFrameHost::QuitModalLoops() {
  Record("quit");
  quitting = true;
}

// The flag is a reference to the caller's variable and is read afresh on each turn; commands,
// steps or the close handler end the run by clearing it. The result is false once quitting is set.
bool HeadlessFrameHost::RunModalLoop(FrameHandle frame, const bool& running) {
  // Taken at the start, because by the end the frame may have gone and would be recorded as
  // "gone".
  const std::string name = Name(frame);
  Record("modal " + name);
  while (running && !quitting) {
    DeliverPosted();
    // A delivered command may have ended the run; without this test it would use up a step queued
    // for a later one.
    if (!running) break;
    if (!modalSteps.empty()) {
      // Removed before it runs, so a step may start a nested modal loop that takes the following
      // steps.
      std::function<void()> step = std::move(modalSteps.front());
      modalSteps.pop_front();
      step();
      continue;
    }
    const Frame* f = Find(frame);
    if (!f || f->closing) break;  // nothing left that could end the run
    // The client can clear the flag in OnFrameClose. If it does not, the next turn finds no frame
    // and leaves the loop.
    CloseFrame(frame);
  }
  Record("modal end " + name);
  return !quitting;
}

ScopedHeadlessFrameHost::ScopedHeadlessFrameHost() : previous_(SetFrameHost(&host_)) {}
// Runs before host_ is destroyed, so FrameHost does not return a dead host. Nested objects must
// end in reverse order.
ScopedHeadlessFrameHost::~ScopedHeadlessFrameHost() { SetFrameHost(previous_); }

}  // namespace plat
