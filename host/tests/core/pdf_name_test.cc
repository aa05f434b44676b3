/*
 * Tests the two file-name helpers of PDF saving. SuggestedPdfFileName turns a document title into
 * the name offered by the save dialog: forbidden characters, control characters and Unicode white
 * space become single spaces, the ends are trimmed, a fallback name covers empty results, ".pdf"
 * is added when missing and the byte length is kept within a file name. ForcePdfExtension makes a
 * chosen path end in ".pdf", replacing only the last extension of the last path component.
 */
#include "impressao/pdf_name.h"

#include <gtest/gtest.h>

#include <string>

namespace zelvana::host {
namespace {

struct NameCase {
  const char* name;
  std::string document_name;
  std::string expected;
};

// The fallback name appears whenever nothing is left after cleaning; an existing ".pdf" in any
// case is kept, but only with its dot; invalid UTF-8 becomes the Unicode replacement character;
// zero-width space is kept because it is not white space; a space left inside the name before
// ".pdf" is not trimmed.
TEST(SuggestedPdfFileNameTest, CleansAndAddsExtension) {
  const NameCase cases[] = {
      {"forbidden characters become spaces", "Rex / Dieta: 2026?", "Rex Dieta 2026.pdf"},
      {"only spaces and forbidden characters", "  \\/:*?\"<>|  ", "Zelvana.pdf"},
      {"empty", "", "Zelvana.pdf"},
      {"existing extension kept", "Receita.PDF", "Receita.PDF"},
      {"lower-case extension kept", "plano.pdf", "plano.pdf"},
      {"extension needs the dot", "Relatóriopdf", "Relatóriopdf.pdf"},
      {"accents kept", "Relatório de evolução - Mel", "Relatório de evolução - Mel.pdf"},
      {"C0 controls",
       "a\x01"
       "b\tc\nd\x1f"
       "e",
       "a b c d e.pdf"},
      {"NUL", std::string("a\0b", 3), "a b.pdf"},
      {"DEL and C1 controls",
       "a\x7f"
       "b\xc2\x85"
       "c\xc2\x9f"
       "d",
       "a b c d.pdf"},
      {"U+00A0 is white space",
       "Mel\xc2\xa0"
       "e\xc2\xa0"
       "Bob",
       "Mel e Bob.pdf"},
      {"ideographic space and line separator",
       "a\xe3\x80\x80"
       "b\xe2\x80\xa8"
       "c",
       "a b c.pdf"},
      {"U+200B is not white space",
       "a\xe2\x80\x8b"
       "b",
       "a\xe2\x80\x8b"
       "b.pdf"},
      {"runs collapse, ends trimmed", "  Rex   -  Plano  ", "Rex - Plano.pdf"},
      {"forbidden before the extension", "Receita?.pdf", "Receita .pdf"},
      {"invalid UTF-8 replaced",
       "a\xff"
       "b",
       "a\xef\xbf\xbd"
       "b.pdf"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SuggestedPdfFileName(c.document_name), c.expected);
  }
}

// 200 "é" are 400 bytes; the name is cut to 250 bytes, which is exactly 125 two-byte characters,
// and ".pdf" brings it to 254, within 255.
TEST(SuggestedPdfFileNameTest, LongNamesFitAFileNameAtACharacterBoundary) {
  // 200 two-byte characters: 400 bytes, more than a file name may hold.
  std::string long_name;
  for (int i = 0; i < 200; ++i) {
    long_name += "é";
  }
  std::string offered = SuggestedPdfFileName(long_name);
  EXPECT_LE(offered.size(), 255u);
  EXPECT_EQ(offered.substr(offered.size() - 4), ".pdf");
  EXPECT_EQ(offered.size(), 250u + 4u);  // 125 whole characters, never half of one
  // An existing ".PDF" is kept at the cut rather than doubled: it starts at byte 250, just as the
  // added extension does.
  EXPECT_EQ(SuggestedPdfFileName(long_name + ".PDF").substr(250), ".PDF");
}

// Only the last extension of the last component is replaced; a name that only starts with a dot
// and a dot in a folder name count as no extension; a trailing dot is replaced.
TEST(ForcePdfExtensionTest, ReplacesOrAddsTheExtension) {
  const NameCase cases[] = {
      {"other extension replaced", "/home/v/cardapio.txt", "/home/v/cardapio.pdf"},
      {"no extension", "/home/v/cardapio", "/home/v/cardapio.pdf"},
      {"pdf in any case kept", "/home/v/Receita.PDF", "/home/v/Receita.PDF"},
      {"last extension only", "/home/v/a.tar.gz", "/home/v/a.tar.pdf"},
      {"leading dot is not an extension", "/home/v/.perfil", "/home/v/.perfil.pdf"},
      {"trailing dot", "/home/v/nome.", "/home/v/nome.pdf"},
      {"dot in a folder name", "/home/v.d/nome", "/home/v.d/nome.pdf"},
      {"spaces kept", "/home/v/Rex Dieta 2026.pdf", "/home/v/Rex Dieta 2026.pdf"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ForcePdfExtension(c.document_name), c.expected);
  }
}

}  // namespace
}  // namespace zelvana::host
