// One full layout pass over a tree shaped like the installer's main window (four pages of rows,
// labels, buttons and spacers) at 600 x 400.
#include <benchmark/benchmark.h>

#include <memory>

#include "ui/controls/layouts.h"
#include "ui/host/paint_manager.h"

namespace {

using Lattice::CContainerUI;
using Lattice::CControlUI;
using Lattice::CHorizontalLayoutUI;
using Lattice::CVerticalLayoutUI;

struct Row {
  const wchar_t* attrs;
  const wchar_t* children[3];  // attribute lists of the row's children (null ends)
};

// The home page row by row; the other pages are built from the same rows.
const Row kHomeRows[] = {
    {L"height=\"20\"", {}},
    {L"height=\"14\" inset=\"0,0,20,0\"", {L"", L"width=\"14\" height=\"14\""}},
    {L"height=\"128\"", {}},
    {L"height=\"37\" childalign=\"center\"", {L"width=\"180\" height=\"37\""}},
    {L"height=\"25\"", {}},
    {L"height=\"40\" childalign=\"center\"", {L"pos=\"0,0,160,0\""}},
    {L"height=\"20\"", {}},
    {L"height=\"20\" inset=\"20,0,20,0\" childvalign=\"vcenter\"",
     {L"width=\"110\" height=\"20\"", L"width=\"130\" height=\"20\""}},
    {L"height=\"40\"", {}},
    {L"height=\"32\" inset=\"20,0,20,0\" childvalign=\"vcenter\"",
     {L"width=\"60\"", L"width=\"414\" height=\"60\"", L"width=\"20\""}},
    {L"", {}},
};

CVerticalLayoutUI* MakePage(bool visible) {
  auto* page = new CVerticalLayoutUI;
  page->ApplyAttributeList(L"childalign=\"center\" inset=\"0,0,0,0\"");
  page->SetVisible(visible);
  for (const Row& row : kHomeRows) {
    auto* layout = new CHorizontalLayoutUI;
    layout->ApplyAttributeList(row.attrs);
    for (const wchar_t* child : row.children) {
      if (child == nullptr) break;
      auto* control = new CControlUI;
      control->ApplyAttributeList(child);
      layout->Add(control);
    }
    page->Add(layout);
  }
  return page;
}

void BM_MainFrameLayout(benchmark::State& state) {
  const int visiblePages = static_cast<int>(state.range(0));
  Lattice::CPaintManagerUI manager;
  auto root = std::make_unique<CVerticalLayoutUI>();
  root->ApplyAttributeList(L"childalign=\"center\"");
  for (int i = 0; i < 4; ++i) root->Add(MakePage(i < visiblePages));
  root->SetManager(&manager, nullptr, true);
  const RECT client = {0, 0, 600, 400};
  for (auto _ : state) {
    root->SetPos(client, false);
    benchmark::DoNotOptimize(root->GetItemAt(0)->GetPos());
  }
  state.SetLabel(visiblePages == 1 ? "one page shown" : "all pages shown");
}
BENCHMARK(BM_MainFrameLayout)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
