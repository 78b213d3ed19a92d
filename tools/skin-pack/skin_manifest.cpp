#include "skin_manifest.h"

#include "skin_art.h"

namespace skinpack {

const std::vector<ManifestEntry>& SkinManifest::Entries() {
  using M = ZipWriter::Method;
  using S = ManifestEntry::Source;
  // NOTE: the order and the methods are part of the skin's contract with the installer's reader;
  // keep them as they are when adding art.
  static const std::vector<ManifestEntry> contract = {
      {"Lang/", M::Stored, S::Folder, ""},
      {"Lang/ChineseSimplified/", M::Stored, S::Folder, ""},
      {"Lang/ChineseSimplified/MainFrame.lng", M::Deflated, S::SkinFile, ""},
      {"Lang/ChineseSimplified/MsgWnd.lng", M::Deflated, S::SkinFile, ""},
      {"Lang/ChineseSimplified/StringTable.lng", M::Stored, S::SkinFile, ""},
      {"Lang/English/", M::Stored, S::Folder, ""},
      {"Lang/English/MainFrame.lng", M::Deflated, S::SkinFile, ""},
      {"Lang/English/MsgWnd.lng", M::Deflated, S::SkinFile, ""},
      {"Lang/English/StringTable.lng", M::Deflated, S::SkinFile, ""},
      {"MainFrame.xml", M::Deflated, S::SkinFile, ""},
      {"MsgWnd.xml", M::Deflated, S::SkinFile, ""},
      {"btn_Browser.png", M::Deflated, S::Picture, "btn_Browser.png"},
      {"btn_alter.png", M::Deflated, S::Picture, "btn_alter.png"},
      {"btn_close.png", M::Stored, S::Picture, "btn_close.png"},
      {"btn_dlgclose.png", M::Stored, S::Picture, "btn_dlgclose.png"},
      {"btn_dlgno.png", M::Deflated, S::Picture, "btn_dlgno.png"},
      {"btn_dlgyes.png", M::Deflated, S::Picture, "btn_dlgyes.png"},
      {"btn_setup.png", M::Stored, S::Picture, "btn_setup.png"},
      {"btn_startrun.png", M::Deflated, S::Picture, "btn_startrun.png"},
      {"pro_bk.png", M::Stored, S::Picture, "pro_bk.png"},
      {"common_choose.png", M::Stored, S::Picture, "common_choose.png"},
      {"logo.ico", M::Deflated, S::Icon, "logo.png"},
      {"png_question.png", M::Stored, S::Picture, "png_question.png"},
      {"page_finished.png", M::Deflated, S::Picture, "page_finished.png"},
      {"page_home.png", M::Deflated, S::Picture, "page_home.png"},
      {"page_home_chs.png", M::Deflated, S::Picture, "page_home_chs.png"},
      {"page_install.png", M::Deflated, S::Picture, "page_install.png"},
      {"png_message.png", M::Stored, S::Picture, "png_message.png"},
      {"pro_loading.png", M::Stored, S::Picture, "pro_loading.png"},
      {"msg.xml", M::Deflated, S::SkinFile, ""},
      {"checkbox.png", M::Deflated, S::Picture, "checkbox.png"},
  };
  // NOTE: the variants follow the contract so that the readers of the contract entries keep
  // finding them where they were; only the image lookup of a scaled window asks for them.
  static const std::vector<ManifestEntry> entries = [] {
    std::vector<ManifestEntry> all = contract;
    for (int scale : SkinArt::VariantScales()) {
      for (const ManifestEntry& entry : contract) {
        if (entry.source != S::Picture) continue;
        all.push_back({SkinArt::VariantName(entry.name, scale), entry.method, S::Picture,
                       entry.picture, scale});
      }
    }
    return all;
  }();
  return entries;
}

}  // namespace skinpack
