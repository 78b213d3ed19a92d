// A headless window with a paint manager, a control class that records the attributes it gets,
// and message boxes answered at once and read back from the journal.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "port/testing/harness.h"
#include "port/win32.h"
#include "tests/support/temp_dir.h"
#include "ui/controls/container.h"
#include "ui/host/paint_manager.h"
#include "ui/markup/dialog_builder.h"

namespace builder_test {

using Lattice::CControlUI;
using Lattice::CPaintManagerUI;

class RecorderUI : public Lattice::CContainerUI {
 public:
  void SetAttribute(LPCTSTR name, LPCTSTR value) override {
    calls.emplace_back(name, value);
    CContainerUI::SetAttribute(name, value);
  }
  std::vector<std::pair<std::wstring, std::wstring>> calls;
};

class RecorderCallback : public Lattice::IDialogBuilderCallback {
 public:
  CControlUI* CreateControl(LPCTSTR pstrClass) override {
    if (std::wstring(pstrClass) == L"Recorder") return new RecorderUI;
    return nullptr;
  }
};

class BuilderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("LATTICE_BACKEND", "headless", 1);
    ::setenv("LATTICE_MESSAGEBOX_ANSWER", "OK", 1);
    ASSERT_TRUE(temp_.ok());
    journal_ = temp_ / "journal";
    ::setenv("LATTICE_JOURNAL", journal_.c_str(), 1);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.lpszClassName = L"BuilderTest";
    ::RegisterClassW(&wc);
    hwnd_ = ::CreateWindowExW(0, L"BuilderTest", L"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr,
                              nullptr, nullptr);
    ASSERT_NE(hwnd_, nullptr);
    manager_.Init(hwnd_);
  }
  void TearDown() override {
    delete root_;
    root_ = nullptr;
    ::DestroyWindow(hwnd_);
    ::unsetenv("LATTICE_JOURNAL");
  }

  // Builds markup text into the fixture's manager; the tree is freed in TearDown.
  CControlUI* Build(const std::wstring& markup, CPaintManagerUI* manager = nullptr) {
    Lattice::CDialogBuilder builder;
    root_ = builder.Create(markup.c_str(), nullptr, &callback_,
                           manager != nullptr ? manager : &manager_, nullptr);
    return root_;
  }

  // The texts of every message box shown so far.
  std::vector<std::wstring> MessageBoxes() const {
    std::vector<std::wstring> texts;
    for (const auto& entry : port::testing::Harness::Journal()) {
      if (entry.size() >= 3 && entry[0] == L"MessageBox") texts.push_back(entry[2]);
    }
    return texts;
  }

  HWND hwnd_ = nullptr;
  CPaintManagerUI manager_;
  RecorderCallback callback_;
  CControlUI* root_ = nullptr;
  testsupport::TempDir temp_{"builder"};
  std::filesystem::path journal_;
};

}  // namespace builder_test
