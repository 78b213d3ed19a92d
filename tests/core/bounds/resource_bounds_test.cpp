// Hostile inputs that claim or build huge things: each is refused or handled within the bounds
// the readers state, and an honest input just inside or beside it still works, so the bound is
// not a blanket refusal.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "port/win32.h"
#include "tests/support/canvas.h"
#include "tests/support/skin_folder.h"
#include "ui/controls/container.h"
#include "ui/core/zip_archive.h"
#include "ui/host/paint_manager.h"
#include "ui/markup/dialog_builder.h"
#include "ui/render/render_engine.h"

namespace {

using Lattice::CControlUI;
using Lattice::CPaintManagerUI;
using Lattice::CRenderEngine;

void Put16(std::string& b, uint16_t v) {
  b += static_cast<char>(v & 0xFF);
  b += static_cast<char>(v >> 8);
}
void Put32(std::string& b, uint32_t v) {
  for (int k = 0; k < 4; ++k) b += static_cast<char>((v >> (8 * k)) & 0xFF);
}
void Put32BigEndian(std::string& b, uint32_t v) {
  for (int k = 3; k >= 0; --k) b += static_cast<char>((v >> (8 * k)) & 0xFF);
}

// A PNG of w x h grey pixels; with `complete` false only its signature and header chunk, which is
// all a reader needs to learn the size it claims.
std::string Png(uint32_t w, uint32_t h, bool complete) {
  auto chunk = [](std::string& out, const char* type, const std::string& data) {
    Put32BigEndian(out, static_cast<uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    Put32BigEndian(out, static_cast<uint32_t>(
                            crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size())));
  };
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  Put32BigEndian(header, w);
  Put32BigEndian(header, h);
  header += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey, no interlace
  chunk(png, "IHDR", header);
  if (!complete) return png;
  const std::string rows = [&] {
    std::string r;
    for (uint32_t y = 0; y < h; ++y) r += '\0' + std::string(w, '\x80');  // filter 0, then pixels
    return r;
  }();
  uLongf packedSize = compressBound(rows.size());
  std::string packed(packedSize, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
           reinterpret_cast<const Bytef*>(rows.data()), rows.size());
  packed.resize(packedSize);
  chunk(png, "IDAT", packed);
  chunk(png, "IEND", "");
  return png;
}

// A BMP header claiming w x h 32-bit pixels, with no pixel data after it.
std::string BmpHeader(uint32_t w, uint32_t h) {
  std::string bmp = "BM";
  Put32(bmp, 54 + w * h * 4);
  Put32(bmp, 0);
  Put32(bmp, 54);
  Put32(bmp, 40);
  Put32(bmp, w);
  Put32(bmp, h);
  Put16(bmp, 1);
  Put16(bmp, 32);
  for (int i = 0; i < 6; ++i) Put32(bmp, 0);
  return bmp;
}

bool Loads(const std::string& bytes) {
  std::vector<BYTE> data(bytes.begin(), bytes.end());
  Lattice::TImageInfo* info =
      CRenderEngine::LoadImageFromMemory(data.data(), static_cast<DWORD>(data.size()));
  CRenderEngine::FreeImage(info);
  return info != nullptr;
}

// Raw deflate of `text`, as a zip entry holds it.
std::string Deflate(const std::string& text) {
  z_stream zs{};
  deflateInit2(&zs, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&zs, text.size()), '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  zs.avail_in = static_cast<uInt>(text.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

struct ZipEntry {
  std::string name;
  std::string content;    // what the stream inflates to
  uint32_t declaredSize;  // what the headers say it inflates to
};

// A deflated archive whose headers declare each entry's size and give the CRC of the declared
// part, so only the length of the stream tells a lie apart.
std::string Zip(const std::vector<ZipEntry>& entries) {
  std::string zip;
  std::string directory;
  for (const ZipEntry& e : entries) {
    const std::string packed = Deflate(e.content);
    const uint32_t crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(e.content.data()), e.declaredSize));
    const uint32_t offset = static_cast<uint32_t>(zip.size());
    auto common = [&](std::string& b) {
      Put16(b, 20);  // version needed
      Put16(b, 0);   // flags
      Put16(b, 8);   // deflated
      Put32(b, 0);   // time and date
      Put32(b, crc);
      Put32(b, static_cast<uint32_t>(packed.size()));
      Put32(b, e.declaredSize);
      Put16(b, static_cast<uint16_t>(e.name.size()));
      Put16(b, 0);  // extra field
    };
    Put32(zip, 0x04034b50);
    common(zip);
    zip += e.name + packed;
    Put32(directory, 0x02014b50);
    Put16(directory, 20);  // made by
    common(directory);
    Put16(directory, 0);  // comment
    Put16(directory, 0);  // disk
    Put16(directory, 0);  // internal attributes
    Put32(directory, 0);  // external attributes
    Put32(directory, offset);
    directory += e.name;
  }
  const uint32_t dirOffset = static_cast<uint32_t>(zip.size());
  zip += directory;
  Put32(zip, 0x06054b50);
  Put16(zip, 0);
  Put16(zip, 0);
  Put16(zip, static_cast<uint16_t>(entries.size()));
  Put16(zip, static_cast<uint16_t>(entries.size()));
  Put32(zip, static_cast<uint32_t>(directory.size()));
  Put32(zip, dirOffset);
  Put16(zip, 0);
  return zip;
}

// Reads an entry whole into a buffer of its declared size.
bool ReadWhole(const Lattice::CZipArchive& zip, const char* name, std::string* out) {
  size_t size = 0;
  const int index = zip.FindEntry(name, &size);
  if (index < 0) return false;
  out->assign(size, '\0');
  return zip.ReadEntry(index, out->data(), out->size());
}

std::wstring Repeat(const std::wstring& part, int times) {
  std::wstring out;
  out.reserve(part.size() * times);
  for (int i = 0; i < times; ++i) out += part;
  return out;
}

// Levels of a tree along its first children.
int Depth(CControlUI* control) {
  int depth = 0;
  while (control != nullptr) {
    ++depth;
    auto* container = static_cast<Lattice::IContainerUI*>(control->GetInterface(L"IContainer"));
    control = container != nullptr && container->GetCount() > 0 ? container->GetItemAt(0) : nullptr;
  }
  return depth;
}

int CountControls(CControlUI* control) {
  int count = 1;
  auto* container = static_cast<Lattice::IContainerUI*>(control->GetInterface(L"IContainer"));
  for (int i = 0; container != nullptr && i < container->GetCount(); ++i) {
    count += CountControls(container->GetItemAt(i));
  }
  return count;
}

constexpr int kHuge = 100000;

class ResourceBoundsTest : public testsupport::SkinFolderTest {
 protected:
  // Builds markup text with a paint manager, lays it out and paints it; returns the root.
  std::unique_ptr<CControlUI> BuildAndPaint(const std::wstring& markup) {
    Lattice::CDialogBuilder builder;
    std::unique_ptr<CControlUI> root(builder.Create(markup.c_str(), NULL, NULL, &manager_));
    if (root == nullptr) return root;
    manager_.InitControls(root.get());
    const RECT rc = {0, 0, 64, 64};
    root->SetPos(rc, false);
    Canvas canvas(64, 64);
    root->Paint(canvas.dc(), rc, nullptr);
    return root;
  }
  // The pixels of HTML text drawn black on white, with line breaks at the rectangle's width.
  std::vector<uint32_t> Html(const std::wstring& text) {
    Canvas canvas(96, 48);
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 96; ++x) canvas.at(x, y) = 0xFFFFFFFF;
    }
    RECT rc = {0, 0, 96, 48};
    int links = 0;
    CRenderEngine::DrawHtmlText(canvas.dc(), &manager_, rc, text.c_str(), 0xFF000000, nullptr,
                                nullptr, links, -1, DT_WORDBREAK);
    return std::vector<uint32_t>(canvas.bits(), canvas.bits() + 96 * 48);
  }

  CPaintManagerUI manager_;
};

TEST_F(ResourceBoundsTest, HugeClaimsAreRefusedOrCutWithinTheirBounds) {
  const struct {
    const char* label;
    std::function<void()> check;
  } rows[] = {
      {"image header claiming 30,000 x 30,000 pixels",
       [] {
         EXPECT_FALSE(Loads(Png(30000, 30000, false)));
         EXPECT_FALSE(Loads(BmpHeader(30000, 30000)));
         EXPECT_FALSE(Loads(Png(9000, 1, true))) << "a side past the limit";
         EXPECT_FALSE(Loads(Png(4096, 4097, false))) << "more pixels than the limit";
         EXPECT_TRUE(Loads(Png(8192, 1, true))) << "the longest side accepted";
         EXPECT_TRUE(Loads(Png(16, 16, true)));
       }},
      {"zip entry inflating past its declared size",
       [] {
         const std::string text(4000, 'A');
         const std::string bytes = Zip({{"liar.xml", text, 1000}, {"honest.xml", text, 4000}});
         auto zip = Lattice::CZipArchive::Open(bytes.data(), bytes.size(), nullptr);
         ASSERT_NE(zip, nullptr);
         std::string out;
         EXPECT_FALSE(ReadWhole(*zip, "liar.xml", &out));
         ASSERT_TRUE(ReadWhole(*zip, "honest.xml", &out));
         EXPECT_EQ(out, text);
         // A partial read of the lying entry stops at the buffer, as for any entry.
         char head[10];
         EXPECT_TRUE(zip->ReadEntry(zip->FindEntry("liar.xml", nullptr), head, sizeof head));
       }},
      {"markup nested 100,000 deep",
       [this] {
         const std::wstring markup = L"<Window>" + Repeat(L"<VerticalLayout>", kHuge) +
                                     Repeat(L"</VerticalLayout>", kHuge) + L"</Window>";
         const std::unique_ptr<CControlUI> root = BuildAndPaint(markup);
         ASSERT_NE(root, nullptr);
         EXPECT_GE(Depth(root.get()), 50) << "the levels within the bound are built";
         EXPECT_LE(Depth(root.get()), 100);
       }},
      {"HTML text with 100,000 nested tags",
       [this] {
         const std::wstring tail = L"y " + Repeat(L"ab ", 30);  // wraps over several lines
         const std::wstring deep =
             Repeat(L"<c #FF0000><f 0>", kHuge) + L"x" + Repeat(L"</f></c>", kHuge) + tail;
         // Closers of tags past the bound undo nothing, so the text after the last closer is in
         // the base colour and font again, as in the same text nested once.
         EXPECT_EQ(Html(deep), Html(L"<c #FF0000><f 0>x</f></c>" + tail));
         // Paragraph tags nested past the bound draw as when nested just past it.
         EXPECT_EQ(Html(Repeat(L"<p 1>", kHuge) + L"x" + Repeat(L"</p>", kHuge) + tail),
                   Html(Repeat(L"<p 1>", 100) + L"x" + Repeat(L"</p>", 100) + tail));
       }},
      {"markup including itself",
       [this] {
         Write("self.xml",
               "<Window><VerticalLayout><Include source=\"self.xml\" count=\"8\"/>"
               "</VerticalLayout></Window>");
         const std::unique_ptr<CControlUI> root = BuildAndPaint(L"self.xml");
         ASSERT_NE(root, nullptr);
         EXPECT_LE(CountControls(root.get()), 1 + 256);
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    row.check();
  }
}

}  // namespace
