/*
 * Keeps one record per running animation id and drives it from the owner control's timer of the
 * same id. StartAnimation arms that timer and adds the record; each call of OnAnimationElapse
 * advances the record's frame counter and calls the step hook. At the last frame a looping record
 * restarts from frame 0, while any other record goes through StopAnimation, which kills the timer,
 * drops the record and calls the stop hook.
 */
#include "ui/controls/control_animation.h"

#include "ui/controls/control.h"

namespace Lattice {

CUIAnimation::CUIAnimation(CControlUI* pOwner) : m_pOwner(pOwner) {}

CUIAnimation::TAnimationData* CUIAnimation::Find(int nAnimationID) {
  for (TAnimationData& data : m_arAnimations) {
    if (data.nAnimationID == nAnimationID) return &data;
  }
  return nullptr;
}

void CUIAnimation::Erase(int nAnimationID) {
  for (auto it = m_arAnimations.begin(); it != m_arAnimations.end(); ++it) {
    if (it->nAnimationID == nAnimationID) {
      m_arAnimations.erase(it);
      return;
    }
  }
}

BOOL CUIAnimation::StartAnimation(int nElapse, int nTotalFrame, int nAnimationID, BOOL bLoop) {
  // Without an owner there is no timer to drive the frames, so nothing starts.
  if (nElapse <= 0 || nTotalFrame <= 0 || m_pOwner == nullptr) return FALSE;
  // An id already running is refused, not restarted, because the timer of that id is already in
  // use.
  if (Find(nAnimationID) != nullptr) return FALSE;
  if (!m_pOwner->SetTimer(static_cast<UINT>(nAnimationID), static_cast<UINT>(nElapse))) {
    return FALSE;
  }
  // The record is added only after the timer was set, so a failed SetTimer leaves no record
  // behind.
  m_arAnimations.push_back({nAnimationID, nElapse, nTotalFrame, 0, bLoop != FALSE, true});
  OnAnimationStart(nAnimationID, TRUE);
  return TRUE;
}

void CUIAnimation::StopAnimation(int nAnimationID) {
  if (m_pOwner == nullptr || Find(nAnimationID) == nullptr) return;
  m_pOwner->KillTimer(static_cast<UINT>(nAnimationID));
  Erase(nAnimationID);
  OnAnimationStop(nAnimationID);
}

BOOL CUIAnimation::IsAnimationRunning(int nAnimationID) {
  return Find(nAnimationID) != nullptr ? TRUE : FALSE;
}

int CUIAnimation::GetCurrentFrame(int nAnimationID) {
  TAnimationData* data = Find(nAnimationID);
  return data != nullptr ? data->nCurFrame : -1;
}

BOOL CUIAnimation::SetCurrentFrame(int nFrame, int nAnimationID) {
  TAnimationData* data = Find(nAnimationID);
  // Frames run from 0 to the total inclusive: with 24 frames, 0 through 24 are accepted and 25 is
  // refused.
  if (data == nullptr || nFrame < 0 || nFrame > data->nFrame) return FALSE;
  data->nCurFrame = nFrame;
  return TRUE;
}

void CUIAnimation::OnAnimationStep(int, int, int) {}
void CUIAnimation::OnAnimationStart(int, BOOL) {}
void CUIAnimation::OnAnimationStop(int) {}

void CUIAnimation::OnAnimationElapse(int nAnimationID) {
  TAnimationData* data = Find(nAnimationID);
  if (data == nullptr) return;
  // The counter goes up before the hook sees it, so with 24 frames the hook gets 1 through 24.
  const int cur = ++data->nCurFrame;
  const int total = data->nFrame;
  OnAnimationStep(total, cur, nAnimationID);
  // The step hook may have stopped the animation.
  data = Find(nAnimationID);
  // Looking the id up again matters because erasing the record, or adding one to the vector,
  // leaves the earlier pointer dangling.
  if (data == nullptr || cur < total) return;
  // A loop resets the counter to 0 and reports a restart with FALSE; its timer keeps running.
  if (data->bLoop) {
    data->nCurFrame = 0;
    data->bFirstLoop = false;
    OnAnimationStart(nAnimationID, FALSE);
    return;
  }
  StopAnimation(nAnimationID);
}

}  // namespace Lattice
