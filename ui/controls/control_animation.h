// Frame-timer animations of a control: each animation id runs on the control's timer of the same
// id and steps a frame counter until its last frame (or forever when looping).
#pragma once

#include <vector>

#include "port/win32.h"

namespace Lattice {

class CControlUI;

class CUIAnimation {
 public:
  // The owner is the control that derives from this base; it outlives the animation records.
  explicit CUIAnimation(CControlUI* pOwner);
  virtual ~CUIAnimation() = default;
  CUIAnimation(const CUIAnimation&) = delete;
  CUIAnimation& operator=(const CUIAnimation&) = delete;

  virtual BOOL StartAnimation(int nElapse, int nTotalFrame, int nAnimationID = 0,
                              BOOL bLoop = FALSE);
  virtual void StopAnimation(int nAnimationID = 0);
  virtual BOOL IsAnimationRunning(int nAnimationID);
  virtual int GetCurrentFrame(int nAnimationID = 0);
  virtual BOOL SetCurrentFrame(int nFrame, int nAnimationID = 0);
  virtual void OnAnimationStep(int nTotalFrame, int nCurFrame, int nAnimationID);
  virtual void OnAnimationStart(int nAnimationID, BOOL bFirstLoop);
  virtual void OnAnimationStop(int nAnimationID);
  // Called with the id of a fired control timer; advances that animation by one frame.
  virtual void OnAnimationElapse(int nAnimationID);

 private:
  struct TAnimationData {
    int nAnimationID;
    int nElapse;
    int nFrame;
    int nCurFrame;
    bool bLoop;
    bool bFirstLoop;
  };
  TAnimationData* Find(int nAnimationID);
  void Erase(int nAnimationID);

  CControlUI* m_pOwner;
  std::vector<TAnimationData> m_arAnimations;
};

}  // namespace Lattice
