#ifndef PINCOMP_MODEL_DECLARATION_MEANINGS_H_
#define PINCOMP_MODEL_DECLARATION_MEANINGS_H_

#include <string>

#include "model/decl_table.h"

namespace pincomp {

/// One declaration's meaning, as the language reference states it and the
/// inspector of a parameter file shows it beside each field.
struct DeclarationMeaning {
  const char* name;  // the declaration's, for the reader; null in the row that ends the table
  const char* text;  // Markdown, one paragraph
};

/// A meaning for every named row of the declaration table, in the table's
/// order: the k-th meaning is that of the k-th named row.
extern const DeclarationMeaning DeclarationMeanings[];

/// The meaning text of the declaration whose named row is `head`, or null
/// when it has none.
const char* MeaningOf(const DeclEntry* head);

/// What one driver value holds while a sequence runs, as the language
/// reference states it.
struct DriverValueMeaning {
  const char* name;  // as in the operand names; null in the row that ends the table
  const char* text;  // Markdown, a phrase without a capital or a full stop
};

/// A meaning for every driver value of the operand names.
extern const DriverValueMeaning DriverValueMeanings[];

/// The meaning of the driver value `name`, or null when it has none.
const char* DriverValueMeaningOf(const char* name);

/// The first sentence of the meaning of `head`, which says what the value
/// is to the driver: up to the first full stop that a blank or the end
/// follows, without it and without the Markdown code marks; empty when it
/// has no meaning.
std::string ShortMeaningOf(const DeclEntry* head);

}  // namespace pincomp

#endif  // PINCOMP_MODEL_DECLARATION_MEANINGS_H_
