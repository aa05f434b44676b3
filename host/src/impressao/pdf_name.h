// File names for "Salvar em PDF", without any platform code.
#ifndef ZELVANA_HOST_IMPRESSAO_PDF_NAME_H_
#define ZELVANA_HOST_IMPRESSAO_PDF_NAME_H_

#include <string>
#include <string_view>

namespace zelvana::host {

// Texts of the PDF command, shown by the interface as they stand.
inline constexpr std::string_view kSaveDialogTitle = "Salvar em PDF";
inline constexpr std::string_view kPdfFilterName = "PDF";
inline constexpr std::string_view kSaveCancelled = "cancelado";
inline constexpr std::string_view kPdfWriteFailed = "Não deu para gravar o PDF.";

// The file name offered in the save dialog for a document name (UTF-8).
// Every \ / : * ? " < > | and every control character (U+0000–U+001F, U+007F–U+009F) becomes a
// space; the text is split at Unicode white space and the pieces joined by single spaces; an
// empty result becomes "Zelvana"; ".pdf" is appended unless the name already ends with it in
// any case. A name longer than a file name may be (255 bytes) is cut at a character boundary
// before its extension. Bytes that are not UTF-8 are treated as U+FFFD.
// Examples: "Rex / Dieta: 2026?" -> "Rex Dieta 2026.pdf"; "Receita.PDF" -> "Receita.PDF";
// " *?* " -> "Zelvana.pdf".
std::string SuggestedPdfFileName(std::string_view document_name);

// The path actually written for a path chosen in the dialog: a missing extension, or one other
// than "pdf" in any case, becomes "pdf" (the extension is what follows the last dot of the file
// name, unless that dot starts the name).
// Examples: "/d/cardapio.txt" -> "/d/cardapio.pdf"; "/d/a.PDF" -> "/d/a.PDF";
// "/d/.perfil" -> "/d/.perfil.pdf"; "/d/a.tar.gz" -> "/d/a.tar.pdf".
std::string ForcePdfExtension(std::string_view path);

}  // namespace zelvana::host

#endif  // ZELVANA_HOST_IMPRESSAO_PDF_NAME_H_
