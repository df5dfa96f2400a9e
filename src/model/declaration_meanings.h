#ifndef PINCOMP_MODEL_DECLARATION_MEANINGS_H_
#define PINCOMP_MODEL_DECLARATION_MEANINGS_H_

namespace pincomp::reference {

/// One declaration's meaning, as the language reference states it.
struct DeclarationMeaning {
  const char* name;  // null in the row that ends the table
  const char* text;  // Markdown, one paragraph
};

/// A meaning for every named declaration of the declaration table.
extern const DeclarationMeaning DeclarationMeanings[];

/// The meaning text of the declaration `name`, or null when it has none.
const char* MeaningOf(const char* name);

}  // namespace pincomp::reference

#endif  // PINCOMP_MODEL_DECLARATION_MEANINGS_H_
