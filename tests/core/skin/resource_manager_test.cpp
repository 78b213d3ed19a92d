/*
 * Tests the CResourceManager singleton: its index of image and xml paths keyed by id, and text
 * lookup through an IQueryControlText that is asked once per id. TearDown releases the singleton
 * so each test starts with an empty index.
 */
#include "skin_fixture.h"
#include "ui/core/resource_manager.h"

using namespace Lattice;

namespace {

// Counts its calls and answers only for "known", returning null for any other id.
class Query : public IQueryControlText {
 public:
  LPCTSTR QueryControlText(LPCTSTR id, LPCTSTR) override {
    ++calls;
    return wcscmp(id, L"known") == 0 ? L"answer" : nullptr;
  }
  int calls = 0;
};

class ResourceManagerTest : public skin_test::SkinFixture {
 protected:
  void TearDown() override {
    CResourceManager::Release();
    SkinFixture::TearDown();
  }
};

TEST_F(ResourceManagerTest, IndexFirstEntryWinsAndAbsentIndexIsNoError) {
  CResourceManager* rm = CResourceManager::GetInstance();
  EXPECT_EQ(rm, CResourceManager::GetInstance());
  EXPECT_FALSE(rm->LoadResource(L"res.xml"));  // the skin of this system has none
  // The duplicate logo entry keeps the first path, an Image entry without a path is left out, and
  // an unknown Other tag is ignored.
  Write("res.xml",
        "<Root><Res><Image id=\"logo\" path=\"img\\logo.png\"/><IMAGE id=\"logo\" path=\"x\"/>"
        "<Xml id=\"main\" path=\"MainFrame.xml\"/><Image id=\"nopath\"/><Other id=\"o\" "
        "path=\"p\"/></Res></Root>");
  EXPECT_TRUE(rm->LoadResource(L"res.xml"));
  EXPECT_STREQ(rm->GetImagePath(L"logo"), L"img\\logo.png");
  EXPECT_STREQ(rm->GetXmlPath(L"main"), L"MainFrame.xml");
  EXPECT_EQ(rm->GetImagePath(L"nopath"), nullptr);
  EXPECT_EQ(rm->GetImagePath(L"o"), nullptr);
  EXPECT_EQ(rm->GetXmlPath(L"logo"), nullptr);
  // Markup without a Res element loads nothing and reports false.
  EXPECT_FALSE(rm->LoadResource(L"<Root><Other/></Root>"));
  rm->ResetResourceMap();
  EXPECT_EQ(rm->GetImagePath(L"logo"), nullptr);
}

TEST_F(ResourceManagerTest, TextsAskTheQueryInterfaceOnce) {
  CResourceManager* rm = CResourceManager::GetInstance();
  EXPECT_STREQ(rm->GetText(nullptr), L"");
  EXPECT_STREQ(rm->GetText(L"id"), L"id");  // no interface: the id itself
  Query query;
  rm->SetTextQueryInterface(&query);
  EXPECT_STREQ(rm->GetText(L"known"), L"answer");
  EXPECT_STREQ(rm->GetText(L"known"), L"answer");
  EXPECT_STREQ(rm->GetText(L"unknown"), L"");
  // One call for "known", whose answer is then reused, and one for "unknown", whose null comes
  // back as an empty string.
  EXPECT_EQ(query.calls, 2);
  rm->SetTextQueryInterface(nullptr);
}

}  // namespace
