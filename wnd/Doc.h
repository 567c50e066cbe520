#pragma once
// CDoc and CDocTpl: the one document that every frame belongs to, and the
// template that makes a frame for a window. The document lives from the
// first frame to the end of the run and owns the frame objects; a frame
// object whose frame has closed stays until the next frame is made, so that
// nothing that is still running in it loses its object.
#include <memory>
#include <string>
#include <vector>

class CFrame;
class CWndBase;

// The view a frame holds, chosen by the window kind.
enum class CViewClass { kForm, kText, kGrid };
CViewClass ViewClassOf(int kind);

class CDoc {
 public:
  bool IsModified() const { return m_modified; }
  void SetModifiedFlag(bool modified = true) { m_modified = modified; }
  // The text is not used: the title is the application's.
  void SetTitle(const std::string& text);
  // PRT_TITLE when it is not empty, else the application's title; the
  // frames are not refreshed.
  void UpdateTitle();
  const std::string& Title() const { return m_title; }
  // Enables or disables every frame but those of window keep; out gets the
  // number of the last frame touched. Nothing while the program exits.
  void EnableFrames(int keep, bool enable, int* out = nullptr);

  // Takes frame; the objects of frames that have closed go.
  CFrame* Adopt(std::unique_ptr<CFrame> frame);
  std::size_t FrameCount() const { return m_frames.size(); }

 private:
  std::vector<std::unique_ptr<CFrame>> m_frames;
  std::string m_title;
  bool m_modified = false;
};

class CDocTpl {
 public:
  // A frame for window, placed and shown; null when none could be made.
  CFrame* CreateNewFrame(CWndBase* window);
  // The window whose frame is being made.
  CWndBase* m_pPendingWindow = nullptr;
};

// The document of the run, made on first use.
CDoc& TheDoc();
// The application's one document template.
CDocTpl& DocTemplate();
